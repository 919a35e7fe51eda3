/*
 * Drives the world grid as the registry of buildings and loose parts, and as the target of brush
 * strokes and marker display. The fixture wires the grid to a rig, records the link calls and
 * collects each announced building count, so a test can check the registry, the scene objects, the
 * records and the notifications against each other. Removal takes effect in the registry at once,
 * while the scene object waits for the destroy queue; tests that count objects after a removal
 * therefore flush it first. The marker tests rely on each cell having four markers around its
 * centre.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "Ostrane.Kavi7/camera/NoiseWobbleMarker.h"
#include "Ostrane.Kavi7/city/Building.h"
#include "Ostrane.Kavi7/city/BuildingLookup.h"
#include "Ostrane.Kavi7/city/BuildingPart.h"
#include "Ostrane.Kavi7/city/CellMarker.h"
#include "Ostrane.Kavi7/city/CellOccupancy.h"
#include "Ostrane.Kavi7/city/CellVariant.h"
#include "Ostrane.Kavi7/city/GridCell.h"
#include "Ostrane.Kavi7/city/ICityLinks.h"
#include "engine/core/Debug.h"
#include "engine/core/Exceptions.h"
#include "engine/scene/Destroy.h"
#include "engine/scene/Lifecycle.h"
#include "tests/Ostrane.Kavi7/fakes/CityRig.h"

using namespace Ostrane::Kavi7;
using City::Building;
using City::BuildingPart;

namespace {

using PartList = std::vector<std::shared_ptr<City::PlacedItemRecord>>;

// The link calls the grid makes, as one list.
struct RecordingLinks final : City::ICityLinks {
    void CreateLinksFor(Building& building, bool loading) override { Write("create", building, loading); }
    void RemoveLinksOf(Building& building) override { Write("remove", building, false); }
    void RefreshLinksOf(Building& building, bool instant) override { Write("refresh", building, instant); }
    void UpdateLinksOf(Building& building, bool instant) override { Write("update", building, instant); }
    // A true flag is written as a trailing " !", so loading and instant calls differ in the text:
    // "create harbour !" is a creation during a load.
    void Write(const std::string& what, Building& building, bool flag) {
        calls.push_back(what + " " + building.record()->definitionId + (flag ? " !" : ""));
    }
    std::vector<std::string> calls;
};

class WorldGridTest : public ::testing::Test {
protected:
    WorldGridTest() {
        // The services, including the link recorder, are handed over before Initialize, and the
        // count listener is added last, so counts holds what the test itself causes.
        rig.grid->SetServices(rig.references, rig.MakeCatalog(), rig.session, rig.container, &links);
        rig.grid->Initialize(Ostran::Core::SeedKey("registry"));
        countToken = rig.grid->countChanged.Add([this](int count) { counts.push_back(count); });
    }

    // Counts scene children and not registry entries, so an object left behind by a failed or
    // pending removal is noticed.
    [[nodiscard]] size_t BuildingObjects() const { return rig.buildingParent->transform().childCount(); }
    [[nodiscard]] size_t LooseParts() const { return rig.partParent->transform().childCount(); }
    City::WorldGrid& grid() { return *rig.grid; }

    Fakes::CityRig rig{"world-registry", 8, 8};
    RecordingLinks links;
    std::vector<int> counts;
    Engine::EventToken countToken;
};

} // namespace

TEST_F(WorldGridTest, SpawningClampsRegistersLinksAndFlashesOutsideALoad) {
    struct Case {
        bool loading;
        bool flashFlag;
        int flashes;
    };
    int expectedFlashes = 0;
    int spawned = 0;
    // A flash needs both the flag and a spawn outside a load, which leaves the first case. The
    // buildings are not removed between cases, so the flash and building counts are compared with
    // running totals.
    for (const Case c : {Case{false, true, 1}, {true, true, 0}, {false, false, 0}, {true, false, 0}}) {
        SCOPED_TRACE(testing::Message() << "loading " << c.loading << " flash " << c.flashFlag);
        // Cleared for each case, since the spawn before has already set it.
        rig.session.unsaved = false;
        auto record = rig.NewBuilding("harbour", {100.f, 4.f, -100.f});
        record->playPlacementFlash = c.flashFlag;
        Building* building = grid().SpawnBuilding(record, {}, c.loading);
        ++spawned;
        expectedFlashes += c.flashes;
        ASSERT_NE(building, nullptr);
        EXPECT_TRUE(rig.session.unsaved) << "also while loading";
        // Map centre 3.5 and extent 4, less the margin of 1; height 0.
        EXPECT_EQ(record->position, Engine::Vector3(6.5f, 0.f, 0.5f));
        EXPECT_EQ(building->transform().position(), record->position);
        EXPECT_EQ(&building->transform().parent()->gameObject(), rig.buildingParent);
        EXPECT_EQ(grid().FindBuilding(record->id), building);
        EXPECT_EQ(building->record(), record);
        EXPECT_EQ(rig.flash->flashCount(), expectedFlashes);
        EXPECT_EQ(counts.back(), spawned);
        EXPECT_EQ(links.calls.back(), std::string("create harbour") + (c.loading ? " !" : ""));
    }
}

TEST_F(WorldGridTest, UndoAndRedoOfAPlacementReuseTheRecordAndItsId) {
    auto kept = rig.NewBuilding("meadow", {2.f, 0.f, 2.f});
    grid().SpawnBuilding(kept, {}, false);
    auto record = rig.NewBuilding("cobble", {4.f, 0.f, 4.f});
    Building* first = grid().SpawnBuilding(record, {}, false);
    grid().RemoveBuilding(*record, {}, false);
    EXPECT_EQ(grid().FindBuilding(record->id), nullptr);
    // The removed object stays in the scene until the queue is flushed. Without this step the
    // object count below would include it and read 3.
    Engine::Lifecycle::FlushDestroys();
    Building* second = grid().SpawnBuilding(record, {}, false);
    // One entry per change: two spawns, one removal and the spawn that redoes it. The id lookup
    // finds the second instance because the record kept its id.
    EXPECT_EQ(counts, (std::vector<int>{1, 2, 1, 2}));
    EXPECT_EQ(grid().FindBuilding(record->id), second);
    EXPECT_EQ(BuildingObjects(), 2u);
    static_cast<void>(first);
    EXPECT_EQ(links.calls,
              (std::vector<std::string>{"create meadow", "create cobble", "remove cobble", "create cobble"}));
}

TEST_F(WorldGridTest, RemovingABuildingWithItsPartsAndSpawningItBackKeepsThePartIds) {
    auto record = rig.NewBuilding("meadow", {3.f, 0.f, 3.f});
    grid().SpawnBuilding(record, {}, false);
    // The shared pointers keep the part records alive after their scene objects go, which is what
    // lets the same records, with the same ids, be spawned again.
    PartList parts{rig.NewPart("bench", {3.f, 1.f, 3.f}, record.get()),
                   rig.NewPart("lamp", {3.f, 1.f, 3.5f}, record.get())};
    for (const auto& part : parts) {
        grid().SpawnPart(part, false);
    }
    auto loose = rig.NewPart("lamp", {1.f, 0.f, 1.f});
    BuildingPart* standing = grid().SpawnPart(loose, false);
    // A part without a building hangs under the common part parent, while a part that names a
    // building becomes a child of that building's object.
    EXPECT_EQ(&standing->transform().parent()->gameObject(), rig.partParent);
    EXPECT_EQ(&grid().GetPart(parts[0]->id).transform().parent()->gameObject(),
              &grid().FindBuilding(record->id)->gameObject());

    const PartList listed = grid().GetPartRecordsOfBuilding(record->id);
    EXPECT_EQ(listed, parts);
    // The building's parts are passed in and removed with it; the loose lamp is not in the list
    // and is the one part left.
    grid().RemoveBuilding(*record, listed, false);
    EXPECT_EQ(grid().parts().Count(), 1);
    EXPECT_THROW((void)grid().GetPart(parts[1]->id), Engine::KeyNotFoundException);
    Engine::Lifecycle::FlushDestroys();

    grid().SpawnBuilding(record, listed, false);
    // The registry reuses the most recently freed slot first, so the two come back the other way round.
    EXPECT_EQ(grid().GetPartRecordsOfBuilding(record->id), (PartList{parts[1], parts[0]}));
    EXPECT_EQ(grid().GetPart(parts[1]->id).record(), parts[1]);
    // The two parts that came back plus the lamp that never left.
    EXPECT_EQ(grid().parts().Count(), 3);
}

TEST_F(WorldGridTest, FailingOperationsChangeNothing) {
    auto record = rig.NewBuilding("meadow", {3.f, 0.f, 3.f});
    grid().SpawnBuilding(record, {}, false);
    auto part = rig.NewPart("bench", {3.f, 1.f, 3.f}, record.get());
    grid().SpawnPart(part, false);
    // This building is never spawned, so its id is unknown to the grid, and the orphan part names
    // it as its parent.
    auto stranger = rig.NewBuilding("harbour", {1.f, 0.f, 1.f});
    auto orphan = rig.NewPart("lamp", {1.f, 0.f, 1.f}, stranger.get());
    auto unregisteredPart = rig.NewPart("lamp", {1.f, 0.f, 1.f});
    // Not const, because MoveBuilding writes the clamped target back into its argument.
    Engine::Vector3 somewhere{2.f, 0.f, 2.f};
    struct Case {
        const char* name;
        std::function<void()> run;
    };
    const Case failures[] = {
        {"remove unknown", [&] { grid().RemoveBuilding(*stranger, {}, false); }},
        {"remove with unlisted part",
         [&] {
             // The first part is registered and the second is not. The list has to be checked
             // before anything is removed, or the bench would already be gone when the lamp is
             // refused.
             grid().RemoveBuilding(*record, PartList{part, unregisteredPart}, false);
         }},
        {"remove unknown part", [&] { grid().RemovePart(*unregisteredPart, false); }},
        {"move unknown", [&] { grid().MoveBuilding(stranger->id, somewhere, false); }},
        {"rotate unknown", [&] { grid().RotateBuilding(stranger->id, 90.f); }},
        {"get unknown part", [&] { (void)grid().GetPart(stranger->id); }},
        {"spawn again", [&] { grid().SpawnBuilding(record, {}, false); }},
        {"spawn part again", [&] { grid().SpawnPart(part, false); }},
        {"spawn with a taken part", [&] { grid().SpawnBuilding(stranger, PartList{part}, false); }},
        {"part without its building", [&] { grid().SpawnPart(orphan, false); }},
    };
    for (const Case& c : failures) {
        SCOPED_TRACE(c.name);
        rig.session.unsavedCalls = 0;
        EXPECT_THROW(c.run(), Engine::Exception);
        // Runs pending destroys, so an object that was created and then given up is not counted,
        // and one that was really left behind is.
        Engine::Lifecycle::FlushDestroys();
        EXPECT_EQ(grid().buildings().Count(), 1);
        EXPECT_EQ(grid().parts().Count(), 1);
        EXPECT_EQ(BuildingObjects(), 1u);
        EXPECT_EQ(LooseParts(), 0u);
        EXPECT_EQ(rig.session.unsavedCalls, 0);
        EXPECT_EQ(grid().FindBuilding(record->id)->record(), record);
        EXPECT_FALSE(grid().FindBuilding(record->id)->removed());
    }
    // The one count comes from the spawn before the loop; a failed operation must not announce a
    // change.
    EXPECT_EQ(counts, std::vector<int>{1});
    // The loop has already shown that this call throws, so here just the exception type and its
    // text are examined.
    try {
        grid().SpawnPart(orphan, false);
    } catch (const Engine::InvalidOperationException& error) {
        EXPECT_NE(std::string(error.what()).find("lamp"), std::string::npos) << "names the part's item";
    }
}

TEST_F(WorldGridTest, ABuildingWhoseSetUpThrowsIsDestroyedAndNotRegistered) {
    rig.buildingOptions.childThrows = true;
    auto record = rig.NewBuilding("meadow", {3.f, 0.f, 3.f});
    // The child's own exception comes through unwrapped, so callers can see the original type.
    EXPECT_THROW(grid().SpawnBuilding(record, {}, false), std::runtime_error);
    EXPECT_EQ(grid().FindBuilding(record->id), nullptr);
    EXPECT_EQ(BuildingObjects(), 0u) << "destroyed at once, not at the end of the frame";
    EXPECT_TRUE(counts.empty());
    rig.buildingOptions.childThrows = false;
    // The same record can be used for another attempt, which works because the failed one left
    // neither an entry nor an object under its id.
    EXPECT_NE(grid().SpawnBuilding(record, {}, false), nullptr);
}

TEST_F(WorldGridTest, MovingAndTurningGoThroughTheProbesIntoTheRecord) {
    auto record = rig.NewBuilding("meadow", {3.f, 0.f, 3.f});
    Building* building = grid().SpawnBuilding(record, {}, false);
    int moves = 0;
    building->Moved.Add([&moves] { ++moves; });
    // The target's height is not taken over: the building stays at y = 2 after the move, and the
    // record receives that height too.
    building->transform().SetPosition({3.f, 2.f, 3.f}); // raised, as the height controller does
    Engine::Vector3 target{20.f, 5.f, 1.f};
    grid().MoveBuilding(record->id, target, false);
    // With margin 0 the limit is 3.5 + 4 = 7.5, one more than the 6.5 a new building is held to.
    EXPECT_EQ(target, Engine::Vector3(7.5f, 0.f, 1.f)) << "clamped with margin 0";
    EXPECT_EQ(building->transform().position(), Engine::Vector3(7.5f, 2.f, 1.f));
    EXPECT_EQ(record->position, Engine::Vector3(7.5f, 2.f, 1.f));
    grid().RotateBuilding(record->id, -90.f);
    // A turn to -90 degrees reads back as 270, since -90 + 360 = 270.
    EXPECT_NEAR(record->rotation.eulerAngles().y, 270.f, 1e-3f);
    EXPECT_NEAR(building->transform().eulerAngles().y, 270.f, 1e-3f);
    // Two notifications in all for the move and the turn.
    EXPECT_EQ(moves, 2);
    EXPECT_EQ(links.calls.back(), "refresh meadow");

    // Without probes nothing carries the new place into the record. The object still moves, even
    // down to y = 0, but the grid logs an error for the move and a warning for the turn, and the
    // record keeps its old rotation.
    rig.buildingOptions.probes = false;
    auto bare = rig.NewBuilding("harbour", {3.f, 0.f, 3.f});
    Building* plain = grid().SpawnBuilding(bare, {}, false);
    plain->transform().SetPosition({3.f, 2.f, 3.f});
    Engine::LogCapture log;
    Engine::Vector3 elsewhere{5.f, 0.f, 5.f};
    grid().MoveBuilding(bare->id, elsewhere, false);
    EXPECT_EQ(plain->transform().position(), Engine::Vector3(5.f, 0.f, 5.f));
    EXPECT_TRUE(log.Contains(Engine::LogType::Error, bare->id.ToString())) << "the record keeps the old place";
    grid().RotateBuilding(bare->id, 90.f);
    EXPECT_TRUE(log.Contains(Engine::LogType::Warning, bare->id.ToString()));
    EXPECT_EQ(bare->rotation, Engine::Quaternion::identity);
}

TEST_F(WorldGridTest, BrushStrokesPaintAndEraseTheCellsAroundAPoint) {
    City::GridCell& cell = rig.Cell(3, 3);
    const Engine::Vector3 centre = cell.position();
    // A stroke reaches 1.5 times its radius, here 0.45. The cell's markers are about 0.354 from
    // its centre and are painted, while the nearest ones of cell (2, 3) are about 0.79 away.
    EXPECT_TRUE(grid().AffectCellsAround(centre, 0.3f));
    EXPECT_EQ(cell.data().positions.size(), 4u);
    EXPECT_TRUE(rig.Cell(2, 3).data().positions.empty()) << "its markers lie beyond 1.5 radii";
    // The return value says whether anything changed, so repeating a stroke over painted markers
    // gives false.
    EXPECT_FALSE(grid().AffectCellsAround(centre, 0.3f));
    const Engine::Vector3 strokes[] = {rig.Cell(2, 3).position(), rig.Cell(5, 5).position()};
    EXPECT_TRUE(grid().AffectCellsAroundPoints(strokes, 0.3f));
    EXPECT_EQ(rig.Cell(5, 5).data().positions.size(), 4u);
    EXPECT_TRUE(grid().AffectCellsAroundAlt(centre, 0.3f));
    EXPECT_TRUE(cell.data().positions.empty());
    EXPECT_TRUE(grid().AffectCellsAroundPointsAlt(strokes, 0.3f));
    // The strokes were erased on the line before, so a second pass finds nothing to erase and
    // reports no change.
    EXPECT_FALSE(grid().AffectCellsAroundPointsAlt(strokes, 0.3f));
    EXPECT_EQ(grid().FilledCellCount(), 0);
}

TEST_F(WorldGridTest, MarkersLookForStandingBuildingsOnTheCollidersOwnObject) {
    City::GridCell& cell = rig.Cell(4, 4);
    cell.SetInfluence(*rig.NewBuilding("harbour", {}), 1.f, true); // quay: markers that need free ground
    City::CellMarker& marker = cell.variant()->markers().front();
    EXPECT_TRUE(marker.Recheck(false, true));

    auto record = rig.NewBuilding("meadow", marker.position());
    Building* building = grid().SpawnBuilding(record, {}, false);
    // Spawning puts a building at height 0 and may clamp it, so it is set exactly onto the marker
    // to make sure the collider covers it.
    building->transform().SetPosition(marker.position());
    EXPECT_EQ(City::FindStandingBuilding(building->gameObject()), building);
    EXPECT_FALSE(marker.Recheck(false, true));

    building->SetRemoved(true);
    EXPECT_TRUE(marker.Recheck(false, true)) << "a building being removed does not count";
    building->SetRemoved(false);

    // A collider below a building, with the building only on its parent, does not count either.
    Engine::DestroyImmediate(building->GetComponent<Engine::BoxCollider>());
    Engine::GameObject* child = Engine::GameObject::Create("Wing", &building->transform());
    child->transform().SetLocalPosition(Engine::Vector3::zero);
    child->AddComponent<Engine::BoxCollider>();
    EXPECT_TRUE(marker.Recheck(false, true));
}

TEST_F(WorldGridTest, TheMarkerPassShowsOneFadingMarkerPerItemAndReturnsTheRest) {
    Engine::DiContainer pools;
    pools.BindMemoryPool<Camera::NoiseWobbleMarker, Camera::NoiseWobbleMarkerPool>()
        .FromComponentInNewPrefab(
            Engine::Prefab("Marker", [](Engine::GameObject& root) { root.AddComponent<Camera::NoiseWobbleMarker>(); }))
        .WithInitialSize(2);
    auto& pool = pools.Resolve<Camera::NoiseWobbleMarkerPool>();
    grid().SetMarkerPool(&pool);
    City::GridCell& cell = rig.Cell(3, 3);
    const auto markers = cell.variant()->markers();
    const Engine::Vector3 centre = cell.position(); // its four markers are 0.354 away

    grid().UpdateMarkers(centre, 0.5f, false, false, true, Engine::Color(1.f, 0.f, 0.f, 1.f));
    ASSERT_EQ(grid().activeMarkers().size(), 4u);
    // A copy, because later passes change the grid's list and are compared with this first state.
    const std::vector<Camera::NoiseWobbleMarker*> shown = grid().activeMarkers();
    for (size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(shown[i]->target(), &markers[i].Drawing());
        EXPECT_EQ(shown[i]->transform().position(), markers[i].position());
        // Opacity falls linearly to 0 at the radius: 0.3536 / 0.5 leaves about 0.293.
        EXPECT_NEAR(shown[i]->alpha(), 1.f - std::sqrt(0.125f) / 0.5f, 1e-5f);
        EXPECT_EQ(shown[i]->color().r, 1.f);
        EXPECT_EQ(shown[i]->color().g, 0.f);
    }

    grid().UpdateMarkers(centre, 0.5f, false, false, false, {});
    EXPECT_EQ(grid().activeMarkers(), shown) << "the same items keep their markers";
    EXPECT_EQ(pool.NumTotal(), 4);

    // A little to the right only markers 1 and 3 stay within reach; the other two go back.
    const Engine::Vector3 right = centre + Engine::Vector3(0.2f, 0.f, 0.f);
    grid().UpdateMarkers(right, 0.5f, false, false, false, {});
    EXPECT_EQ(grid().activeMarkers(), (std::vector<Camera::NoiseWobbleMarker*>{shown[1], shown[3]}));
    EXPECT_EQ(pool.NumActive(), 2);
    const float near = Engine::Vector3::Distance(right, markers[1].position());
    EXPECT_NEAR(shown[1]->alpha(), 1.f - near / 0.5f, 1e-5f);

    // Only painted ones.
    (void)cell.occupancy()->ApplyAt(markers[2].position(), 0.1f);
    grid().UpdateMarkers(centre, 0.5f, true, false, false, {});
    ASSERT_EQ(grid().activeMarkers().size(), 1u);
    EXPECT_EQ(grid().activeMarkers()[0]->target(), &markers[2].Drawing());
    // Clearing hands the markers back to the pool as well as emptying the list, hence the active
    // count of 0.
    grid().ClearMarkers();
    EXPECT_TRUE(grid().activeMarkers().empty());
    EXPECT_EQ(pool.NumActive(), 0);
}

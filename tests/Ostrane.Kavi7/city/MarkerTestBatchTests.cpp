#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Ostrane.Kavi7/city/AreaInfluence.h"
#include "Ostrane.Kavi7/city/BoundsProbe.h"
#include "Ostrane.Kavi7/city/Building.h"
#include "Ostrane.Kavi7/city/BuildingLevelVisual.h"
#include "Ostrane.Kavi7/city/CellMarker.h"
#include "Ostrane.Kavi7/city/CellOccupancy.h"
#include "Ostrane.Kavi7/city/CellVariant.h"
#include "Ostrane.Kavi7/city/GridCell.h"
#include "Ostrane.Kavi7/city/HeightController.h"
#include "Ostrane.Kavi7/city/IBuildingChild.h"
#include "Ostrane.Kavi7/city/MarkerTestBatch.h"
#include "Ostrane.Kavi7/city/MeshBoundsHelper.h"
#include "Ostrane.Kavi7/city/PlacementProbe.h"
#include "engine/core/Exceptions.h"
#include "engine/math/Random.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/scene/Destroy.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Lifecycle.h"
#include "engine/scene/Transform.h"
#include "tests/Ostrane.Kavi7/fakes/BuildingRoot.h"
#include "tests/Ostrane.Kavi7/fakes/CityRig.h"
#include "tests/Ostrane.Kavi7/fakes/CityView.h"
#include "tests/Ostrane.Kavi7/fakes/ShippedCityRig.h"

using namespace Ostrane::Kavi7;
using City::CellMarker;
using City::MarkerTestBatch;

namespace {

struct Stage {
    std::string what;
    std::vector<std::string> cells;
    int filled = 0;
    int saturated = 0;
    int lastHits = 0; // colliders the last marker search weighed: the same only when the last test is
};

struct Session {
    std::vector<Stage> stages;
    int folded = 0;  // requests the batches folded into later ones
    int blocked = 0; // markers a building kept from showing, summed over the stages
    int pending = 0; // markers whose test waited for a reader, summed over the stages
};

int PendingMarkers(City::WorldGrid& grid) {
    int pending = 0;
    const Engine::Vector2Int size = grid.cellGrid().Size();
    for (int i = 0; i < size.x; ++i) {
        for (int j = 0; j < size.y; ++j) {
            if (const City::CellVariant* variant = grid.cellGrid().Get(i, j)->variant()) {
                for (const CellMarker& marker : variant->markers()) {
                    pending += marker.testIsPending() ? 1 : 0;
                }
            }
        }
    }
    return pending;
}

int BlockedMarkers(City::WorldGrid& grid) {
    int blocked = 0;
    const Engine::Vector2Int size = grid.cellGrid().Size();
    for (int i = 0; i < size.x; ++i) {
        for (int j = 0; j < size.y; ++j) {
            const City::CellVariant* variant = grid.cellGrid().Get(i, j)->variant();
            if (variant == nullptr) {
                continue;
            }
            for (const CellMarker& marker : variant->markers()) {
                blocked += !marker.valid() ? 1 : 0;
            }
        }
    }
    return blocked;
}

// One session of edits on the shipped city, as a player and the undo history make them: paint, animated
// and loaded placements over each other and over painted cells, a turn, raises both ways, drags, a
// removal and its undo (the same record placed again), removals while cells still grow, paint around
// the buildings. The cells are read after every edit, part-way through the tweens and after them.
Session PlaySession(bool batches, bool deferred = true) {
    Fakes::ShippedCityRig city;
    city.grid->markerTests().SetEnabled(batches);
    city.grid->markerTests().SetDeferUntaken(deferred);
    city.Start("Batches");
    Engine::Random::InitState(11);
    City::WorldGrid& grid = *city.grid;
    Session session;
    const auto look = [&](std::string what) {
        session.folded += grid.markerTests().lastRequests() - grid.markerTests().lastTests();
        session.pending += PendingMarkers(grid);
        session.blocked += BlockedMarkers(grid);
        session.stages.push_back({std::move(what), Fakes::CityView::Cells(grid, Fakes::CityView::InfluenceOrder::Kept),
                                  grid.FilledCellCount(), grid.SaturatedCellCount(), CellMarker::hitCount()});
    };
    const auto step = [](float seconds) { Fakes::CityRig::Step(seconds / 4.f, 4); };
    for (int i = 2; i < 14; i += 2) {
        grid.AffectCellsAround(grid.cellGrid().Get(i, 6)->position(), 0.6f);
        grid.AffectCellsAround(grid.cellGrid().Get(6, i)->position(), 0.6f);
    }
    look("painted");
    auto mill = city.Record("meadow", "meadow_mill", {6.f, 0.f, 6.f}, 1);
    grid.SpawnBuilding(mill, {}, false);
    look("a mill placed on the paint");
    step(0.1f);
    auto tower = city.Record("harbour", "harbour_tower", {7.4f, 0.f, 6.3f}, 2);
    grid.SpawnBuilding(tower, {}, false);
    look("a tower beside it while the mill's cells grow");
    grid.RotateBuilding(tower->id, 30.f);
    step(0.1f);
    look("the tower turned");
    auto store = city.Record("harbour", "harbour_warehouse", {4.6f, 0.f, 7.5f}, 3);
    grid.SpawnBuilding(store, {}, true);
    look("a warehouse loaded");
    // The brush reads whether each marker it reaches may show, beside and under the buildings.
    grid.AffectCellsAround({5.5f, 0.f, 6.5f}, 1.2f);
    look("painted around the buildings");
    grid.SetBuildingHeight(mill->id, 3.f, true);
    look("the mill raised at once");
    grid.SetBuildingHeight(tower->id, 4.f, false);
    step(0.3f);
    look("the tower raised");
    grid.SetBuildingHeight(mill->id, 0.f, true);
    look("the mill lowered");
    Engine::Vector3 to{9.f, 0.f, 6.f};
    grid.MoveBuilding(mill->id, to, false);
    step(0.2f);
    look("the mill dragged");
    grid.RemoveBuilding(*tower, {}, false);
    step(0.05f);
    look("the tower removed");
    grid.SpawnBuilding(tower, {}, false);
    look("its removal undone");
    step(3.f);
    grid.RemoveBuilding(*tower, {}, true);
    Engine::Lifecycle::FlushDestroys();
    auto other = city.Record("harbour", "harbour_warehouse", {7.5f, 0.f, 6.5f}, 5);
    grid.SpawnBuilding(other, {}, false);
    look("the tower removed for a warehouse");
    step(3.f);
    Engine::Lifecycle::FlushDestroys();
    look("every tween done");
    to = {6.f, 0.f, 6.f};
    grid.MoveBuilding(mill->id, to, true);
    grid.AffectCellsAroundAlt(grid.cellGrid().Get(6, 6)->position(), 0.6f);
    look("the mill dragged back and paint erased");
    grid.RemoveBuilding(*other, {}, true);
    grid.RemoveBuilding(*store, {}, true);
    Engine::Lifecycle::FlushDestroys();
    grid.SpawnBuilding(other, {}, false);
    step(3.f);
    look("the warehouse again where the others stood");
    return session;
}

} // namespace

// Holding the markers' tests until a placement ends must change nothing anyone sees: the same edits with
// and without batches show the same cells, down to every marker of every variant, at every step.
TEST(MarkerTestBatch, EditsShowTheSameCellsAsTestingAtEveryVisit) {
    const Session atEveryVisit = PlaySession(false);
    const Session batched = PlaySession(true);
    EXPECT_EQ(atEveryVisit.folded, 0);
    EXPECT_GT(batched.folded, 0) << "the placements fold tests";
    EXPECT_GT(atEveryVisit.blocked, 0) << "the buildings keep markers from showing";
    const std::vector<Stage>& plain = atEveryVisit.stages;
    const std::vector<Stage>& held = batched.stages;
    ASSERT_EQ(held.size(), plain.size());
    for (std::size_t s = 0; s < plain.size(); ++s) {
        SCOPED_TRACE(plain[s].what);
        EXPECT_EQ(held[s].filled, plain[s].filled);
        EXPECT_EQ(held[s].saturated, plain[s].saturated);
        EXPECT_EQ(held[s].lastHits, plain[s].lastHits);
        ASSERT_EQ(held[s].cells.size(), plain[s].cells.size());
        for (std::size_t c = 0; c < plain[s].cells.size(); ++c) {
            EXPECT_EQ(held[s].cells[c], plain[s].cells[c]);
        }
    }
}

// The untaken markers' tests left until a reader wants their answer give every reader, the brush
// included, the answers testing at once gives: the same edits show the same cells at every step.
TEST(MarkerTestBatch, MarkersTestedWhenReadAnswerAsMarkersTestedAtOnce) {
    for (const bool batches : {false, true}) {
        SCOPED_TRACE(batches ? "with batches" : "without batches");
        const Session atOnce = PlaySession(batches, false);
        const Session whenRead = PlaySession(batches, true);
        EXPECT_EQ(atOnce.pending, 0);
        EXPECT_GT(whenRead.pending, 0) << "the tests of untaken markers wait";
        EXPECT_EQ(whenRead.blocked, atOnce.blocked);
        const std::vector<Stage>& eager = atOnce.stages;
        const std::vector<Stage>& lazy = whenRead.stages;
        ASSERT_EQ(lazy.size(), eager.size());
        for (std::size_t s = 0; s < eager.size(); ++s) {
            SCOPED_TRACE(eager[s].what);
            EXPECT_EQ(lazy[s].filled, eager[s].filled);
            EXPECT_EQ(lazy[s].saturated, eager[s].saturated);
            ASSERT_EQ(lazy[s].cells.size(), eager[s].cells.size());
            for (std::size_t c = 0; c < eager[s].cells.size(); ++c) {
                EXPECT_EQ(lazy[s].cells[c], eager[s].cells[c]);
            }
        }
    }
}

namespace {

class MarkerTestBatchTest : public ::testing::Test {
protected:
    MarkerTestBatchTest() { Engine::Lifecycle::ResetAll(); }
    ~MarkerTestBatchTest() override { Engine::Lifecycle::ResetAll(); }

    // A marker that shows wherever it stands, beside `crowd` boxes of scenery.
    static CellMarker& MarkerAmong(float x, int crowd) {
        for (int i = 0; i < crowd; ++i) {
            Engine::GameObject* box = Engine::GameObject::Create("Scenery");
            box->transform().SetPosition({x, 0.f, 0.f});
            box->AddComponent<Engine::BoxCollider>();
        }
        Engine::GameObject* variant = Engine::GameObject::Create("Variant");
        variant->transform().SetPosition({x, 0.f, 0.f});
        CellMarker& marker =
            variant->AddComponent<City::CellVariant>()->AddMarker({}, {.testMode = City::MarkerTestMode::Always});
        marker.SetTaken(true, false, true);
        return marker;
    }

    MarkerTestBatch batch;
};

} // namespace

// Each held marker is tested once, where its last request stood in line; the markers let go meanwhile
// are not tested; only the outermost end runs the tests, and a batch switched off holds nothing.
TEST_F(MarkerTestBatchTest, TestsEachHeldMarkerOnceInTheOrderOfItsLastRequest) {
    CellMarker& two = MarkerAmong(0.f, 2);
    CellMarker& three = MarkerAmong(10.f, 3);
    CellMarker& kept = MarkerAmong(20.f, 1);
    CellMarker& gone = MarkerAmong(30.f, 1);
    Engine::Ref<CellMarker> goneRef = gone.ref();

    batch.Begin();
    ASSERT_TRUE(batch.holding());
    batch.Hold(three);
    batch.Hold(two);
    batch.Hold(kept);
    batch.Hold(gone);
    batch.Begin();
    batch.Hold(three);
    batch.End();
    EXPECT_FALSE(three.valid()) << "an inner end runs nothing";
    kept.ResetForReuse();
    Engine::DestroyImmediate(&gone.variant().gameObject());
    batch.End();

    EXPECT_FALSE(batch.holding());
    EXPECT_EQ(batch.lastRequests(), 5);
    EXPECT_EQ(batch.lastTests(), 2);
    EXPECT_EQ(CellMarker::hitCount(), 3) << "the marker asked for last is tested last";
    EXPECT_TRUE(two.valid());
    EXPECT_TRUE(three.valid());
    EXPECT_TRUE(two.drawnNow());
    EXPECT_FALSE(kept.valid()) << "a marker kept as a spare waits for its next cell";
    EXPECT_EQ(kept.heldTicket(), 0u);
    EXPECT_EQ(goneRef.get(), nullptr);

    batch.SetEnabled(false);
    batch.Begin();
    EXPECT_FALSE(batch.holding());
    batch.End();
}

namespace {

// Throws as it is told of its placement: set between the height and the influence, it stops a placement
// after the first visit to the ground and before the second.
class ThrowingChild : public Engine::Behaviour, public City::IBuildingChild {
public:
    void Setup(City::Building&) override {}
    void OnPlaced(bool) override { throw Engine::InvalidOperationException("the placement fails here"); }
    void OnRemoved(bool) override {}
};

Engine::Prefab RootThatFailsBetweenTheVisits() {
    return Engine::Prefab("Building", [](Engine::GameObject& root) {
        Fakes::AddBuildingRoot(root);
        root.AddComponent<ThrowingChild>();
        root.AddComponent<City::AreaInfluence>()->SetSettings({.strength = 0.6f, .radius = 3.f, .levelFactor = 0.5f});
    });
}

std::vector<std::string> AfterAFailedPlacement(bool batches, std::vector<std::string>& before) {
    Fakes::ShippedCityRig city;
    city.grid->markerTests().SetEnabled(batches);
    City::WorldGrid& grid = city.Start("Failure");
    grid.AffectCellsAround(grid.cellGrid().Get(6, 6)->position(), 1.f);
    grid.SpawnBuilding(city.Record("harbour", "harbour_tower", {7.f, 0.f, 6.f}, 2), {}, true);
    before = Fakes::CityView::Cells(grid, Fakes::CityView::InfluenceOrder::Kept);
    city.references.buildingPrefab = std::make_shared<Engine::Prefab>(RootThatFailsBetweenTheVisits());
    EXPECT_THROW(grid.SpawnBuilding(city.Record("meadow", "meadow_mill", {6.f, 0.f, 6.f}, 1), {}, false),
                 Engine::InvalidOperationException);
    EXPECT_FALSE(grid.markerTests().holding());
    Engine::Lifecycle::FlushDestroys();
    return Fakes::CityView::Cells(grid, Fakes::CityView::InfluenceOrder::Kept);
}

} // namespace

// A placement that fails between its visits to the ground tests the markers it held before it is undone,
// so the cells come out as testing at every visit leaves them: as they were before.
TEST(MarkerTestBatch, AFailedPlacementLeavesTheCellsAsTestingAtEveryVisit) {
    std::vector<std::string> before;
    std::vector<std::string> unused;
    const std::vector<std::string> plain = AfterAFailedPlacement(false, before);
    const std::vector<std::string> held = AfterAFailedPlacement(true, unused);
    ASSERT_EQ(held.size(), plain.size());
    for (std::size_t c = 0; c < plain.size(); ++c) {
        EXPECT_EQ(held[c], plain[c]);
        EXPECT_EQ(plain[c], before[c]);
    }
}

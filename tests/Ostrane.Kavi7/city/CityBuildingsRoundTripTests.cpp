/*
 * Checks that a city survives being saved and loaded, and that a removed building can be put back
 * from its records. LinkedCity wires a grid to shipped models and a real link manager, and View
 * reduces the grid's buildings to plain values that can be compared after the grid itself is gone.
 * The first test carries a captured state from one LinkedCity to another; the second removes and
 * respawns within one. Both raise a building, because its height also decides its model.
 */
#include <ostream>

#include <gtest/gtest.h>

#include "Ostrane.Kavi7/city/BuildingLevelVisual.h"
#include "Ostrane.Kavi7/city/HeightController.h"
#include "Ostrane.Kavi7/city/PartBehaviour.h"
#include "Ostrane.Kavi7/city/PartModelDetails.h"
#include "Ostrane.Kavi7/city/RadiusEffectHost.h"
#include "Ostrane.Kavi7/city/RotatablePart.h"
#include "Ostrane.Kavi7/city/SkyLinkManager.h"
#include "assets/Prefabs/CityPrefabs.h"
#include "tests/Ostrane.Kavi7/fakes/CityRig.h"

using namespace Ostrane::Kavi7;
using Engine::Vector3;

namespace {

// A world grid whose buildings are the shipped building root over the shipped
// cottages: every "B/<style>_<table>_low" model is the small cottage and every "_high" one the tall
// cottage, with their paintable windows. A real sky-link manager links them; benches turn.
struct LinkedCity {
    // The order matters: the shipped prefabs are registered before they are looked up, the
    // references get their building prefab before SetServices passes them on, and the link manager
    // is configured and attached before Initialize.
    explicit LinkedCity(const std::string& name) : rig(name) {
        Assets::RegisterCityPrefabs("T");
        for (const char* style : {"meadow", "harbour", "cobble"}) {
            for (const char* table : {"_a", "_b"}) {
                for (auto [level, model] : {std::pair{"_low", "cottage_small"}, {"_high", "cottage_tall"}}) {
                    auto prefab = Engine::Resources::TryLoad<Engine::Prefab>(std::string("T/Buildings/") + model);
                    // Twelve names share two models: T/B/meadow_a_high, for one, is the tall
                    // cottage. Whatever the style and table, the level suffix alone tells which
                    // cottage stands there.
                    Engine::Resources::RegisterPrefab(std::string("T/B/") + style + table + level, *prefab);
                }
            }
        }
        Engine::Resources::RegisterPrefab("T/Parts/bench", Engine::Prefab("bench", [](Engine::GameObject& root) {
                                              root.AddComponent<City::AttachSocket>();
                                              root.AddComponent<City::RotatablePart>();
                                          }));
        rig.references.buildingPrefab = std::make_shared<Engine::Prefab>(Assets::BuildingRootPrefab());
        links = Engine::GameObject::Create("Links")->AddComponent<City::SkyLinkManager>();
        links->Configure(rig.MakeCatalog(), rig.container);
        rig.grid->SetServices(rig.references, rig.MakeCatalog(), rig.session, rig.container);
        rig.grid->UseSkyLinks(*links);
        // Each LinkedCity gets the same seed, so the saving grid and the loading grid start alike.
        rig.grid->Initialize(Ostran::Core::SeedKey("round trip"));
    }

    [[nodiscard]] float Top(const City::Building& building) const {
        return Get<City::HeightController>(building).range().y;
    }

    template <class T>
    static T& Get(const City::Building& building) {
        // The component must be on the building, as the pointer is not checked.
        return *building.GetComponent<T>();
    }

    Fakes::CityRig rig;
    City::SkyLinkManager* links = nullptr;
};

struct BuildingView {
    float height;
    std::string model;
    std::vector<bool> shown;
    std::size_t links;
    // Compares the height exactly, with no tolerance, so a save that rounded it would fail the
    // test.
    bool operator==(const BuildingView&) const = default;
    // Lets GoogleTest print a readable view when a comparison fails.
    friend std::ostream& operator<<(std::ostream& out, const BuildingView& view) {
        out << view.height << " " << view.model << " links " << view.links << " shown";
        for (const bool shown : view.shown) {
            out << " " << shown;
        }
        return out;
    }
};

std::vector<BuildingView> View(const City::WorldGrid& grid) {
    std::vector<BuildingView> view;
    // The views follow the iteration order of the grid's buildings, so comparing two lists
    // compares that order as well.
    for (const auto& [id, entry] : grid.buildings()) {
        const City::Building& building = *entry.get();
        BuildingView seen{building.record()->heightValue,
                          LinkedCity::Get<City::BuildingLevelVisual>(building).modelId(),
                          {},
                          building.links().size()};
        for (const auto& piece : LinkedCity::Get<City::RadiusEffectHost>(building).details()->settings().pieces) {
            // One flag per piece in the order of the model's settings, so a flag's position tells
            // which piece it belongs to.
            seen.shown.push_back(piece.behaviour->shown());
        }
        view.push_back(seen);
    }
    return view;
}

} // namespace

TEST(CityBuildingsRoundTrip, HeightsModelsPaintLinksAndPartsComeBackIntoAFreshGrid) {
    Engine::Value saved;
    std::vector<BuildingView> before;
    Engine::ValueTable partChoices;
    {
        // This city ends with the block, before the second one is built. Only the captured state,
        // the views and the copied choices outlive it.
        LinkedCity city("round-trip-out");
        City::WorldGrid& grid = *city.rig.grid;
        auto tall = city.rig.NewBuilding("meadow", {2.f, 0.f, 2.f});
        City::Building* first = grid.SpawnBuilding(tall, {}, false);
        grid.SpawnBuilding(city.rig.NewBuilding("meadow", {3.5f, 0.f, 2.f}), {}, false);
        // The raise comes before the painting because it swaps the model: the pieces painted next
        // must be those of the tall cottage.
        LinkedCity::Get<City::HeightController>(*first).SetValue(city.Top(*first), true);
        auto& host = LinkedCity::Get<City::RadiusEffectHost>(*first);
        // Painting at the second piece's own position with a small reach shows that piece alone,
        // hence false, true, false below.
        ASSERT_TRUE(host.ApplyAt(host.details()->settings().pieces[1].behaviour->transform().position(), 0.1f, 0.f));

        City::BuildingPart* bench = grid.SpawnPart(city.rig.NewPart("bench", {2.f, 3.f, 2.f}, tall.get()), false);
        // The turn has to come before the choices are copied, or its angle would be missing from
        // them.
        bench->RotateRequested.Invoke(90.f);
        partChoices = bench->record()->choices;
        ASSERT_EQ(partChoices.size(), 2u); // the model it stands on and its angle

        before = View(grid);
        ASSERT_EQ(before.size(), 2u);
        // The last five characters are the level suffix. These checks prove that the city has a
        // raised, painted and linked building before it is saved; without them, a restore that
        // lost all three could still match.
        EXPECT_EQ(before[0].model.substr(before[0].model.size() - 5), "_high");
        EXPECT_EQ(before[0].shown, (std::vector<bool>{false, true, false}));
        EXPECT_EQ(before[0].links, 1u);
        saved = grid.CaptureState();
    }

    LinkedCity city("round-trip-in");
    City::WorldGrid& grid = *city.rig.grid;
    grid.RestoreState(saved, 1);
    EXPECT_EQ(View(grid), before);
    ASSERT_EQ(grid.parts().Count(), 1);
    // The count of 1 is asserted just above, so begin is valid and gives the bench.
    const City::BuildingPart& bench = *grid.parts().begin()->second.get();
    EXPECT_EQ(bench.record()->choices, partChoices);
    EXPECT_TRUE(bench.gameObject().activeSelf());
    EXPECT_EQ(bench.model()->transform().rotation(), Engine::Quaternion::Euler(0.f, 90.f, 0.f));
    // The restored part has found its building again and is counted there once.
    EXPECT_EQ(bench.building()->partCounter(), 1);
}

TEST(CityBuildingsRoundTrip, RemovingABuildingLeavesNoLinkPartOrObjectBehindAndUndoBringsItAllBack) {
    LinkedCity city("remove-and-undo");
    City::WorldGrid& grid = *city.rig.grid;
    auto record = city.rig.NewBuilding("meadow", {2.f, 0.f, 2.f});
    City::Building* building = grid.SpawnBuilding(record, {}, false);
    City::Building* neighbour = grid.SpawnBuilding(city.rig.NewBuilding("meadow", {3.f, 0.f, 2.f}), {}, false);
    LinkedCity::Get<City::HeightController>(*building).SetValue(city.Top(*building), true);
    grid.SpawnPart(city.rig.NewPart("bench", {2.f, 3.f, 2.f}, record.get()), false);
    // Copied as a string because the building is destroyed before the comparison.
    const std::string model = LinkedCity::Get<City::BuildingLevelVisual>(*building).modelId();
    // Turns null once the building is destroyed, which makes the destruction testable. The raw
    // pointer must not be used after the flush.
    Engine::Ref<City::Building> gone(building);

    // Gathered while the bench is still in the grid: the removal takes this list, and the respawn
    // below gets the same one.
    const auto parts = grid.GetPartRecordsOfBuilding(record->id);
    grid.RemoveBuilding(*record, parts, false);
    // Destroys wait for the end of the frame, so the reference can be checked only after this
    // flush.
    Engine::Lifecycle::FlushDestroys();
    EXPECT_EQ(gone.get(), nullptr);
    EXPECT_TRUE(neighbour->links().empty());
    EXPECT_TRUE(city.links->links().empty());
    EXPECT_EQ(grid.parts().Count(), 0);

    // The record kept its height, so the new building comes up at the top with the same model and
    // needs no second SetValue.
    City::Building* again = grid.SpawnBuilding(record, parts, false);
    EXPECT_EQ(LinkedCity::Get<City::BuildingLevelVisual>(*again).modelId(), model);
    EXPECT_EQ(again->record()->heightValue, city.Top(*again));
    EXPECT_TRUE(again->IsLinkedTo(*neighbour));
    ASSERT_EQ(grid.parts().Count(), 1);
    EXPECT_TRUE(grid.parts().begin()->second->gameObject().activeSelf());
}

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <random>
#include <span>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Ostrane.Kavi7/city/Building.h"
#include "Ostrane.Kavi7/city/BuildingLookup.h"
#include "Ostrane.Kavi7/city/CellMarker.h"
#include "Ostrane.Kavi7/city/CellOccupancy.h"
#include "Ostrane.Kavi7/city/CellVariant.h"
#include "Ostrane.Kavi7/city/GridCell.h"
#include "Ostrane.Kavi7/city/MarkerTestBatch.h"
#include "Ostrane.Kavi7/city/WorldGrid.h"
#include "engine/core/Exceptions.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Mesh.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Lifecycle.h"
#include "engine/scene/Transform.h"
#include "tests/Ostrane.Kavi7/fakes/CityRig.h"
#include "tests/Ostrane.Kavi7/fakes/ShippedCityRig.h"

using namespace Ostrane::Kavi7;
using City::CellMarker;

namespace {

// Scenery, buildings and crowds of colliders around one marker, with no city around them: the marker's
// search only asks the physics world and the buildings' removal flags.
class CellMarkerTest : public ::testing::Test {
protected:
    CellMarkerTest() {
        Engine::Lifecycle::ResetAll();
        marker = &Engine::GameObject::Create("Variant")->AddComponent<City::CellVariant>()->AddMarker({}, {});
    }
    ~CellMarkerTest() override { Engine::Lifecycle::ResetAll(); }

    static Engine::GameObject& Box(const std::string& name, Engine::Vector3 position, Engine::Vector3 size) {
        Engine::GameObject& object = *Engine::GameObject::Create(name);
        object.transform().SetPosition(position);
        object.AddComponent<Engine::BoxCollider>()->SetSize(size);
        return object;
    }
    static City::Building& BuildingBox(Engine::Vector3 position, Engine::Vector3 size = {1, 1, 1}) {
        return *Box("building", position, size).AddComponent<City::Building>();
    }

    // What the marker answered before it looked at bounds first: the full search into HitCapacity slots.
    static bool FullSearch(Engine::Vector3 position, float radius, int mask) {
        std::array<Engine::Ref<Engine::Collider>, CellMarker::HitCapacity> hits;
        const int count = Engine::Physics::OverlapSphereNonAlloc(position, radius, std::span(hits), mask);
        for (int i = 0; i < count; ++i) {
            if (const Engine::Collider* collider = hits[static_cast<size_t>(i)].get();
                collider != nullptr && City::IsStandingBuilding(collider->gameObject())) {
                return true;
            }
        }
        return false;
    }

    CellMarker* marker = nullptr;
};

} // namespace

TEST_F(CellMarkerTest, TheSearchAnswersAsTheFullSearchOverTheFirstHitSlots) {
    Box("ground", {0, -0.5f, 0}, {40, 1, 40});
    BuildingBox({0, 0.5f, 0});
    BuildingBox({3, 0.5f, 0}, {2, 1, 0.5f}).SetRemoved(true);
    // A wing collider under a building counts for nothing: the building is on its parent.
    City::Building& winged = BuildingBox({0, 0.5f, 3});
    winged.gameObject().SetLayer(3);
    Engine::GameObject& wing = *Engine::GameObject::Create("wing", &winged.transform());
    wing.transform().SetLocalPosition({1.2f, 0, 0});
    wing.AddComponent<Engine::SphereCollider>()->SetRadius(0.4f);
    // More colliders than slots: here the building comes after ten scenery boxes, so the full search never
    // sees it; there it comes first and is seen.
    for (int i = 0; i < CellMarker::HitCapacity; ++i) {
        Box("crowd " + std::to_string(i), {6, 0.5f, 0}, {0.5f, 1, 0.5f});
    }
    BuildingBox({6, 0.5f, 0});
    BuildingBox({6, 0.5f, 4});
    for (int i = 0; i < CellMarker::HitCapacity + 2; ++i) {
        Box("crowd after " + std::to_string(i), {6, 0.5f, 4}, {0.5f, 1, 0.5f});
    }

    int withBuilding = 0;
    for (const int mask : {Engine::Physics::AllLayers, 1 << 3}) {
        marker->SetSettings({.layerMask = mask});
        for (float x = -1.5f; x <= 7.5f; x += 0.25f) {
            for (float z = -1.5f; z <= 5.5f; z += 0.25f) {
                for (const float radius : {0.15f, 0.5f}) {
                    const Engine::Vector3 position{x, 0.05f, z};
                    SCOPED_TRACE(testing::Message() << position.ToString(2) << " r " << radius << " mask " << mask);
                    const bool expected = FullSearch(position, radius, mask);
                    ASSERT_EQ(marker->FindBuildingAt(position, radius), expected);
                    withBuilding += expected ? 1 : 0;
                }
            }
        }
    }
    EXPECT_GT(withBuilding, 0);
    marker->SetSettings({});
    EXPECT_FALSE(marker->FindBuildingAt({6, 0.05f, 0}, 0.15f)) << "the building beyond the slots is not seen";
    EXPECT_TRUE(marker->FindBuildingAt({6, 0.05f, 4}, 0.15f)) << "the building before the crowd is";
}

namespace {

// Each marker of the cell by where it stands (the variant's turn reorders its list) and whether it may
// show: "(8.70, 7.30) free" or "(8.70, 7.30) blocked".
std::vector<std::string> MarkerStates(City::WorldGrid& grid, int i, int j) {
    std::vector<std::string> states;
    const City::CellVariant* variant = grid.cellGrid().Get(i, j)->variant();
    if (variant == nullptr) {
        return states;
    }
    for (const CellMarker& marker : variant->markers()) {
        states.push_back(marker.position().ToString(2) + (marker.valid() ? " free" : " blocked"));
    }
    std::sort(states.begin(), states.end());
    return states;
}

struct Neighbours {
    std::string model; // the collision mesh the cottage stands with
    std::vector<std::string> besideMill;
    std::vector<std::string> besideBoth;
};

// A mill at (9, 6) on the shipped content and, once it stands, a cottage at (7.5, 6.5), the markers of the
// cells between them read after the placement and again once every tween is done.
Neighbours CottageBesideMill(std::uint8_t cottageNumber, bool batches) {
    Fakes::ShippedCityRig city;
    city.grid->markerTests().SetEnabled(batches);
    City::WorldGrid& grid = city.Start("Neighbours");
    grid.SpawnBuilding(city.Record("meadow", "meadow_mill", {9.f, 0.f, 6.f}, 1), {}, false);
    Fakes::CityRig::Step(0.5f, 8);
    City::Building* cottage =
        grid.SpawnBuilding(city.Record("meadow", "meadow_cottage", {7.5f, 0.f, 6.5f}, cottageNumber), {}, false);
    Neighbours seen;
    const auto* collider = cottage->GetComponent<Engine::MeshCollider>();
    seen.model = collider != nullptr && collider->sharedMesh() != nullptr ? collider->sharedMesh()->name() : "none";
    const std::vector<std::string> atPlacement = MarkerStates(grid, 9, 7);
    Fakes::CityRig::Step(0.5f, 8);
    EXPECT_EQ(MarkerStates(grid, 9, 7), atPlacement) << "the tweens change nothing the markers look for";
    seen.besideMill = MarkerStates(grid, 9, 6);
    seen.besideBoth = MarkerStates(grid, 9, 7);
    return seen;
}

} // namespace

// Blocks of random sizes left allocated, so that the next run's objects land at other addresses.
void StirTheHeap(std::mt19937& random, std::vector<std::unique_ptr<char[]>>& kept) {
    std::vector<std::unique_ptr<char[]>> blocks;
    for (int k = 0; k < 200; ++k) {
        blocks.emplace_back(new char[std::uniform_int_distribution<std::size_t>(8, 600)(random)]);
    }
    for (std::size_t k = 0; k < blocks.size(); k += 3) {
        kept.push_back(std::move(blocks[k]));
    }
}

// A scripted run gives the same cottage every time, and the markers between it and the mill follow the
// model it stands with: the barn's roof reaches over the marker at (8.7, 7.3), the small cottage's does
// not. The mill blocks every marker over its base and the two beside its face.
TEST(CellMarkerNeighbours, ACottageBesideAMillLeavesTheSameMarkersInEveryRun) {
    const std::vector<std::string> underMill{"(8.70, 0.00, 5.70) blocked", "(8.70, 0.00, 6.30) blocked",
                                             "(9.30, 0.00, 5.70) blocked", "(9.30, 0.00, 6.30) blocked"};
    struct Case {
        std::uint8_t number;
        const char* model;
        const char* besideRoof; // the marker at (8.7, 7.3)
    };
    const Case cases[] = {
        {2, "cottage_small collision", "(8.70, 0.00, 7.30) free"},
        {4, "cottage_barn collision", "(8.70, 0.00, 7.30) blocked"},
    };
    std::mt19937 random(5);
    std::vector<std::unique_ptr<char[]>> kept;
    for (const Case& c : cases) {
        for (int run = 0; run < 6; ++run) {
            SCOPED_TRACE(testing::Message() << c.model << " run " << run);
            StirTheHeap(random, kept);
            const Neighbours seen = CottageBesideMill(c.number, run % 2 == 0);
            EXPECT_EQ(seen.model, c.model);
            EXPECT_EQ(seen.besideMill, underMill);
            const std::vector<std::string> expected{"(8.70, 0.00, 6.70) blocked", c.besideRoof,
                                                    "(9.30, 0.00, 6.70) blocked", "(9.30, 0.00, 7.30) free"};
            EXPECT_EQ(seen.besideBoth, expected);
        }
    }
}

// An untaken marker nobody reads leaves its test pending; whatever wants the answer runs the test, with
// the settings it was asked under, and a marker let go or told its answer forgets the test.
TEST(CellMarkerPending, APendingTestRunsOnceItsAnswerIsWanted) {
    struct Case {
        const char* what;
        void (*act)(CellMarker&);
        bool pending;
        bool valid;
    };
    const Case cases[] = {
        {"left alone", [](CellMarker&) {}, true, true},
        {"read", [](CellMarker& marker) { (void)marker.valid(); }, false, true},
        {"given other settings",
         [](CellMarker& marker) { marker.SetSettings({.testMode = City::MarkerTestMode::NeedsBuilding}); }, false,
         true},
        {"taken and shown", [](CellMarker& marker) { marker.SetTaken(true, true, true); }, false, true},
        {"rechecked", [](CellMarker& marker) { (void)marker.Recheck(false, true); }, false, true},
        {"kept as a spare", [](CellMarker& marker) { marker.ResetForReuse(); }, false, false},
        {"told its answer", [](CellMarker& marker) { marker.SetValidFlag(false); }, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Fakes::CityRig rig("cell-marker-pending", 3, 3);
        rig.Start();
        City::GridCell& cell = rig.Cell(1, 1);
        cell.SetInfluence(*rig.NewBuilding("harbour", {}), 1.f, true); // quay: markers that need free ground
        CellMarker& marker = cell.variant()->markers().front();
        ASSERT_TRUE(marker.testIsPending());
        c.act(marker);
        EXPECT_EQ(marker.testIsPending(), c.pending);
        EXPECT_EQ(marker.valid(), c.valid);
        EXPECT_FALSE(marker.testIsPending());
    }

    Fakes::CityRig rig("cell-marker-pending", 3, 3);
    rig.Start();
    CellMarker& marker = rig.Cell(1, 1).variant()->markers().front();
    marker.SetSettings({.testMode = static_cast<City::MarkerTestMode>(9)});
    EXPECT_THROW(rig.Cell(1, 1).occupancy()->Reinitialise(), Engine::ArgumentOutOfRangeException)
        << "an unknown mode fails as the marker is adopted, not when it is read";
}

/*
 * Spawns the shipped city prefabs in a fake world and checks that their components work together:
 * a building grows through three models and takes paint, a bench keeps its placement rules and can
 * turn, and link connectors stretch. The fixture registers the prefabs under the world's folder
 * before each test. The tests then spawn what they need and read the results from the components
 * and the records.
 */
#include <gtest/gtest.h>

#include "Ostrane.Kavi7/camera/SpawnedMarker.h"
#include "Ostrane.Kavi7/city/AttachSocket.h"
#include "Ostrane.Kavi7/city/BuildingLevelVisual.h"
#include "Ostrane.Kavi7/city/BuildingPart.h"
#include "Ostrane.Kavi7/city/HeightController.h"
#include "Ostrane.Kavi7/city/ItemDefinition.h"
#include "Ostrane.Kavi7/city/PartBehaviour.h"
#include "Ostrane.Kavi7/city/PartModelDetails.h"
#include "Ostrane.Kavi7/city/RadiusEffectHost.h"
#include "Ostrane.Kavi7/city/RotatablePart.h"
#include "assets/Prefabs/CityPrefabs.h"
#include "engine/physics/BoxCollider.h"
#include "engine/scene/Lifecycle.h"
#include "engine/tween/TweenManager.h"
#include "tests/Ostrane.Kavi7/fakes/FakeCityWorld.h"

using namespace Ostrane::Kavi7;

namespace {

// The shipped prefabs under the fake world's folder.
class CityPrefabsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Lifecycle and tweens are global state, so they are cleared on both sides of each test,
        // which then neither inherits nor leaves behind objects or running tweens.
        Engine::Lifecycle::ResetAll();
        Engine::TweenManager::Clear();
        Assets::RegisterCityPrefabs("T");
    }
    void TearDown() override {
        Engine::TweenManager::Clear();
        Engine::Lifecycle::ResetAll();
    }

    Fakes::FakeCityWorld world;
};

} // namespace

TEST_F(CityPrefabsTest, AShippedBuildingGrowsThroughItsModelsAndTakesPaint) {
    // The selector lists the models from lowest to highest; the test expects the first at the
    // bottom of the height range and the last at its top.
    auto record = std::make_shared<City::BuildingRecord>(
        Engine::Vector3{}, Engine::Quaternion::identity,
        Fakes::FakeCityWorld::SelectorFor({"cottage_small", "cottage_two_storey", "cottage_tall"}), "meadow");
    City::Building* building = world.SpawnBuilding(Assets::BuildingRootPrefab(), record, true);
    auto& height = *building->GetComponent<City::HeightController>();
    auto& visual = *building->GetComponent<City::BuildingLevelVisual>();
    EXPECT_EQ(visual.modelId(), "Buildings/cottage_small");
    // Without a real span between x and y, the raise below would change nothing.
    EXPECT_GT(height.range().y, height.range().x);
    // At the lowest height the model's top sits range().x above the building's position. The
    // tolerance allows for float rounding.
    EXPECT_NEAR(visual.GetTopPoint().y - building->Position().y, height.range().x, 1e-4f);

    height.SetValue(height.range().y, true);
    EXPECT_EQ(visual.modelId(), "Buildings/cottage_tall");
    // Sunk so that the model's top sits at the height value.
    EXPECT_NEAR(building->Position().y + visual.details()->topOffset().y, record->heightValue, 1e-4f);

    auto& host = *building->GetComponent<City::RadiusEffectHost>();
    // Read only after the raise, since the raise replaces the model and the pieces belong to the
    // one now standing.
    const auto& pieces = host.details()->settings().pieces;
    ASSERT_GE(pieces.size(), 3u); // a window per storey
    // Asks activeInHierarchy, so a window under a hidden parent counts as hidden too.
    const auto shown = [&pieces](std::size_t i) { return pieces[i].behaviour->gameObject().activeInHierarchy(); };
    // The model holds its windows and the details its roll kept, nothing it made only to drop.
    EXPECT_EQ(visual.modelInstance()->transform().childCount(), pieces.size() + host.details()->shownDetails().size());
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        EXPECT_FALSE(shown(i)) << "window " << i << " before any paint";
    }
    const Engine::Vector3 window = pieces[0].behaviour->transform().position();
    // The spot is the first window's own position, and the small reach leaves the second window
    // unpainted. The record keeps this one application.
    EXPECT_TRUE(host.ApplyAt(window, 0.2f, 0.f));
    EXPECT_EQ(record->effectPositions.size(), 1u);
    EXPECT_TRUE(shown(0));
    EXPECT_FALSE(shown(1));
}

TEST_F(CityPrefabsTest, AShippedPartStandsByItsRulesAndTurns) {
    auto bench = std::make_shared<City::ItemDefinition>();
    bench->identifier = "bench";
    bench->prefabPath = "Parts/bench";
    auto record =
        std::make_shared<City::PlacedItemRecord>(Engine::Vector3{2.f, 0.f, 2.f}, Engine::Quaternion::identity, bench);
    City::BuildingPart* part = world.SpawnPart(record, false);
    ASSERT_NE(part->socket(), nullptr);
    Engine::Quaternion rotation;
    // The three calls start from an accepted pair, up with 0, and change one argument at a time:
    // raising the second to 1 is refused, and so is a sideways direction.
    EXPECT_TRUE(part->socket()->TryGetPlacement(Engine::Vector3::up, 0.f, rotation));
    EXPECT_FALSE(part->socket()->TryGetPlacement(Engine::Vector3::up, 1.f, rotation));
    EXPECT_FALSE(part->socket()->TryGetPlacement(Engine::Vector3::right, 0.f, rotation));
    // The cast gives null for a collider of another type, so this demands a box.
    EXPECT_NE(dynamic_cast<Engine::BoxCollider*>(part->rootCollider()), nullptr);
    EXPECT_TRUE(part->IsRotatable());
    EXPECT_GT(part->model()->GetComponent<City::RotatablePart>()->GetSize(), 0.5f);
}

TEST_F(CityPrefabsTest, TheSkyLinkConnectorsStretchWithTheirSpan) {
    for (const char* id : {"Parts/rope_bridge", "Parts/walkway"}) {
        SCOPED_TRACE(id);
        auto prefab = world.catalog().LoadPrefab(id);
        // Asserted and not just expected, because the prefab is dereferenced right after.
        ASSERT_NE(prefab, nullptr);
        Engine::GameObject* connector = world.container.InstantiatePrefab(*prefab);
        auto* marker = connector->GetComponent<Camera::SpawnedMarker>();
        ASSERT_NE(marker, nullptr);
        marker->SetScale(3.f);
        // Only z follows the marker's scale of 3. With x and y still at 1, a longer span does not
        // thicken the connector.
        EXPECT_EQ(connector->transform().localScale(), (Engine::Vector3{1.f, 1.f, 3.f}));
        EXPECT_NE(connector->GetComponent<City::AttachSocket>(), nullptr);
    }
}

#include <gtest/gtest.h>

#include "Ostrane.Kavi7/camera/SpawnedMarker.h"
#include "Ostrane.Kavi7/city/Building.h"
#include "Ostrane.Kavi7/city/SkyLink.h"
#include "Ostrane.Kavi7/city/SkyLinkManager.h"
#include "engine/physics/BoxCollider.h"
#include "engine/scene/Lifecycle.h"
#include "engine/tween/TweenManager.h"
#include "tests/Ostrane.Kavi7/fakes/FakeCityWorld.h"

using namespace Ostrane::Kavi7;
using City::SkyLinkManager;
using Engine::Vector3;

namespace {

class SkyLinkManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::Lifecycle::ResetAll();
        Engine::TweenManager::Clear();
        Fakes::FakeCityWorld::RegisterPrefab(
            "Parts/bridge", [](Engine::GameObject& root) { root.AddComponent<Camera::SpawnedMarker>(); });
        City::PairRegistry pairs;
        pairs.Register(Bridge("house", "tower", 3.f, 5.f));
        pairs.Register(Bridge("tower", "tower", 0.f, 0.f));
        world.catalog().SetPairs(pairs);
        manager = Engine::GameObject::Create("links")->AddComponent<SkyLinkManager>();
        manager->Configure(world.catalog(), world.container, {2.f});
    }
    void TearDown() override {
        Engine::TweenManager::Clear();
        Engine::Lifecycle::ResetAll();
    }

    static City::SkyLinkDefinition Bridge(const std::string& a, const std::string& b, float minA, float minB) {
        City::SkyLinkDefinition definition;
        definition.maxSpan = 1.8f;
        definition.height = 4.f;
        definition.endA = {minA, a};
        definition.endB = {minB, b};
        definition.prefabId = "Parts/bridge";
        return definition;
    }

    City::Building* At(Vector3 position, const std::string& table = "plain", float height = 0.f) {
        auto record = std::make_shared<City::BuildingRecord>(position, Engine::Quaternion::identity,
                                                             Fakes::FakeCityWorld::SelectorFor({"a"}, table), "style");
        record->heightValue = height;
        return world.SpawnBuilding(root, record);
    }

    static void Step(float seconds) { Engine::TweenManager::Update(Engine::UpdateType::Normal, seconds, seconds); }

    Fakes::FakeCityWorld world;
    SkyLinkManager* manager = nullptr;
    Engine::Prefab root{"BuildingRoot", [](Engine::GameObject& object) {
                            object.AddComponent<City::Building>();
                            object.AddComponent<Engine::BoxCollider>();
                        }};
};

} // namespace

TEST_F(SkyLinkManagerTest, LinksNeighboursWithinRangeAndDropsThemOnlyPastItHorizontally) {
    City::Building* a = At({0.f, 0.f, 0.f});
    City::Building* b = At({2.f, 0.f, 0.f});
    City::Building* far = At({5.f, 0.f, 0.f});
    manager->CreateLinksFor(*b, false);
    ASSERT_EQ(manager->links().size(), 1u);
    EXPECT_TRUE(a->IsLinkedTo(*b));
    EXPECT_FALSE(b->IsLinkedTo(*far));
    manager->CreateLinksFor(*a, false);
    EXPECT_EQ(manager->links().size(), 1u);

    // Up and away in 3-D, but no farther over the ground: the link stays.
    b->transform().SetPosition({2.f, 1.f, 0.f});
    manager->RefreshLinksOf(*b, false);
    EXPECT_TRUE(a->IsLinkedTo(*b));
    b->transform().SetPosition({2.01f, 0.f, 0.f});
    manager->RefreshLinksOf(*b, false);
    EXPECT_FALSE(a->IsLinkedTo(*b));
    EXPECT_TRUE(a->links().empty());
    EXPECT_TRUE(manager->links().empty());

    b->transform().SetPosition({1.f, 0.f, 0.f});
    manager->RefreshLinksOf(*b, false);
    EXPECT_TRUE(a->IsLinkedTo(*b));
}

TEST_F(SkyLinkManagerTest, EndsFollowTheBridgeDefinitionOrTheIdsForEqualKinds) {
    City::Building* house = At({0.f, 0.f, 0.f}, "house");
    City::Building* tower = At({1.f, 0.f, 0.f}, "tower");
    EXPECT_EQ(manager->CreateLink(*tower, *house, true).a(), house);
    City::Building* x = At({0.f, 0.f, 5.f}, "tower");
    City::Building* y = At({1.f, 0.f, 5.f}, "tower");
    City::Building* firstEnd = manager->CreateLink(*x, *y, true).a();
    EXPECT_EQ(manager->CreateLink(*y, *x, true).a(), firstEnd);
    const City::Building* second = firstEnd == x ? y : x;
    EXPECT_LE(second->record()->id.GetHashCode(), firstEnd->record()->id.GetHashCode());
    City::Building* plain = At({0.f, 0.f, 9.f});
    EXPECT_FALSE(manager->CreateLink(*plain, *house, true).hasDefinition());
}

TEST_F(SkyLinkManagerTest, TheConnectorShowsOnceBothEndsAreTallEnough) {
    City::Building* house = At({0.f, 0.f, 0.f}, "house", 4.f);
    City::Building* tower = At({1.5f, 0.f, 0.f}, "tower", 1.f);
    manager->CreateLinksFor(*tower, false);
    City::SkyLink& link = *manager->links().front();
    EXPECT_EQ(link.connector(), nullptr);
    tower->record()->heightValue = 5.f;
    manager->UpdateLinksOf(*tower, false);
    Camera::SpawnedMarker* connector = link.connector();
    ASSERT_NE(connector, nullptr);
    EXPECT_EQ(connector->transform().position(), (Vector3{0.75f, 4.f, 0.f}));
    EXPECT_EQ(connector->transform().rotation(), Engine::Quaternion::LookRotation(Vector3::right));
    EXPECT_EQ(connector->transform().localScale(), (Vector3{0.f, 0.f, 1.5f}));

    // Past the bridge's span the connector folds away towards the other end.
    Engine::Ref<Camera::SpawnedMarker> folded(connector);
    tower->transform().SetPosition({1.9f, 0.f, 0.f});
    manager->RefreshLinksOf(*tower, false);
    EXPECT_EQ(link.connector(), nullptr);
    Step(0.3f);
    Step(0.3f);
    Engine::Lifecycle::FlushDestroys();
    EXPECT_EQ(folded.get(), nullptr);
    static_cast<void>(house);
}

TEST_F(SkyLinkManagerTest, EndsOnOneSpotFaceTheDefaultWay) {
    City::Building* house = At({0.f, 0.f, 0.f}, "house", 4.f);
    City::Building* tower = At({0.f, 3.f, 0.f}, "tower", 6.f);
    City::SkyLink& link = manager->CreateLink(*house, *tower, false);
    EXPECT_EQ(link.GetRotation(), Engine::Quaternion::identity);
    ASSERT_NE(link.connector(), nullptr);
}

TEST_F(SkyLinkManagerTest, RemovingABuildingRetractsEveryConnectorAndEmptiesEveryList) {
    City::Building* centre = At({0.f, 0.f, 0.f}, "house", 4.f);
    City::Building* east = At({1.f, 0.f, 0.f}, "tower", 6.f);
    City::Building* west = At({-1.f, 0.f, 0.f}, "tower", 6.f);
    manager->CreateLinksFor(*centre, false);
    ASSERT_EQ(manager->links().size(), 2u);
    std::vector<Engine::Ref<Camera::SpawnedMarker>> connectors;
    for (const auto& link : manager->links()) {
        ASSERT_NE(link->connector(), nullptr);
        connectors.emplace_back(link->connector());
    }
    manager->RemoveLinksOf(*centre);
    EXPECT_TRUE(manager->links().empty());
    EXPECT_TRUE(centre->links().empty());
    EXPECT_TRUE(east->links().empty());
    EXPECT_TRUE(west->links().empty());
    // Each connector folds towards the end that stays; removing that end too still clears it away.
    east->OnRemoved(false);
    Step(0.3f);
    Step(0.3f);
    Engine::Lifecycle::FlushDestroys();
    for (const auto& connector : connectors) {
        EXPECT_EQ(connector.get(), nullptr);
    }
}

TEST_F(SkyLinkManagerTest, ABuildingBeingRemovedIsNoNeighbour) {
    City::Building* going = At({0.f, 0.f, 0.f});
    going->OnRemoved(false);
    City::Building* fresh = At({1.f, 0.f, 0.f});
    manager->CreateLinksFor(*fresh, false);
    EXPECT_TRUE(manager->links().empty());
}

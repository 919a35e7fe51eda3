/*
 * Follows buildings through set-up, placement, moves, height changes, removal and disposal, and
 * checks their links to each other. Recording children write what they are told into the fixture's
 * log, and the fake world lists the link refreshes and updates asked of it, so the tests compare
 * ordered strings from those two lists. Most tests let the world spawn the building; the failing
 * set-up test calls Init itself to see the exception.
 */
#include <gtest/gtest.h>

#include "Ostrane.Kavi7/city/Building.h"
#include "Ostrane.Kavi7/city/BuildingRecord.h"
#include "Ostrane.Kavi7/city/SkyLink.h"
#include "engine/core/Debug.h"
#include "engine/core/Exceptions.h"
#include "engine/scene/Lifecycle.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/TweenManager.h"
#include "tests/Ostrane.Kavi7/fakes/FakeCityWorld.h"
#include "tests/Ostrane.Kavi7/fakes/RecordingChildren.h"

using namespace Ostrane::Kavi7;
using City::Building;
using Fakes::RecordingBuildingChild;

namespace {

class BuildingTest : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::Lifecycle::ResetAll();
        Engine::TweenManager::Clear();
        // The children share this one static pointer, so it has to be set before a test spawns a
        // building.
        RecordingBuildingChild::log = &log;
    }
    void TearDown() override {
        // The log dies with the fixture, so the static pointer must not outlive it.
        RecordingBuildingChild::log = nullptr;
        Engine::TweenManager::Clear();
        Engine::Lifecycle::ResetAll();
    }

    std::shared_ptr<City::BuildingRecord> NewRecord() {
        return std::make_shared<City::BuildingRecord>(Engine::Vector3{2.f, 0.f, 3.f}, Engine::Quaternion::identity,
                                                      Fakes::FakeCityWorld::SelectorFor({"a"}), "style");
    }

    // Root with a child on itself, a child object with a child, and an inactive object with a child.
    Engine::Prefab Root(bool throwInSecond = false) {
        return Engine::Prefab("BuildingRoot", [throwInSecond](Engine::GameObject& root) {
            root.AddComponent<RecordingBuildingChild>()->label = "root";
            Engine::GameObject* active = Engine::GameObject::Create("active", &root.transform());
            // Only the second child can throw, so the root's own child has already been set up
            // when the failure comes.
            active->AddComponent<RecordingBuildingChild>()->throwOnSetup = throwInSecond;
            Engine::GameObject* hidden = Engine::GameObject::Create("hidden", &root.transform());
            hidden->AddComponent<RecordingBuildingChild>();
            hidden->SetActive(false);
        });
    }

    std::vector<std::string> log;
    Fakes::FakeCityWorld world;
};

} // namespace

TEST_F(BuildingTest, TellsItsActiveChildrenInHierarchyOrderThroughItsLife) {
    auto record = NewRecord();
    // The last argument asks for an instant placement, which the children's entries repeat. The
    // hidden object's child appears nowhere in the expected log.
    Building* building = world.SpawnBuilding(Root(), record, true);
    EXPECT_EQ(building->gameObject().name(), std::string(Building::NamePrefix) + record->id.ToString());
    EXPECT_EQ(building->record(), record);
    EXPECT_EQ(building->world(), &world);
    building->OnRemoved(true);
    EXPECT_TRUE(building->removed());
    EXPECT_EQ(log,
              (std::vector<std::string>{"root setup", "active setup", "root placed instant", "active placed instant",
                                        "root removed instant", "active removed instant"}));
}

TEST_F(BuildingTest, MovesAndHeightChangesRefreshTheLinksUntilDisposed) {
    Building* building = world.SpawnBuilding(Root(), NewRecord());
    const std::string name = building->gameObject().name();
    building->Moved.Invoke();
    // The third argument chooses between the instant update and the plain one; the two numbers do
    // not show up in the recorded calls.
    building->HeightChanged.Invoke(0.5f, 3.f, true);
    building->HeightChanged.Invoke(0.5f, 3.f, false);
    EXPECT_EQ(world.calls,
              (std::vector<std::string>{"refresh " + name, "update " + name + " instant", "update " + name}));
    world.calls.clear();
    // The raw pointer is used once more after Dispose, which relies on the object living until
    // FlushDestroys. The handle shows when it is really gone.
    Engine::Ref<Building> handle(building);
    building->Dispose();
    building->Moved.Invoke();
    EXPECT_TRUE(world.calls.empty());
    Engine::Lifecycle::FlushDestroys();
    EXPECT_EQ(handle.get(), nullptr);
}

TEST_F(BuildingTest, AFailingChildSetUpReachesTheCallerBeforeAnyHandlerIsAttached) {
    // The prefab's root carries no Building yet, as the assertion confirms, so the test adds one
    // and decides itself when Init runs.
    Engine::GameObject* object = world.container.InstantiatePrefab(Root(true));
    auto* building = object->GetComponent<Building>();
    ASSERT_EQ(building, nullptr);
    building = object->AddComponent<Building>();
    EXPECT_THROW(building->Init(NewRecord(), world, world.container), std::runtime_error);
    // Had Init attached its handlers before setting up the children, this would record a refresh.
    building->Moved.Invoke();
    EXPECT_TRUE(world.calls.empty());
    EXPECT_THROW(building->Init(nullptr, world, world.container), Engine::ArgumentNullException);
}

TEST_F(BuildingTest, RemovalKillsItsTweensWithoutCompletingThem) {
    Building* building = world.SpawnBuilding(Root(), NewRecord());
    Engine::GameObject* other = Engine::GameObject::Create("other");
    int completed = 0;
    // The first tween belongs to the building by its target and the second only by its id, as it
    // moves another object. The third moves that same object with neither mark, so it has to
    // survive.
    Engine::DOMove(building->transform(), {0, 5, 0}, 1.f).SetTarget(building).OnComplete([&] { ++completed; });
    Engine::DOMove(other->transform(), {0, 5, 0}, 1.f).SetId(building).OnComplete([&] { ++completed; });
    Engine::Tween unrelated = Engine::DOMove(other->transform(), {1, 0, 0}, 1.f);
    building->OnRemoved(false);
    EXPECT_EQ(completed, 0);
    EXPECT_EQ(Engine::TweenManager::TotalActiveTweens(), 1);
    EXPECT_TRUE(unrelated.IsActive());
}

TEST_F(BuildingTest, PlacingWithoutARecordWarnsAndStillTellsTheChildren) {
    Building* building = world.SpawnBuilding(Root(), NewRecord());
    // Spawning has already logged entries of its own, which would hide those of the placement
    // below.
    log.clear();
    building->SetRecord(nullptr);
    Engine::LogCapture capture;
    building->OnPlaced(false);
    EXPECT_TRUE(capture.Contains(Engine::LogType::Warning, "has no record"));
    EXPECT_EQ(log, (std::vector<std::string>{"root placed", "active placed"}));
}

TEST_F(BuildingTest, IsLinkedToEitherEndOfItsLinks) {
    Building* a = world.SpawnBuilding(Root(), NewRecord());
    Building* b = world.SpawnBuilding(Root(), NewRecord());
    Building* c = world.SpawnBuilding(Root(), NewRecord());
    // The link names b first and a second, and both lists hold it, so the checks cover a building
    // at either end. The list of c stays empty.
    City::SkyLink link(*b, *a);
    a->links().push_back(&link);
    b->links().push_back(&link);
    EXPECT_TRUE(a->IsLinkedTo(*b));
    EXPECT_TRUE(b->IsLinkedTo(*a));
    EXPECT_FALSE(a->IsLinkedTo(*c));
    EXPECT_FALSE(c->IsLinkedTo(*a));
    EXPECT_EQ(a->GetGroundPosition(), (Engine::Vector3{2.f, 0.f, 3.f}));
}

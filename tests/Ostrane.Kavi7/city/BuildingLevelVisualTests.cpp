/*
 * Follows a building's model through its life: picked by height at spawn, swapped when the height
 * reaches another model's range, and destroyed on removal. The tests drive HeightController and
 * then read BuildingLevelVisual, the fake world's indicator positions and the parts placed on the
 * building. Destruction is deferred, so Lifecycle::FlushDestroys has to run before a test can tell
 * whether an old model is gone.
 */
#include <gtest/gtest.h>

#include "Ostrane.Kavi7/app/GameExceptions.h"
#include "Ostrane.Kavi7/city/AttachSocket.h"
#include "Ostrane.Kavi7/city/BuildingLevelVisual.h"
#include "Ostrane.Kavi7/city/BuildingPart.h"
#include "Ostrane.Kavi7/city/ItemDefinition.h"
#include "engine/core/Debug.h"
#include "tests/Ostrane.Kavi7/fakes/BuildingRig.h"

using namespace Ostrane::Kavi7;
using City::BuildingLevelVisual;
using City::HeightController;

namespace {

class BuildingLevelVisualTest : public Fakes::BuildingRig {
protected:
    void SetUp() override {
        BuildingRig::SetUp();
        // The numbers are the model heights the tests count on: 2 shows low, 6 up to below 10
        // shows mid, 10 shows high. The trailing false makes bare a model without details.
        RegisterModels({{"low", 2.f}, {"mid", 6.f}, {"high", 10.f}, {"bare", 8.f, {}, false}});
        Fakes::FakeCityWorld::RegisterPrefab("Parts/lamp",
                                             [](Engine::GameObject& root) { root.AddComponent<City::AttachSocket>(); });
    }

    // Builds the record without spawning the part. The building's id as parent is what ties the
    // lamp to it, so the building must already have its record.
    std::shared_ptr<City::PlacedItemRecord> LampOn(const City::Building& building) {
        auto lamp = std::make_shared<City::ItemDefinition>();
        lamp->identifier = "lamp";
        lamp->prefabPath = "Parts/lamp";
        return std::make_shared<City::PlacedItemRecord>(Engine::Vector3{}, Engine::Quaternion::identity, lamp,
                                                        Engine::Guid::NewGuid(), building.record()->id);
    }
};

} // namespace

TEST_F(BuildingLevelVisualTest, ShowsTheModelForTheLevelSunkSoItsTopSitsAtTheHeight) {
    City::Building* building = Spawn(NewRecord({"low", "mid", "high"}, {3.f, 0.f, 4.f}));
    auto& visual = Get<BuildingLevelVisual>(*building);
    ASSERT_NE(visual.modelInstance(), nullptr);
    EXPECT_EQ(visual.modelId(), "Buildings/low");
    EXPECT_EQ(visual.modelInstance()->transform().parent(), &building->transform());
    // The unit collision cube is one high, so the building sits one below its height of 2.
    EXPECT_EQ(building->transform().position(), (Engine::Vector3{3.f, 1.f, 4.f}));
    // Collisions go through the helper's shared cube, and the model's own mesh collider is
    // expected to be off.
    EXPECT_EQ(Get<City::MeshBoundsHelper>(*building).meshCollider()->sharedMesh(),
              Engine::Primitives::Shared(Engine::PrimitiveType::Cube));
    EXPECT_FALSE(visual.modelInstance()->GetComponent<Engine::MeshCollider>()->enabled());
}

TEST_F(BuildingLevelVisualTest, ALevelThatPicksAnotherModelSwapsIt) {
    City::Building* building = Spawn(NewRecord({"low", "mid", "high"}, {3.f, 0.f, 4.f}));
    auto& visual = Get<BuildingLevelVisual>(*building);
    int changes = 0;
    visual.modelChanged.Add([&](City::PartModelDetails&, bool) { ++changes; });
    // The reference reads as null once its object is destroyed, so it can be asked about the old
    // model after the flush, where a raw pointer would dangle.
    Engine::Ref<Engine::GameObject> old(visual.modelInstance());

    Get<HeightController>(*building).SetValue(6.5f, true);
    EXPECT_EQ(visual.modelId(), "Buildings/mid");
    EXPECT_EQ(changes, 1);
    // The effect plays at the record's ground position with y 0, although the building itself now
    // stands at 6.5 - 1 = 5.5.
    EXPECT_EQ(world.indicatorPositions, (std::vector<Engine::Vector3>{{3.f, 0.f, 4.f}}));
    ASSERT_NE(old.get(), nullptr);
    EXPECT_EQ(old->transform().parent(), nullptr); // detached to play out, then gone
    Engine::Lifecycle::FlushDestroys();
    EXPECT_EQ(old.get(), nullptr);

    Engine::Ref<Engine::GameObject> mid(visual.modelInstance());
    // 7 still falls in mid's range, so the instance stays, no change is reported and just the
    // position moves, to 7 - 1 = 6.
    Get<HeightController>(*building).SetValue(7.f, true);
    EXPECT_EQ(visual.modelInstance(), mid.get());
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(building->transform().position().y, 6.f);
}

TEST_F(BuildingLevelVisualTest, WithoutTheSwapEffectTheOldModelSimplyGoes) {
    auto record = NewRecord({"low", "high"});
    record->swapEffect = false;
    City::Building* building = Spawn(record);
    Engine::Ref<Engine::GameObject> old(Get<BuildingLevelVisual>(*building).modelInstance());
    Get<HeightController>(*building).SetValue(10.f, true);
    EXPECT_TRUE(world.indicatorPositions.empty());
    // With no effect to play out, the old model is not detached; it stays a child of the building
    // until the pending destroys are flushed.
    EXPECT_EQ(old->transform().parent(), &building->transform());
    Engine::Lifecycle::FlushDestroys();
    EXPECT_EQ(old.get(), nullptr);
}

TEST_F(BuildingLevelVisualTest, AModelWithoutPrefabFailsBeforeTheOldModelGoes) {
    // No prefab is registered for ghost, so reaching its height makes the swap throw, and the
    // exception passes through SetValue to the caller.
    City::Building* building = Spawn(NewRecord({"low", "ghost", "high"}));
    auto& visual = Get<BuildingLevelVisual>(*building);
    Engine::Ref<Engine::GameObject> old(visual.modelInstance());
    EXPECT_THROW(Get<HeightController>(*building).SetValue(6.f, true), App::ObjectException);
    // A destroy queued before the throw would take effect here, so flushing before the checks
    // shows that the old model was left alone.
    Engine::Lifecycle::FlushDestroys();
    EXPECT_EQ(visual.modelInstance(), old.get());
    EXPECT_EQ(visual.modelId(), "Buildings/low");
    EXPECT_EQ(old->transform().parent(), &building->transform());
}

TEST_F(BuildingLevelVisualTest, AModelWithoutDetailsStaysWithAnError) {
    // The error is logged while the building spawns, so the capture has to exist first.
    Engine::LogCapture capture;
    City::Building* building = Spawn(NewRecord({"bare"}));
    auto& visual = Get<BuildingLevelVisual>(*building);
    EXPECT_TRUE(capture.Contains(Engine::LogType::Error, "has no model details"));
    ASSERT_NE(visual.modelInstance(), nullptr);
    EXPECT_EQ(visual.details(), nullptr);
}

TEST_F(BuildingLevelVisualTest, PartsShowOnlyOnTheModelTheyWerePlacedOn) {
    City::Building* building = Spawn(NewRecord({"low", "mid", "high"}));
    auto& height = Get<HeightController>(*building);
    auto record = LampOn(*building);
    City::BuildingPart* part = world.SpawnPart(record, false);
    // Placing the part writes the choice into its record, as the name of the model shown at that
    // moment.
    const Engine::Value* stored = record->choices.Find(City::BuildingPart::LevelChoiceKey());
    ASSERT_NE(stored, nullptr);
    const std::string choice = stored->AsString();
    EXPECT_EQ(choice, Get<BuildingLevelVisual>(*building).modelInstance()->name());
    EXPECT_TRUE(part->gameObject().activeSelf());

    height.SetValue(6.f, true);
    EXPECT_FALSE(part->gameObject().activeSelf());
    // The stored choice is a name and not a pointer, so the lamp matches low again although the
    // first low model was swapped out in between.
    height.SetValue(2.f, true);
    EXPECT_TRUE(part->gameObject().activeSelf());

    // A restored part keeps the model it was placed on, whatever the building shows now.
    height.SetValue(10.f, true);
    part->OnRemoved(false);
    City::BuildingPart* restored = world.SpawnPart(record, true);
    EXPECT_EQ(record->choices.Find(City::BuildingPart::LevelChoiceKey())->AsString(), choice);
    // At height 10 the building shows high, which does not match the stored low, so the part comes
    // back hidden.
    EXPECT_FALSE(restored->gameObject().activeSelf());
}

TEST_F(BuildingLevelVisualTest, RemovalDemolishesTheModel) {
    City::Building* building = Spawn(NewRecord({"low"}));
    Engine::Ref<Engine::GameObject> model(Get<BuildingLevelVisual>(*building).modelInstance());
    building->OnRemoved(false);
    // Removal queues the model's destruction, and the reference clears once the queue is flushed.
    Engine::Lifecycle::FlushDestroys();
    EXPECT_EQ(model.get(), nullptr);
}

/*
 * Checks when a module slot on a building's model offers its item, and what taking or skipping the
 * offer leaves behind. Spawning a building instantiates its model, whose slot then either offers
 * the item through the fake world or stays quiet. The result is read from the world's recorded
 * calls, the building record's choices and offerPending flag, and the unlock tracker's
 * notification queue.
 */
#include <gtest/gtest.h>

#include "Ostrane.Kavi7/app/UnlockTracker.h"
#include "Ostrane.Kavi7/city/BuildingModuleSlot.h"
#include "Ostrane.Kavi7/city/BuildingPart.h"
#include "engine/core/Debug.h"
#include "tests/Ostrane.Kavi7/fakes/BuildingRig.h"
#include "tests/Ostrane.Kavi7/fakes/UnlockContent.h"

using namespace Ostrane::Kavi7;
using City::BuildingModuleSlot;

namespace {

class BuildingModuleSlotTest : public Fakes::BuildingRig {
protected:
    void SetUp() override {
        BuildingRig::SetUp();
        Fakes::LoadUnlockContent(content, world);
        // Both models get a slot on a child called roof with the same item, so they share the
        // choice key roof0crane and a slot done on one counts as done on the other.
        for (auto [name, top] : {std::pair{"slotted", 2.f}, {"slotted_high", 6.f}}) {
            Fakes::FakeCityWorld::RegisterPrefab(
                std::string("Buildings/") + name, [top, this](Engine::GameObject& root) {
                    auto* details = root.AddComponent<City::PartModelDetails>();
                    City::PartModelDetails::Settings settings;
                    settings.topOffset = {0.f, top, 0.f};
                    Engine::GameObject* slotObject = Engine::GameObject::Create("roof", &root.transform());
                    slotObject->transform().SetLocalPosition({0.f, 0.5f, 0.f});
                    auto* slot = slotObject->AddComponent<BuildingModuleSlot>();
                    // Runs when the model is instantiated and reads the fixture's itemId then, so
                    // a test can change the item for buildings it spawns later.
                    slot->SetItemId(itemId);
                    settings.moduleSlots.emplace_back(slot);
                    details->SetSettings(settings);
                });
        }
    }

    // The slot belongs to the current model instance. Ask again after a height change that swaps
    // the model, since the earlier reference may point into a model about to be destroyed.
    BuildingModuleSlot& Slot(const City::Building& building) {
        return *Get<City::BuildingLevelVisual>(building).modelInstance()->GetComponentInChildren<BuildingModuleSlot>();
    }
    App::UnlockTracker& Tracker() { return *world.catalog().unlockTracker(); }
    // The world calls that were offers (height changes also reach the world, for the links).
    std::vector<std::string> Offers() const {
        std::vector<std::string> offers;
        for (const std::string& call : world.calls) {
            // Searching backwards from position 0 can match just at the start, which makes this a
            // prefix test.
            if (call.rfind("offer", 0) == 0) {
                offers.push_back(call);
            }
        }
        return offers;
    }

    Fakes::ContentFixture content{"building-module-slots"};
    std::string itemId = "crane";
};

} // namespace

TEST_F(BuildingModuleSlotTest, ALockedItemIsOfferedOnceAndHoldsTheBuildingUp) {
    City::Building* building = Spawn(NewRecord({"slotted", "slotted_high"}));
    auto& slot = Slot(*building);
    EXPECT_EQ(Offers(), (std::vector<std::string>{"offer item crane from roof"}));
    EXPECT_TRUE(building->record()->offerPending);
    EXPECT_EQ(slot.GetChoiceKey(), "roof0crane");
    EXPECT_EQ(slot.GetModelValue(), 5.f);
    EXPECT_EQ(slot.spawned().size(), 1u);

    // The offer locked the building's minimum at its height then.
    auto& height = Get<City::HeightController>(*building);
    // The height may still rise to 6 with the offer pending, but the call to go back to 2 leaves 6
    // in the record.
    height.SetValue(6.f, true);
    height.SetValue(2.f, true);
    EXPECT_EQ(building->record()->heightValue, 6.f);

    // Taking the offer spawns the item on the building and marks the slot done for every later model.
    City::BuildingPart* part = Slot(*building).Place();
    ASSERT_NE(part, nullptr);
    EXPECT_TRUE(part->record()->fromModuleSlot);
    EXPECT_EQ(part->record()->parentId, building->record()->id);
    EXPECT_EQ(part->record()->definition->identifier, "crane");
    EXPECT_FALSE(building->record()->offerPending);
    EXPECT_EQ(building->record()->choices.Find(Engine::Value("roof0crane"))->AsBool(), true);
    // Drops the first offers from the list, so that the check below sees just what the next height
    // change causes.
    world.calls.clear();
    height.SetValue(2.f, true);
    EXPECT_TRUE(Offers().empty());
}

TEST_F(BuildingModuleSlotTest, NoOfferForAnUnlockedItemARestoredBuildingOrAnUnknownItem) {
    // Queued so the test can see afterwards that a building which makes no offer leaves the
    // notification in place.
    Tracker().EnqueueNotification();
    Tracker().UnlockItem("crane");
    City::Building* unlocked = Spawn(NewRecord({"slotted"}));
    EXPECT_TRUE(Offers().empty());
    EXPECT_FALSE(unlocked->record()->offerPending);
    App::PendingUnlockOffer left;
    EXPECT_TRUE(Tracker().TryDequeueNotification(left));

    auto restored = NewRecord({"slotted"});
    // A restored building has its slot marked as done at spawn, which keeps a loaded city from
    // offering the item again.
    restored->restored = true;
    Spawn(restored);
    EXPECT_EQ(restored->choices.Find(Engine::Value("roof0crane"))->AsBool(), true);

    itemId = "nothing";
    Engine::LogCapture capture;
    City::Building* unknown = Spawn(NewRecord({"slotted"}));
    EXPECT_TRUE(capture.Contains(Engine::LogType::Error, "module slot could not be set up"));
    EXPECT_TRUE(Offers().empty());
    // The slot exists but its set-up failed, so placing from it throws and creates no part.
    EXPECT_THROW(Slot(*unknown).Place(), Engine::InvalidOperationException);
}

TEST_F(BuildingModuleSlotTest, APendingNotificationIsTakenWhenTheBuildingOffers) {
    Tracker().EnqueueNotification();
    Spawn(NewRecord({"slotted"}));
    App::PendingUnlockOffer left;
    // One notification was queued and the one offer used it up, so nothing is left to dequeue.
    EXPECT_FALSE(Tracker().TryDequeueNotification(left));
}

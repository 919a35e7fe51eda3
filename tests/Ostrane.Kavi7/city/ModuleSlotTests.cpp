/*
 * Checks when a ModuleSlot offers its item and what placing that offer produces. Setup receives
 * the cell, a cell value and the world, and is where the offer is made or withheld; the fake world
 * writes accepted offers to its call list. The queue of notifications in the unlock tracker is one
 * of the gates, so tests fill it before calling Setup. Getters and Place are used after Setup,
 * since their results depend on whether an offer stands.
 */
#include <gtest/gtest.h>

#include "Ostrane.Kavi7/app/UnlockTracker.h"
#include "Ostrane.Kavi7/city/Building.h"
#include "Ostrane.Kavi7/city/BuildingPart.h"
#include "Ostrane.Kavi7/city/ModuleSlot.h"
#include "engine/core/Debug.h"
#include "engine/physics/BoxCollider.h"
#include "engine/scene/Destroy.h"
#include "engine/scene/Lifecycle.h"
#include "tests/Ostrane.Kavi7/fakes/UnlockContent.h"
#include "tests/engine/support/ExpectNear.h"

using namespace Ostrane::Kavi7;
using City::ModuleOfferKind;
using City::ModuleSlot;

namespace {

// Content is loaded into the world before a test runs, because Tracker dereferences the catalog's
// unlock tracker unchecked.
class ModuleSlotTest : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::Lifecycle::ResetAll();
        Fakes::LoadUnlockContent(content, world);
        cell = Engine::GameObject::Create("cell")->AddComponent<Engine::BoxCollider>();
    }
    void TearDown() override { Engine::Lifecycle::ResetAll(); }

    ModuleSlot& NewSlot(ModuleSlot::Settings settings) {
        auto* slot = Engine::GameObject::Create("slot")->AddComponent<ModuleSlot>();
        slot->transform().SetPosition({4.f, 0.f, 4.f});
        slot->SetSettings(std::move(settings));
        return *slot;
    }

    // Radius 0 is for tests that have no building near the slot; the gate test passes 1.
    static ModuleSlot::Settings Crane(float blockRadius = 0.f) {
        ModuleSlot::Settings settings;
        settings.itemId = "crane";
        settings.blockRadius = blockRadius;
        return settings;
    }

    App::UnlockTracker& Tracker() { return *world.catalog().unlockTracker(); }

    City::Building* BuildingAt(Engine::Vector3 position) {
        auto record = std::make_shared<City::BuildingRecord>(position, Engine::Quaternion::identity,
                                                             Fakes::FakeCityWorld::SelectorFor({"a"}), "style");
        return world.SpawnBuilding(buildingRoot, record);
    }

    Fakes::ContentFixture content{"cell-module-slots"};
    Fakes::FakeCityWorld world;
    Engine::Component* cell = nullptr;
    Engine::Prefab buildingRoot{"BuildingRoot", [](Engine::GameObject& object) {
                                    object.AddComponent<City::Building>();
                                    object.AddComponent<Engine::BoxCollider>();
                                }};
};

} // namespace

TEST_F(ModuleSlotTest, OffersOnlyWhenEveryGateOpens) {
    struct Case {
        const char* name;
        bool unlocked;
        float cellValue;
        bool blocked, blockerRemoved, notification;
        // Whether the queued notification is used up. A closed gate must leave it for another
        // slot.
        bool offered, notificationTaken;
    };
    const Case cases[] = {
        {"all open", false, 0.5f, false, false, true, true, true},
        {"at the least level", false, 0.1f, false, false, true, true, true},
        {"just below it", false, 0.099f, false, false, true, false, false},
        {"a building on the slot", false, 0.5f, true, false, true, false, false},
        {"a building being removed", false, 0.5f, true, true, true, true, true},
        {"no notification", false, 0.5f, false, false, false, false, false},
        {"already unlocked", true, 0.5f, false, false, true, false, false}, // last: unlocks stay
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        world.calls.clear();
        // The tracker is shared by the cases, so each starts from an empty queue and adds at most
        // one notification itself.
        App::PendingUnlockOffer drained;
        while (Tracker().TryDequeueNotification(drained)) {
        }
        if (c.notification) {
            Tracker().EnqueueNotification();
        }
        if (c.unlocked) {
            Tracker().UnlockItem("crane");
        }
        // Half a unit from the slot at x = 4, well inside the block radius of 1.
        City::Building* blocker = c.blocked ? BuildingAt({4.5f, 0.f, 4.f}) : nullptr;
        if (blocker != nullptr && c.blockerRemoved) {
            // The object is still in the scene at this point, but a building on its way out must
            // not block.
            blocker->OnRemoved(false);
        }
        ModuleSlot& slot = NewSlot(Crane(1.f));
        slot.Setup(*cell, c.cellValue, world);
        EXPECT_EQ(!world.calls.empty(), c.offered);
        App::PendingUnlockOffer left;
        // Dequeuing succeeds if one was left. In "just below it" one is left, so both sides are
        // false; in "no notification" there was none to leave, so both are true.
        EXPECT_EQ(!Tracker().TryDequeueNotification(left), c.notificationTaken || !c.notification);
        if (blocker != nullptr) {
            // Destroyed at once: a deferred destroy would leave the building standing on the slot
            // in the next case.
            Engine::DestroyImmediate(&blocker->gameObject());
        }
    }
}

TEST_F(ModuleSlotTest, AVariantOfferAnnouncesBothAndItsPartCarriesTheVariant) {
    Tracker().EnqueueNotification();
    ModuleSlot::Settings settings = Crane();
    settings.kind = ModuleOfferKind::Variant;
    settings.variantId = "crane_red";
    ModuleSlot& slot = NewSlot(settings);
    slot.Setup(*cell, 1.f, world);
    EXPECT_EQ(world.calls,
              (std::vector<std::string>{"offer item crane from slot", "offer variant crane_red from slot"}));
    // The slot itself stands at (4, 0, 4), so with an offer standing the position is not simply
    // that of its transform.
    Engine::Tests::ExpectNear(slot.GetPosition(), {5.f, 0.f, 4.f});
    EXPECT_EQ(slot.GetRotation(), Engine::Quaternion::Euler(0.f, 90.f, 0.f));
    EXPECT_EQ(slot.GetModelValue(), 5.f);

    City::BuildingPart* part = slot.Place();
    ASSERT_NE(part, nullptr);
    EXPECT_TRUE(part->record()->fromModuleSlot);
    // The variant travels in the record, so a part rebuilt from it can find the variant again.
    EXPECT_EQ(part->record()->childVariant, "crane_red");
    EXPECT_TRUE(part->IsTopLevel());
    EXPECT_EQ(slot.spawned().size(), 1u);
    EXPECT_EQ(slot.GetTargetObject(), &slot.gameObject());
    // Placing alone keeps the slot as the target; marking it used withdraws it.
    slot.MarkUsed();
    EXPECT_EQ(slot.GetTargetObject(), nullptr);
}

TEST_F(ModuleSlotTest, ABadKindIsLoggedAndNothingIsOffered) {
    // Queued so that a missing notification cannot be the reason why nothing is offered.
    Tracker().EnqueueNotification();
    ModuleSlot::Settings settings = Crane();
    settings.kind = static_cast<ModuleOfferKind>(7);
    ModuleSlot& slot = NewSlot(settings);
    Engine::LogCapture capture;
    slot.Setup(*cell, 1.f, world);
    EXPECT_TRUE(capture.Contains(Engine::LogType::Error, "only 0 (item) and 1 (variant)"));
    EXPECT_TRUE(world.calls.empty());
    // With no valid offer there is nothing to place, and Place throws instead of returning null.
    EXPECT_THROW(slot.Place(), Engine::InvalidOperationException);
    // Without an offer the getters still answer: -1 as the model value and the slot's own
    // position.
    EXPECT_EQ(slot.GetModelValue(), -1.f);
    EXPECT_EQ(slot.GetPosition(), slot.transform().position());
}

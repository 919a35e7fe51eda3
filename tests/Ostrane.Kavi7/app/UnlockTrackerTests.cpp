/*
 * Follows item and variant unlocks through the tracker, from a fresh profile to saving, restoring
 * and damaged data. A tracker takes a list of item definitions and a save service, registers with
 * the profile, and writes lock state and list positions back into the shared definitions. Tests
 * that look at those fields therefore keep their own copy of the list. The fake profile holds the
 * saved state, which lets a second tracker on the same service pick up what the first one left.
 */
#include <gtest/gtest.h>

#include "Ostrane.Kavi7/app/UnlockTracker.h"
#include "engine/core/Exceptions.h"
#include "tests/Ostrane.Kavi7/fakes/FakeServices.h"

using namespace Ostrane::Kavi7;

namespace {

// Builds new definitions on every call, so unlocks in one tracker cannot leak into another. Free
// and gated items alternate, which makes a wrong order or index in the available list visible.
std::vector<std::shared_ptr<City::ItemDefinition>> Items() {
    std::vector<std::shared_ptr<City::ItemDefinition>> items;
    for (const auto& [id, gated] : std::vector<std::pair<std::string, bool>>{
             {"bench", false}, {"fountain", true}, {"lamp", false}, {"statue", true}}) {
        auto item = std::make_shared<City::ItemDefinition>();
        item->identifier = id;
        item->requiresUnlock = gated;
        item->ResetLock();
        items.push_back(item);
    }
    return items;
}

// Keeps the order of the list, so comparing the result also checks the sorting.
std::vector<std::string> Ids(const std::vector<std::shared_ptr<City::ItemDefinition>>& items) {
    std::vector<std::string> ids;
    for (const auto& item : items) {
        ids.push_back(item->identifier);
    }
    return ids;
}

} // namespace

TEST(UnlockTracker, AFreshProfileOffersTheFreeItems) {
    Fakes::FakeSaveService save;
    const auto items = Items();
    App::UnlockTracker tracker(items, save);
    EXPECT_EQ(Ids(tracker.AvailableItems()), (std::vector<std::string>{"bench", "lamp"}));
    // The index counts available items only: the lamp is third in the catalogue but second on
    // offer, hence 1.
    EXPECT_EQ(items[2]->listIndex, 1);
    EXPECT_TRUE(items[1]->locked);
    EXPECT_EQ(save.profile.registered.size(), 1u);
}

TEST(UnlockTracker, UnlockingMakesAnItemAvailableAtOnceAndFiresOnce) {
    Fakes::FakeSaveService save;
    const auto items = Items();
    App::UnlockTracker tracker(items, save);
    std::vector<std::string> fired;
    // Set after construction, so whatever the constructor does is not recorded.
    tracker.ItemUnlocked = [&](const City::ItemDefinition& item) { fired.push_back(item.identifier); };
    tracker.UnlockItem("statue");
    EXPECT_EQ(fired, (std::vector<std::string>{"statue"}));
    EXPECT_EQ(Ids(tracker.AvailableItems()), (std::vector<std::string>{"bench", "lamp", "statue"}));
    EXPECT_FALSE(items[3]->locked);
    // Unlocking updates the index too: the statue comes after bench and lamp, which hold 0 and 1.
    EXPECT_EQ(items[3]->listIndex, 2);
    EXPECT_EQ(items[3]->SortKey(), items[3]->sortValue);
    EXPECT_TRUE(tracker.IsItemUnlocked("statue"));
    EXPECT_FALSE(tracker.IsItemUnlocked("fountain"));
}

TEST(UnlockTracker, AnUnknownIdIsAnErrorThatChangesNothing) {
    Fakes::FakeSaveService save;
    App::UnlockTracker tracker(Items(), save);
    int fired = 0;
    tracker.ItemUnlocked = [&](const City::ItemDefinition&) { ++fired; };
    EXPECT_THROW(tracker.UnlockItem("spaceship"), Engine::KeyNotFoundException);
    EXPECT_FALSE(tracker.IsItemUnlocked("spaceship"));
    EXPECT_EQ(fired, 0);
    // Writes the tracker's state into the profile's data, where it can be inspected. The saved
    // item set is empty although bench and lamp are on offer, so free items are not stored as
    // unlocks.
    save.profile.Save();
    EXPECT_TRUE(save.profile.data.At(App::UnlockTracker::SaveKey)
                    .AsDictionary()
                    .At(App::UnlockTracker::ItemsKey)
                    .AsStringSet()
                    .empty());
}

TEST(UnlockTracker, UnlockAllStaysAfterTheFlagIsCleared) {
    Fakes::FakeSaveService save;
    App::UnlockTracker tracker(Items(), save);
    int fired = 0;
    tracker.ItemUnlocked = [&](const City::ItemDefinition&) { ++fired; };
    tracker.SetUnlockAll(true);
    // While the flag is set, the answer is yes even for ids that are in no list.
    EXPECT_TRUE(tracker.IsItemUnlocked("anything at all"));
    EXPECT_TRUE(tracker.IsVariantUnlocked("any variant"));
    tracker.SetUnlockAll(false);
    EXPECT_FALSE(tracker.IsItemUnlocked("anything at all"));
    // Eight calls for four items over the set and the clear together, so a handler has to cope
    // with hearing of the same item again.
    EXPECT_EQ(fired, 8);
    // The real items were recorded as unlocked one by one, free ones included, so they outlast the
    // flag. The made-up id was not.
    for (const char* id : {"bench", "fountain", "lamp", "statue"}) {
        EXPECT_TRUE(tracker.IsItemUnlocked(id)) << id;
    }
    EXPECT_EQ(tracker.AvailableItems().size(), 4u);
}

TEST(UnlockTracker, AtMostOneOfferIsPending) {
    Fakes::FakeSaveService save;
    App::UnlockTracker tracker(Items(), save);
    App::PendingUnlockOffer offer;
    EXPECT_FALSE(tracker.TryDequeueNotification(offer));
    EXPECT_TRUE(tracker.EnqueueNotification());
    // Refused while the first offer waits. Taking that offer out frees the place, and the last
    // call succeeds again.
    EXPECT_FALSE(tracker.EnqueueNotification());
    EXPECT_TRUE(tracker.TryDequeueNotification(offer));
    EXPECT_FALSE(tracker.TryDequeueNotification(offer));
    EXPECT_TRUE(tracker.EnqueueNotification());
}

TEST(UnlockTracker, UnlocksSurviveTheProfileAndCaptureIsACopy) {
    Fakes::FakeSaveService save;
    {
        // The inner scope ends this tracker's life before the second one is built, and its
        // destructor takes it off the profile.
        App::UnlockTracker tracker(Items(), save);
        tracker.UnlockItem("fountain");
        tracker.UnlockVariant("tower_blue");
        // Saved before the red variant is unlocked, so red must be absent after the restore.
        save.profile.Save();
        const Engine::Value captured = tracker.CaptureState();
        tracker.UnlockVariant("tower_red");
        // Still one entry although a second variant was unlocked after the capture: the captured
        // set is not tied to the live one.
        EXPECT_EQ(captured.AsDictionary().At(App::UnlockTracker::VariantsKey).AsStringSet().size(), 1u);
    }
    EXPECT_TRUE(save.profile.registered.empty());
    const auto items = Items();
    // The restore happens during construction, because the profile already holds data for this
    // key.
    App::UnlockTracker restored(items, save);
    EXPECT_EQ(save.profile.restores, 1);
    EXPECT_TRUE(restored.IsItemUnlocked("fountain"));
    EXPECT_TRUE(restored.IsVariantUnlocked("tower_blue"));
    EXPECT_FALSE(restored.IsVariantUnlocked("tower_red"));
    // The fountain sits between the others, so the list follows the catalogue and not the order of
    // unlocking.
    EXPECT_EQ(Ids(restored.AvailableItems()), (std::vector<std::string>{"bench", "fountain", "lamp"}));
}

TEST(UnlockTracker, MissingOrDamagedEntriesRestoreAsEmptySets) {
    Engine::ValueDictionary noVariants;
    noVariants.Set(App::UnlockTracker::ItemsKey, Engine::StringSet{"statue"});
    Engine::ValueDictionary nullItems;
    nullItems.Set(App::UnlockTracker::ItemsKey, Engine::Value());
    nullItems.Set(App::UnlockTracker::VariantsKey, Engine::Value(42));
    struct Case {
        const char* name;
        Engine::Value state;
        bool statueUnlocked;
    };
    // Each set is read on its own: a missing variant key does not cost the saved statue. A null, a
    // number, no data or a state that is no dictionary gives empty sets and no exception.
    const Case cases[] = {{"no variant key", noVariants, true},
                          {"null and wrong kinds", nullItems, false},
                          {"reset (no data)", Engine::Value(), false},
                          {"not a dictionary", Engine::Value("junk"), false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fakes::FakeSaveService save;
        App::UnlockTracker tracker(Items(), save);
        // Must be gone afterwards, since a restore replaces the current sets and does not merge
        // into them.
        tracker.UnlockVariant("before");
        tracker.RestoreState(c.state, 1);
        EXPECT_EQ(tracker.IsItemUnlocked("statue"), c.statueUnlocked);
        EXPECT_FALSE(tracker.IsVariantUnlocked("before"));
        // Bench and lamp are always counted here, and the statue makes three when its unlock was
        // restored.
        EXPECT_EQ(tracker.AvailableItems().size(), c.statueUnlocked ? 3u : 2u);
        tracker.UnlockVariant("after"); // the sets are usable
        EXPECT_TRUE(tracker.IsVariantUnlocked("after"));
    }
}

/*
 * Keeps the sets of unlocked item and variant ids and derives the build menu's list from them and
 * the item definitions. An unlock adds the id, raises the matching event and, for items, rebuilds
 * the list; a restore from the profile replaces both sets and rebuilds it too. Items that need no
 * unlock are listed whether or not their id is in the set. The unlock-all flag overrides the sets
 * in the queries. A separate queue holds at most one pending offer.
 */
#include "Ostrane.Kavi7/app/UnlockTracker.h"

#include "Ostrane.Kavi7/app/ISaveService.h"
#include "engine/core/Debug.h"
#include "engine/core/Exceptions.h"

namespace Ostrane::Kavi7::App {

namespace {

Engine::StringSet ToValueSet(const Engine::OrderedSet<std::string>& set) {
    Engine::StringSet copy;
    copy.Reserve(static_cast<size_t>(set.Count()));
    for (const std::string& id : set) {
        copy.Add(id);
    }
    return copy;
}

// Reads one set out of the restored entry. A missing or null entry stays silent, a wrong kind is
// warned about. Either way just this set ends up empty, so a damaged items entry does not cost the
// player the variants.
Engine::OrderedSet<std::string> FromEntry(const Engine::ValueDictionary& data, const char* key) {
    Engine::OrderedSet<std::string> set;
    const Engine::Value* entry = data.Find(key);
    if (entry == nullptr || entry->IsNull()) {
        return set;
    }
    if (entry->kind() != Engine::ValueKind::StringSet) {
        Engine::Debug::LogWarning(std::string("The profile's unlock entry '") + key + "' is a " +
                                  std::string(Engine::ToString(entry->kind())) + ", not a set; starting it empty");
        return set;
    }
    for (const std::string& id : entry->AsStringSet()) {
        set.Add(id);
    }
    return set;
}

} // namespace

UnlockTracker::UnlockTracker(std::vector<std::shared_ptr<City::ItemDefinition>> items, ISaveService& saveService)
    : saveService(&saveService), definitions(std::move(items)) {
    // A fresh profile has no entry to restore from, and the menu must still list the free items.
    RecomputeAvailable();
    // Registering can call RestoreState before it returns, and that reads the definitions, so they
    // must be in place by now.
    saveService.Profile().Register(*this, true);
    registered = true;
}

UnlockTracker::~UnlockTracker() {
    Dispose();
}

void UnlockTracker::Dispose() {
    if (registered) {
        registered = false;
        saveService->Profile().Unregister(*this);
    }
}

bool UnlockTracker::IsItemUnlocked(const std::string& id) const {
    return unlockAllFlag || unlockedItems.Contains(id);
}

bool UnlockTracker::IsVariantUnlocked(const std::string& id) const {
    return unlockAllFlag || unlockedVariants.Contains(id);
}

void UnlockTracker::UnlockItem(const std::string& id) {
    for (const auto& item : definitions) {
        if (item->identifier == id) {
            Unlock(item);
            return;
        }
    }
    throw Engine::KeyNotFoundException("No item definition has the id '" + id + "', so it cannot be unlocked");
}

void UnlockTracker::Unlock(const std::shared_ptr<City::ItemDefinition>& item) {
    unlockedItems.Add(item->identifier);
    item->locked = false;
    // Appended for the listeners: during ItemUnlocked the item is already in AvailableItems, at
    // the end. The recompute afterwards puts it at its catalog place, which also removes the
    // double entry of an item that was listed before.
    available.push_back(item);
    if (ItemUnlocked) {
        ItemUnlocked(*item);
    }
    RecomputeAvailable();
}

void UnlockTracker::UnlockVariant(const std::string& id) {
    unlockedVariants.Add(id);
    if (VariantUnlocked) {
        VariantUnlocked(id);
    }
}

void UnlockTracker::UnlockAll() {
    // Copies: a listener may hold on to the definitions while the list is recomputed.
    const std::vector<std::shared_ptr<City::ItemDefinition>> items = definitions;
    for (const auto& item : items) {
        Unlock(item);
    }
}

void UnlockTracker::SetUnlockAll(bool value) {
    unlockAllFlag = value;
    UnlockAll();
}

bool UnlockTracker::EnqueueNotification() {
    if (!pending.empty()) {
        return false;
    }
    Engine::Debug::Log("An unlock offer is pending");
    pending.emplace_back();
    return true;
}

bool UnlockTracker::TryDequeueNotification(PendingUnlockOffer& offer) {
    if (pending.empty()) {
        return false;
    }
    offer = pending.front();
    pending.pop_front();
    return true;
}

Engine::Value UnlockTracker::CaptureState() {
    Engine::ValueDictionary state;
    state.Set(ItemsKey, ToValueSet(unlockedItems));
    state.Set(VariantsKey, ToValueSet(unlockedVariants));
    return state;
}

void UnlockTracker::RestoreState(const Engine::Value& state, std::int32_t) {
    static const Engine::ValueDictionary Empty;
    const bool isDictionary = state.kind() == Engine::ValueKind::Dictionary;
    if (!isDictionary && !state.IsNull()) {
        Engine::Debug::LogWarning("The profile's unlock entry is a " + std::string(Engine::ToString(state.kind())) +
                                  ", not a dictionary; starting with nothing unlocked");
    }
    // An empty dictionary takes the place of a null or unsuitable state, so both lookups miss and
    // the sets are emptied instead of keeping earlier unlocks.
    const Engine::ValueDictionary& data = isDictionary ? state.AsDictionary() : Empty;
    unlockedItems = FromEntry(data, ItemsKey);
    unlockedVariants = FromEntry(data, VariantsKey);
    RecomputeAvailable();
}

// Rebuilds the list from scratch in definition order and renumbers it without gaps. With a free
// item A, a still locked B and an unlocked C, the list is A, C with listIndex 0 and 1.
void UnlockTracker::RecomputeAvailable() {
    available.clear();
    for (const auto& item : definitions) {
        if (!item->requiresUnlock || unlockAllFlag || unlockedItems.Contains(item->identifier)) {
            available.push_back(item);
        }
    }
    for (size_t i = 0; i < available.size(); ++i) {
        available[i]->listIndex = static_cast<int>(i);
        available[i]->locked = false;
    }
}

} // namespace Ostrane::Kavi7::App

#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Ostran.Core/storage/ISaveable.h"
#include "Ostrane.Kavi7/city/ItemDefinition.h"
#include "engine/core/OrderedSet.h"

namespace Ostrane::Kavi7::App {

class ISaveService;

// Marks that the next module slot able to offer a locked item may do so.
struct PendingUnlockOffer {};

// Which build-menu items and building variants the player has unlocked, kept in the profile so unlocks
// outlive save games. Keeps the list of items the build menu offers. Main thread only.
class UnlockTracker final : public Ostran::Core::ISaveable {
public:
    static constexpr const char* SaveKey = "unlocks";
    static constexpr const char* ItemsKey = "items";
    static constexpr const char* VariantsKey = "variants";

    // Works out the available items, then registers with the profile store, which restores the
    // tracker at once when the profile has an entry for it.
    UnlockTracker(std::vector<std::shared_ptr<City::ItemDefinition>> items, ISaveService& saveService);
    ~UnlockTracker() override;
    UnlockTracker(const UnlockTracker&) = delete;
    UnlockTracker& operator=(const UnlockTracker&) = delete;

    // Unregisters from the profile store; safe to call twice (the destructor calls it).
    void Dispose();

    [[nodiscard]] bool IsItemUnlocked(const std::string& id) const;
    [[nodiscard]] bool IsVariantUnlocked(const std::string& id) const;
    // Throws Engine::KeyNotFoundException for an id no item has, before anything changes.
    void UnlockItem(const std::string& id);
    void UnlockVariant(const std::string& id);
    void UnlockAll();
    // Sets the flag, then unlocks every item; clearing the flag later keeps those unlocks.
    void SetUnlockAll(bool value);
    [[nodiscard]] bool unlockAll() const { return unlockAllFlag; }

    // False, and nothing queued, while an offer is already pending.
    bool EnqueueNotification();
    bool TryDequeueNotification(PendingUnlockOffer& offer);

    // The items the build menu offers, in catalog order; valid until the next unlock or restore.
    [[nodiscard]] const std::vector<std::shared_ptr<City::ItemDefinition>>& AvailableItems() const { return available; }

    std::function<void(const City::ItemDefinition&)> ItemUnlocked;
    std::function<void(const std::string&)> VariantUnlocked;

    [[nodiscard]] std::string Key() const override { return SaveKey; }
    // Copies of the sets, so a save written on a worker never sees later unlocks.
    [[nodiscard]] Engine::Value CaptureState() override;
    // Missing or damaged entries give empty sets.
    void RestoreState(const Engine::Value& state, std::int32_t version) override;

private:
    void RecomputeAvailable();
    void Unlock(const std::shared_ptr<City::ItemDefinition>& item);

    ISaveService* saveService; // the application's, which outlives every scene's catalog
    bool registered = false;
    Engine::OrderedSet<std::string> unlockedItems;
    std::vector<std::shared_ptr<City::ItemDefinition>> definitions;
    std::vector<std::shared_ptr<City::ItemDefinition>> available;
    Engine::OrderedSet<std::string> unlockedVariants;
    std::deque<PendingUnlockOffer> pending;
    bool unlockAllFlag = false;
};

} // namespace Ostrane::Kavi7::App

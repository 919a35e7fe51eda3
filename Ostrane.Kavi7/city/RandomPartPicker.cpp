/*
 * Keeps one chosen variant under the picker's own transform, along with a set of entry indices
 * that may be picked. Awake numbers the entries and fills the set with the unlocked ones, and
 * Setup, which needs those numbers, adds locked entries that have since been unlocked. TryShow and
 * ShowRandom end in SetCurrent, which swaps the instances. NextVariant returns an index without
 * showing it, except that an invalid start first shows a random variant.
 */
#include "Ostrane.Kavi7/city/RandomPartPicker.h"

#include "Ostran.Core/random/RandomUtility.h"
#include "Ostrane.Kavi7/app/UnlockTracker.h"
#include "Ostrane.Kavi7/city/BuildingPart.h"
#include "Ostrane.Kavi7/city/ICityWorld.h"
#include "Ostrane.Kavi7/city/IRevealable.h"
#include "Ostrane.Kavi7/city/PrefabCatalog.h"
#include "engine/core/Debug.h"
#include "engine/di/DiContainer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/Prefab.h"

namespace Ostrane::Kavi7::City {

void RandomPartPicker::Inject(Engine::DiContainer& container) {
    instantiator = &container;
}

void RandomPartPicker::Awake() {
    available.Clear();
    for (std::size_t i = 0; i < list.size(); ++i) {
        list[i].index = static_cast<int>(i);
        if (!list[i].locked) {
            available.Add(static_cast<int>(i));
        }
    }
}

void RandomPartPicker::Setup(BuildingPart& part) {
    owner = Engine::Ref<BuildingPart>(&part);
    for (const PickerEntry& entry : list) {
        if (entry.locked && IsUnlocked(entry)) {
            // The index is -1 until Awake has run, and adding that would let a draw pick an entry
            // that does not exist.
            available.Add(entry.index);
        }
    }
}

// Needs the part, its world and the world's unlock tracker; if one is missing the entry counts as
// locked. The entry's name is the key of the lookup.
bool RandomPartPicker::IsUnlocked(const PickerEntry& entry) const {
    const BuildingPart* part = owner.get();
    ICityWorld* world = part != nullptr ? part->world() : nullptr;
    const App::UnlockTracker* tracker = world != nullptr ? world->catalog().unlockTracker() : nullptr;
    return tracker != nullptr && tracker->IsVariantUnlocked(entry.name);
}

int RandomPartPicker::Find(const std::string& name) const {
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (list[i].name == name) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

bool RandomPartPicker::TryShow(const std::string& name, std::string& shownName) {
    shownName.clear();
    const int found = Find(name);
    if (found < 0) {
        Engine::Debug::LogError("The part has no variant named '" + name + "'.", this);
        return false;
    }
    // Asking by name bypasses the lock, and the entry then stays eligible for random draws and
    // stepping.
    MakeAvailable(found);
    shownName = list[static_cast<std::size_t>(found)].name;
    SetCurrent(found);
    return true;
}

void RandomPartPicker::ShowRandom(std::string& name) {
    name.clear();
    if (available.empty()) {
        return;
    }
    const int chosen = Ostran::Core::RandomUtility::RandomFromSet(available);
    SetCurrent(chosen);
    name = list[static_cast<std::size_t>(chosen)].name;
}

void RandomPartPicker::SetCurrent(int entry) {
    // The old instance is told to hide and then let go, so it can fade while its successor
    // appears. Choosing the entry already shown also replaces its instance.
    if (currentIndex >= 0 && currentIndex < static_cast<int>(list.size())) {
        PickerEntry& shown = list[static_cast<std::size_t>(currentIndex)];
        if (Engine::GameObject* instance = shown.instance.get()) {
            if (auto* revealable = instance->GetComponent<IRevealable>()) {
                revealable->Hide(false, 0.5f);
            }
        }
        shown.instance = {};
    }
    // Any index outside the list becomes -1: with three entries, both 3 and -5 show nothing.
    currentIndex = entry >= 0 && entry < static_cast<int>(list.size()) ? entry : -1;
    if (currentIndex < 0) {
        return;
    }
    PickerEntry& chosen = list[static_cast<std::size_t>(currentIndex)];
    // An entry without a prefab still becomes the current one, with nothing standing for it.
    if (!chosen.prefab) {
        return;
    }
    // Uses the container once Inject has supplied it and instantiates directly otherwise, so the
    // picker also works without injection.
    Engine::GameObject* instance = instantiator != nullptr
                                       ? instantiator->InstantiatePrefab(*chosen.prefab, &transform())
                                       : Engine::Instantiate(*chosen.prefab, {.parent = &transform()});
    chosen.instance = Engine::Ref<Engine::GameObject>(instance);
    if (auto* revealable = instance != nullptr ? instance->GetComponent<IRevealable>() : nullptr) {
        revealable->Show(false, 0.5f);
    }
}

int RandomPartPicker::NextVariant(int from) {
    if (from < 0 || from >= static_cast<int>(list.size())) {
        std::string ignored;
        ShowRandom(ignored);
        from = currentIndex;
        if (from < 0) {
            return -1;
        }
    }
    const int count = static_cast<int>(list.size());
    int i = from;
    // Taking as many steps as there are entries brings the search back to its start last, so a
    // sole available entry returns itself. With three entries, only 0 available and a start at 1,
    // it tries 2, wraps and returns 0.
    for (int step = 0; step < count; ++step) {
        i = i + 1 < count ? i + 1 : 0;
        const PickerEntry& candidate = list[static_cast<std::size_t>(i)];
        if (available.Contains(i)) {
            return i;
        }
        // Asks the tracker again, as the entry may have been unlocked since Setup; adding it
        // spares later calls the lookup.
        if (candidate.locked && IsUnlocked(candidate)) {
            available.Add(i);
            return i;
        }
    }
    return from;
}

const PickerEntry* RandomPartPicker::currentEntry() const {
    // Points into the entry list, so the pointer must not be kept across SetEntries.
    return currentIndex >= 0 ? &list[static_cast<std::size_t>(currentIndex)] : nullptr;
}

void RandomPartPicker::MakeAvailable(int entry) {
    if (entry >= 0 && entry < static_cast<int>(list.size())) {
        available.Add(entry);
    }
}

BuildingPart* RandomPartPicker::part() const {
    return owner.get();
}

} // namespace Ostrane::Kavi7::City

#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/OrderedSet.h"
#include "engine/core/Ref.h"
#include "engine/di/Inject.h"
#include "engine/scene/Behaviour.h"

namespace Engine {
class GameObject;
class Prefab;
} // namespace Engine

namespace Ostrane::Kavi7::City {

class BuildingPart;

// One variant a picker can stand on its part.
struct PickerEntry {
    std::string name;
    std::shared_ptr<Engine::Prefab> prefab;   // its root carries an IRevealable
    bool locked = false;                      // offered only once the variant is unlocked
    int index = -1;                           // its place in the picker's entries, set as the picker wakes
    Engine::Ref<Engine::GameObject> instance; // the variant shown for it, if any
};

// Shows one of several child variants on a part model, swapping them with their own fade. Which ones
// may be chosen is the available set: the unlocked entries, plus locked ones once the unlock tracker
// reports them unlocked. Main thread only.
class RandomPartPicker : public Engine::Behaviour, public Engine::IInjectable {
public:
    [[nodiscard]] const std::vector<PickerEntry>& entries() const { return list; }
    void SetEntries(std::vector<PickerEntry> value) { list = std::move(value); }

    void Inject(Engine::DiContainer& container) override;
    void Awake() override;
    // Adds the locked entries the part's unlock tracker reports unlocked.
    void Setup(BuildingPart& part);

    // Shows the first entry of that name and makes it available; false (an error logged, nothing
    // changed) when no entry has it.
    bool TryShow(const std::string& name, std::string& shownName);
    // A uniform draw over the available entries (one integer draw); the name is empty when none is.
    void ShowRandom(std::string& name);
    // Hides the shown variant (it fades and removes itself), then shows the entry's; -1 shows nothing.
    void SetCurrent(int entry);
    // The next entry after `from` in entry order that is available or has been unlocked since (and is
    // then made available), wrapping round; `from` -1 first shows a random one and starts there.
    // -1 only when no entry is available.
    int NextVariant(int from);

    // -1 while nothing is shown.
    [[nodiscard]] int current() const { return currentIndex; }
    [[nodiscard]] const PickerEntry* currentEntry() const;
    [[nodiscard]] bool IsAvailable(int entry) const { return available.Contains(entry); }
    void MakeAvailable(int entry);
    [[nodiscard]] const Engine::OrderedSet<int>& availableEntries() const { return available; }
    // The first entry with the name (ordinal comparison), or -1.
    [[nodiscard]] int Find(const std::string& name) const;
    [[nodiscard]] BuildingPart* part() const;

private:
    [[nodiscard]] bool IsUnlocked(const PickerEntry& entry) const;

    std::vector<PickerEntry> list;
    Engine::OrderedSet<int> available; // entry indices, in the order they became available
    int currentIndex = -1;
    Engine::Ref<BuildingPart> owner;
    Engine::DiContainer* instantiator = nullptr; // the scene's, which outlives the part models it built
};

} // namespace Ostrane::Kavi7::City

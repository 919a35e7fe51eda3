/*
 * Ties a part's primary action to a picker of child variants and keeps the chosen name in the part
 * record's choices. Setup picks the starting variant and subscribes to the action; each action
 * then reaches OnNextRequested, which hands the edit history a command holding the new and old
 * names. ApplyVariant is where a name becomes the shown and stored variant. Inject has to supply
 * the history and the command factory before an action can change anything through a command.
 */
#include "Ostrane.Kavi7/city/ChildVariantOption.h"

#include "Ostran.Core/random/RandomUtility.h"
#include "Ostrane.Kavi7/city/BuildingPart.h"
#include "Ostrane.Kavi7/city/PlacedItemRecord.h"
#include "Ostrane.Kavi7/city/RandomPartPicker.h"
#include "Ostrane.Kavi7/editing/CommandHistory.h"
#include "Ostrane.Kavi7/editing/ICityEditor.h"
#include "engine/core/Debug.h"
#include "engine/core/Exceptions.h"
#include "engine/core/Hash.h"
#include "engine/di/DiContainer.h"
#include "engine/scene/GameObject.h"

namespace Ostrane::Kavi7::City {

namespace {

// Hashed into the key under which choices are stored, so changing this text would leave the
// choices in existing saves unfound.
constexpr const char* ChoiceKeyText = "option.childVariant";

} // namespace

Engine::Value ChildVariantOption::ChoiceKey() {
    static constexpr int Key = Engine::Hash::Seed(ChoiceKeyText);
    return Engine::Value(static_cast<std::int32_t>(Key));
}

// Either service may be absent from the container; OnNextRequested tests both before using them.
void ChildVariantOption::Inject(Engine::DiContainer& container) {
    history = container.TryResolve<Editing::CommandHistory>();
    commandFactory = container.TryResolve<Editing::ApplyChildOptionCommand::Factory>();
}

RandomPartPicker& ChildVariantOption::Picker() const {
    RandomPartPicker* picker = config.picker.get();
    if (picker == nullptr) {
        throw Engine::InvalidOperationException("The child variant option on '" + gameObject().name() +
                                                "' has no picker; give it the model's RandomPartPicker.");
    }
    return *picker;
}

void ChildVariantOption::Setup(BuildingPart& part) {
    RandomPartPicker& picker = Picker();
    owner = Engine::Ref<BuildingPart>(&part);
    // Drops the subscription of an earlier Setup, so that setting up the same part twice does not
    // make one action step twice.
    part.PrimaryActionRequested.Remove(primaryToken);
    primaryToken = part.PrimaryActionRequested.Add(this, &ChildVariantOption::OnNextRequested);
    if (!config.primaryLabel.IsEmpty()) {
        part.SetPrimaryLabel(config.primaryLabel);
    }
    if (Engine::GameObject* placeholder = config.placeholder.get()) {
        placeholder->SetActive(false);
    }
    picker.Setup(part);
    const std::shared_ptr<PlacedItemRecord>& record = part.record();
    if (!record) {
        return;
    }
    const Engine::Value* stored = record->choices.Find(ChoiceKey());
    // A stored value of another kind is treated as no choice. When a stored name is used, the
    // record's requested variant is neither read nor cleared.
    if (stored != nullptr && stored->kind() == Engine::ValueKind::String) {
        ApplyVariant(stored->AsString());
    } else if (record->childVariant.empty()) {
        if (picker.availableEntries().empty()) {
            return;
        }
        // The set holds indices into entries(): from {1, 4} a draw of 4 shows and stores the name
        // of entries()[4]. Storing it makes the next Setup show the same variant instead of
        // drawing again.
        const int chosen = Ostran::Core::RandomUtility::RandomFromSet(picker.availableEntries());
        picker.SetCurrent(chosen);
        StoreChoice(picker.entries()[static_cast<std::size_t>(chosen)].name);
    } else {
        // The request is cleared even if the name is unknown, so it is tried once.
        ApplyVariant(record->childVariant);
        record->childVariant.clear();
    }
}

void ChildVariantOption::OnPlaced(bool instant) {
    static_cast<void>(instant);
}

void ChildVariantOption::OnRemoved(bool instant) {
    static_cast<void>(instant);
    // The part may already be gone; the token is reset either way.
    if (BuildingPart* part = owner.get()) {
        part->PrimaryActionRequested.Remove(primaryToken);
    }
    primaryToken = {};
}

void ChildVariantOption::ApplyVariant(const std::string& name) {
    RandomPartPicker& picker = Picker();
    const int found = picker.Find(name);
    if (found < 0) {
        Engine::Debug::LogError("The part has no child variant named '" + name + "'.", this);
        return;
    }
    picker.MakeAvailable(found);
    picker.SetCurrent(found);
    StoreChoice(name);
}

void ChildVariantOption::StoreChoice(const std::string& name) {
    // Without a part or record the choice is silently not stored, although the picker may already
    // show it.
    if (BuildingPart* part = owner.get(); part != nullptr && part->record()) {
        part->record()->choices.Set(ChoiceKey(), Engine::Value(name));
    }
}

void ChildVariantOption::OnNextRequested() {
    RandomPartPicker& picker = Picker();
    BuildingPart* part = owner.get();
    // With nothing shown, NextVariant first shows a random variant, which is then the one undo returns to.
    const int next = picker.NextVariant(picker.current());
    // Read after NextVariant, because that call can itself change what is current.
    const PickerEntry* shown = picker.currentEntry();
    if (next < 0 || shown == nullptr || part == nullptr || !part->record()) {
        return;
    }
    const std::string oldName = shown->name;
    if (history == nullptr || commandFactory == nullptr) {
        Engine::Debug::LogWarning("This part's variant cannot change here: there is no edit history.", this);
        return;
    }
    // The picker is not moved to the next entry here; that is left to the command, so that doing
    // and undoing take the same path.
    history->Execute(
        commandFactory->Create(part->record(), picker.entries()[static_cast<std::size_t>(next)].name, oldName));
}

BuildingPart* ChildVariantOption::part() const {
    return owner.get();
}

} // namespace Ostrane::Kavi7::City

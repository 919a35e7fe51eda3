/*
 * Holds the list of enabled toggles and enforces the rule between them by calling back into
 * Toggle::Set. That call asks AnyTogglesOn in turn, so a toggle must be registered and already on
 * before NotifyToggleOn runs for it, or the last of the others would refuse to go off. List order
 * is joining order, which decides the first active toggle.
 */
#include "engine/ui/ToggleGroup.h"

#include <algorithm>

#include "engine/scene/GameObject.h"
#include "engine/ui/Toggle.h"

namespace Engine {

void ToggleGroup::NotifyToggleOn(Toggle& toggle, bool sendCallback) {
    // A copy: turning a toggle off may make it leave (its handler may disable it).
    const std::vector<Ref<Toggle>> members = toggles;
    for (const Ref<Toggle>& member : members) {
        Toggle* other = member.get();
        if (other == nullptr || other == &toggle) {
            continue;
        }
        if (sendCallback) {
            other->SetIsOn(false);
        } else {
            other->SetIsOnWithoutNotify(false);
        }
    }
}

void ToggleGroup::RegisterToggle(Toggle& toggle) {
    // Joining twice has no effect and keeps the toggle's place in the list.
    if (std::none_of(toggles.begin(), toggles.end(), [&](const Ref<Toggle>& t) { return t.get() == &toggle; })) {
        toggles.emplace_back(&toggle);
    }
}

void ToggleGroup::UnregisterToggle(Toggle& toggle) {
    // References whose toggle is gone are swept out in the same pass.
    std::erase_if(toggles, [&](const Ref<Toggle>& t) { return t.get() == &toggle || t.get() == nullptr; });
}

bool ToggleGroup::AnyTogglesOn() const {
    return GetFirstActiveToggle() != nullptr;
}

std::vector<Toggle*> ToggleGroup::ActiveToggles() const {
    std::vector<Toggle*> on;
    for (const Ref<Toggle>& member : toggles) {
        if (Toggle* t = member.get(); t != nullptr && t->isOn()) {
            on.push_back(t);
        }
    }
    return on;
}

Toggle* ToggleGroup::GetFirstActiveToggle() const {
    for (const Ref<Toggle>& member : toggles) {
        if (Toggle* t = member.get(); t != nullptr && t->isOn()) {
            return t;
        }
    }
    return nullptr;
}

void ToggleGroup::SetAllTogglesOff(bool sendCallback) {
    const bool allowed = settings.allowSwitchOff;
    // Without this the last toggle on would turn itself back on in Set. The group's own rule is
    // put back after the loop.
    settings.allowSwitchOff = true;
    const std::vector<Ref<Toggle>> members = toggles;
    for (const Ref<Toggle>& member : members) {
        if (Toggle* t = member.get()) {
            t->Set(false, sendCallback);
        }
    }
    settings.allowSwitchOff = allowed;
}

void ToggleGroup::EnsureValidState() {
    if (!settings.allowSwitchOff && !AnyTogglesOn() && !toggles.empty()) {
        // The member that joined first is chosen: with three members all off, the earliest one
        // goes on.
        if (Toggle* first = toggles.front().get()) {
            first->SetIsOn(true);
            NotifyToggleOn(*first);
        }
    }
}

Component* ToggleGroup::CloneInto(GameObject& target, CloneMap&) const {
    auto* copy = target.AddComponent<ToggleGroup>();
    // The member list is not copied, since it refers to the source's toggles.
    copy->settings = settings;
    return copy;
}

} // namespace Engine

/*
 * Flips an on/off state and keeps its group and check mark in step with it. Clicks, submits, the
 * public setters and the group itself all change the state through Set, which asks the group
 * first, then fades the mark, then fires the event. The toggle is in its group's list only while
 * active and enabled: OnEnable and SetGroup join, OnDisable and the destructor leave.
 */
#include "engine/ui/Toggle.h"

#include "engine/scene/CloneMap.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/EventData.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/ToggleGroup.h"

namespace Engine {

Toggle::~Toggle() {
    if (ToggleGroup* group = settings.group.get()) {
        group->UnregisterToggle(*this);
    }
}

void Toggle::SetGraphic(Graphic* value) {
    settings.graphic = Ref<Graphic>(value);
    PlayEffect(true);
}

void Toggle::SetGroup(ToggleGroup* value) {
    if (ToggleGroup* old = settings.group.get()) {
        old->UnregisterToggle(*this);
    }
    settings.group = Ref<ToggleGroup>(value);
    // A disabled toggle just stores the group; OnEnable joins it later. Joining comes before
    // NotifyToggleOn, since the other members may only go off once the group can find this one on.
    if (value != nullptr && isActiveAndEnabled()) {
        value->RegisterToggle(*this);
        if (settings.isOn) {
            value->NotifyToggleOn(*this);
        }
    }
}

void Toggle::OnPointerClick(PointerEventData& eventData) {
    if (eventData.button == PointerButton::Left) {
        InternalToggle();
    }
}

void Toggle::OnSubmit(BaseEventData&) {
    InternalToggle();
}

void Toggle::OnEnable() {
    Selectable::OnEnable();
    if (ToggleGroup* group = settings.group.get()) {
        group->RegisterToggle(*this);
        if (settings.isOn) {
            group->NotifyToggleOn(*this);
        }
    }
    PlayEffect(true);
}

void Toggle::OnDisable() {
    if (ToggleGroup* group = settings.group.get()) {
        group->UnregisterToggle(*this);
    }
    Selectable::OnDisable();
}

void Toggle::Start() {
    PlayEffect(true);
}

Component* Toggle::CloneInto(GameObject& target, CloneMap& map) const {
    auto* copy = target.AddComponent<Toggle>();
    CopySelectableSettingsTo(*copy, map);
    // This also copies references to the source's own graphic and group, so both are remapped
    // afterwards.
    copy->settings = settings;
    map.Remap(copy->settings.graphic, settings.graphic);
    map.Remap(copy->settings.group, settings.group);
    copy->changed = changed.ClonePersistent();
    return copy;
}

void Toggle::Set(bool value, bool sendCallback) {
    if (settings.isOn == value) {
        return;
    }
    // Stored before the group is asked, so AnyTogglesOn sees the new state. If the only toggle on
    // is set to false, none is left on and the value goes back to true.
    settings.isOn = value;
    ToggleGroup* group = settings.group.get();
    if (group != nullptr && isActiveAndEnabled()) {
        // The last toggle on in a group that cannot be empty stays on.
        if (settings.isOn || (!group->AnyTogglesOn() && !group->allowSwitchOff())) {
            settings.isOn = true;
            group->NotifyToggleOn(*this, sendCallback);
        }
    }
    PlayEffect(settings.toggleTransition == ToggleTransition::None);
    // The value differs here when the group kept the toggle on, and then no event fires.
    if (sendCallback && settings.isOn == value) {
        changed.Invoke(settings.isOn);
    }
}

void Toggle::InternalToggle() {
    if (isActiveAndEnabled() && IsInteractable()) {
        SetIsOn(!settings.isOn);
    }
}

void Toggle::PlayEffect(bool instant) {
    if (Graphic* mark = settings.graphic.get()) {
        mark->CrossFadeAlpha(settings.isOn ? 1.0f : 0.0f, instant ? 0.0f : 0.1f, true);
    }
}

} // namespace Engine

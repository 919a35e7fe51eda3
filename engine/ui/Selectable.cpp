#include "engine/ui/Selectable.h"

#include <algorithm>

#include "engine/scene/CloneMap.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventData.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"

namespace Engine {

namespace {

std::vector<Selectable*>& Enabled() {
    // Never destroyed: selectables still alive at exit unregister after static destruction.
    static auto& selectables = *new std::vector<Selectable*>();
    return selectables;
}

} // namespace

Selectable::Selectable() = default;

Selectable::~Selectable() {
    std::erase(Enabled(), this);
}

void Selectable::SetInteractable(bool value) {
    if (settings.interactable == value) {
        return;
    }
    settings.interactable = value;
    if (!value) {
        if (EventSystem* system = EventSystem::current();
            system != nullptr && system->currentSelectedGameObject() == &gameObject()) {
            system->SetSelectedGameObject(nullptr);
        }
    }
    if (isActiveAndEnabled()) {
        DoStateTransition(currentSelectionState(), false);
    }
}

void Selectable::SetColors(const ColorBlock& value) {
    settings.colors = value;
    if (isActiveAndEnabled()) {
        DoStateTransition(currentSelectionState(), false);
    }
}

void Selectable::SetTargetGraphic(Graphic* value) {
    settings.targetGraphic = Ref<Graphic>(value);
    if (isActiveAndEnabled()) {
        DoStateTransition(currentSelectionState(), true);
    }
}

bool Selectable::IsInteractable() const {
    return settings.interactable && CanvasGroup::InteractableAt(gameObject());
}

Selectable::SelectionState Selectable::currentSelectionState() const {
    if (!IsInteractable()) {
        return SelectionState::Disabled;
    }
    if (pointerDown) {
        return SelectionState::Pressed;
    }
    if (selection) {
        return SelectionState::Selected;
    }
    if (pointerInside) {
        return SelectionState::Highlighted;
    }
    return SelectionState::Normal;
}

void Selectable::Select() {
    EventSystem* system = EventSystem::current();
    if (system == nullptr || system->alreadySelecting()) {
        return;
    }
    system->SetSelectedGameObject(&gameObject());
}

const std::vector<Selectable*>& Selectable::allSelectablesArray() {
    return Enabled();
}

void Selectable::OnPointerEnter(PointerEventData&) {
    pointerInside = true;
    EvaluateAndTransitionToSelectionState();
}

void Selectable::OnPointerExit(PointerEventData&) {
    pointerInside = false;
    EvaluateAndTransitionToSelectionState();
}

void Selectable::OnPointerDown(PointerEventData& eventData) {
    if (eventData.button != PointerButton::Left) {
        return;
    }
    if (IsInteractable() && settings.navigation != NavigationMode::None) {
        if (EventSystem* system = EventSystem::current()) {
            system->SetSelectedGameObject(&gameObject(), &eventData);
        }
    }
    pointerDown = true;
    EvaluateAndTransitionToSelectionState();
}

void Selectable::OnPointerUp(PointerEventData& eventData) {
    if (eventData.button != PointerButton::Left) {
        return;
    }
    pointerDown = false;
    EvaluateAndTransitionToSelectionState();
}

void Selectable::OnSelect(BaseEventData&) {
    selection = true;
    EvaluateAndTransitionToSelectionState();
}

void Selectable::OnDeselect(BaseEventData&) {
    selection = false;
    EvaluateAndTransitionToSelectionState();
}

void Selectable::Awake() {
    if (settings.targetGraphic.get() == nullptr) {
        settings.targetGraphic = Ref<Graphic>(GetComponent<Graphic>());
    }
}

void Selectable::OnEnable() {
    Enabled().push_back(this);
    groupsAllow = CanvasGroup::InteractableAt(gameObject());
    const EventSystem* system = EventSystem::current();
    selection = system != nullptr && system->currentSelectedGameObject() == &gameObject();
    pointerDown = false;
    DoStateTransition(currentSelectionState(), true);
}

void Selectable::OnDisable() {
    std::erase(Enabled(), this);
    pointerInside = false;
    pointerDown = false;
    selection = false;
    DoStateTransition(SelectionState::Normal, true);
}

void Selectable::OnCanvasGroupChanged() {
    const bool allow = CanvasGroup::InteractableAt(gameObject());
    if (allow != groupsAllow) {
        groupsAllow = allow;
        if (isActiveAndEnabled()) {
            DoStateTransition(currentSelectionState(), false);
        }
    }
}

Component* Selectable::CloneInto(GameObject& target, CloneMap& map) const {
    auto* copy = target.AddComponent<Selectable>();
    CopySelectableSettingsTo(*copy, map);
    return copy;
}

void Selectable::DoStateTransition(SelectionState state, bool instant) {
    if (settings.transition != Transition::ColorTint) {
        return;
    }
    Graphic* graphic = settings.targetGraphic.get();
    if (graphic == nullptr) {
        return;
    }
    const ColorBlock& c = settings.colors;
    Color tint = c.normalColor;
    switch (state) {
    case SelectionState::Normal:
        break;
    case SelectionState::Highlighted:
        tint = c.highlightedColor;
        break;
    case SelectionState::Pressed:
        tint = c.pressedColor;
        break;
    case SelectionState::Selected:
        tint = c.selectedColor;
        break;
    case SelectionState::Disabled:
        tint = c.disabledColor;
        break;
    }
    graphic->CrossFadeColor(tint * c.colorMultiplier, instant ? 0.0f : c.fadeDuration, true, true);
}

void Selectable::EvaluateAndTransitionToSelectionState() {
    if (!isActiveAndEnabled() || !IsInteractable()) {
        return;
    }
    DoStateTransition(currentSelectionState(), false);
}

void Selectable::CopySelectableSettingsTo(Selectable& copy, CloneMap& map) const {
    copy.settings = settings;
    map.Remap(copy.settings.targetGraphic, settings.targetGraphic);
}

} // namespace Engine

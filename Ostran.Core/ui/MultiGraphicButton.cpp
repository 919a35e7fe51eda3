/*
 * Tints several graphics together when the button's selection state changes. Awake copies the
 * target list from the MultiGraphicTargets beside it; DoStateTransition picks the colour and
 * starts a fade on the targets in list order, then InvokeStateEvent raises the event for the same
 * state. Awake has to succeed first, since a transition before that does nothing.
 */
#include "Ostran.Core/ui/MultiGraphicButton.h"

#include <string>

#include "Ostran.Core/ui/MultiGraphicTargets.h"
#include "engine/core/Exceptions.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Graphic.h"

namespace Ostran::Core {

using Engine::Color;

void MultiGraphicButton::Awake() {
    const auto* source = GetComponent<MultiGraphicTargets>();
    if (source == nullptr) {
        throw Engine::NullReferenceException("MultiGraphicButton on '" + gameObject().name() +
                                             "' needs a MultiGraphicTargets on the same object");
    }
    // Set before the base Awake, so a transition started from there would already find the
    // targets.
    targets = source->graphics();
    Selectable::Awake();
}

void MultiGraphicButton::DoStateTransition(SelectionState state, bool instant) {
    // Unset means Awake has not taken a list yet, and neither tint nor event happens. An empty
    // list is different: nothing is tinted but the event is still raised.
    if (!targets) {
        return;
    }
    const Engine::ColorBlock& block = colors();
    Color tint = Color::white;
    switch (state) {
    case SelectionState::Normal:
        tint = block.normalColor;
        break;
    case SelectionState::Highlighted:
        tint = block.highlightedColor;
        break;
    case SelectionState::Pressed:
        tint = block.pressedColor;
        break;
    case SelectionState::Selected:
        tint = block.selectedColor;
        break;
    case SelectionState::Disabled:
        tint = block.disabledColor;
        break;
    }
    const float duration = instant ? 0.0f : block.fadeDuration;
    for (std::size_t i = 0; i < targets->size(); ++i) {
        Engine::Graphic* graphic = (*targets)[i].get();
        if (graphic == nullptr) {
            throw Engine::NullReferenceException("MultiGraphicButton on '" + gameObject().name() + "': target " +
                                                 std::to_string(i) + " is missing");
        }
        graphic->CrossFadeColor(tint, duration, true, true);
    }
    // Raised as soon as the fades are started, without waiting for the duration to pass.
    InvokeStateEvent(state);
}

void MultiGraphicButton::InvokeStateEvent(SelectionState state) {
    switch (state) {
    case SelectionState::Normal:
        normal.Invoke();
        return;
    case SelectionState::Highlighted:
        highlighted.Invoke();
        return;
    case SelectionState::Pressed:
        pressed.Invoke();
        return;
    case SelectionState::Selected:
        selected.Invoke();
        return;
    case SelectionState::Disabled:
        disabled.Invoke();
        return;
    }
    throw Engine::ArgumentOutOfRangeException("MultiGraphicButton: state " + std::to_string(static_cast<int>(state)) +
                                              " is not one of 0 (normal) to 4 (disabled)");
}

// The target list is not copied here: the copy's own Awake takes it from the MultiGraphicTargets
// on the copy's object.
Engine::Component* MultiGraphicButton::CloneInto(Engine::GameObject& target, Engine::CloneMap& map) const {
    auto* copy = target.AddComponent<MultiGraphicButton>();
    CopySelectableSettingsTo(*copy, map);
    return copy;
}

} // namespace Ostran::Core

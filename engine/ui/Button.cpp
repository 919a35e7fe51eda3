/*
 * Turns left clicks and submits into the clicked event. Both go through Press, which checks the
 * button's state first; a submit also shows the pressed look and starts a coroutine that later
 * restores the look of the current state.
 */
#include "engine/ui/Button.h"

#include "engine/runtime/Time.h"
#include "engine/runtime/YieldInstructions.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/EventData.h"

namespace Engine {

void Button::OnPointerClick(PointerEventData& eventData) {
    if (eventData.button == PointerButton::Left) {
        Press();
    }
}

void Button::OnSubmit(BaseEventData&) {
    Press();
    // Handlers run by Press may have disabled the button, so its state is checked again.
    if (!isActiveAndEnabled() || !IsInteractable()) {
        return;
    }
    DoStateTransition(SelectionState::Pressed, false);
    // A repeated submit replaces the running fade, which would otherwise end the new pressed look
    // early.
    StopCoroutine(submitFade);
    submitFade = StartCoroutine(FinishSubmit());
}

void Button::Press() {
    if (isActiveAndEnabled() && IsInteractable()) {
        clicked.Invoke();
    }
}

// The pressed look of a submitted button fades back after one fade duration of real time.
Coroutine Button::FinishSubmit() {
    const float duration = colors().fadeDuration;
    float elapsed = 0.0f;
    while (elapsed < duration) {
        elapsed += Time::unscaledDeltaTime();
        co_await NextFrame{};
    }
    DoStateTransition(currentSelectionState(), false);
}

Component* Button::CloneInto(GameObject& target, CloneMap& map) const {
    auto* copy = target.AddComponent<Button>();
    CopySelectableSettingsTo(*copy, map);
    copy->clicked = clicked.ClonePersistent();
    return copy;
}

} // namespace Engine

#pragma once

#include "engine/core/PersistentEvent.h"
#include "engine/runtime/CoroutineHandle.h"
#include "engine/ui/Selectable.h"

namespace Engine {

// A selectable that raises onClick for a left click (down and up on it) or the submit key while it is
// selected, if active and interactable at that moment.
class Button : public Selectable, public IPointerClickHandler, public ISubmitHandler {
public:
    [[nodiscard]] PersistentEvent<>& onClick() { return clicked; }

    void OnPointerClick(PointerEventData& eventData) override;
    void OnSubmit(BaseEventData& eventData) override;

    Component* CloneInto(GameObject& target, CloneMap& map) const override;

private:
    void Press();
    Coroutine FinishSubmit();

    PersistentEvent<> clicked;
    CoroutineHandle submitFade;
};

} // namespace Engine

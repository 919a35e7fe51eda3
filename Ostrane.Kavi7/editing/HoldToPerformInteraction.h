#pragma once

#include "engine/input/IInputInteraction.h"

namespace Ostrane::Kavi7::Editing {

// "HoldToPerform": keeps the action performed while its input stays actuated and the action's first
// control (a button) stays pressed, with a performed event on every change. Meant for a ModifierVector2
// binding: hold the button and move to drag; stopping keeps the drag, releasing the button cancels it.
// The action's first control must be a button; a binding that breaks this is refused when it is added.
class HoldToPerformInteraction final : public Engine::IInputInteraction {
public:
    static constexpr const char* RegisteredName = "HoldToPerform";
    static void Register();

    void Process(Engine::InputInteractionContext& context) override;
    void CheckBinding(const Engine::InputControl* firstActionControl) const override;
};

// Registers the game's own input pieces so action files can name them; call once before loading them
// (repeating it is harmless).
void RegisterGameInputPieces();

} // namespace Ostrane::Kavi7::Editing

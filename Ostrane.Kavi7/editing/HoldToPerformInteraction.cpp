/*
 * Keeps an input action performed for as long as a button is held, even when the action's own
 * value falls back to rest. Process is a small state machine on the action's phase: actuation
 * starts it, the next call performs it, and it is cancelled once nothing is actuated and the first
 * control is up. CheckBinding guards the rule this rests on, that the first control is a button.
 */
#include "Ostrane.Kavi7/editing/HoldToPerformInteraction.h"

#include <limits>
#include <string>

#include "Ostrane.Kavi7/editing/ModifierVector2Composite.h"
#include "engine/core/Exceptions.h"
#include "engine/input/InputAction.h"
#include "engine/input/InputControl.h"
#include "engine/input/InputSystem.h"

namespace Ostrane::Kavi7::Editing {

void HoldToPerformInteraction::Register() {
    Engine::InputSystem::RegisterInteraction<HoldToPerformInteraction>(RegisteredName);
}

void RegisterGameInputPieces() {
    ModifierVector2Composite::Register();
    HoldToPerformInteraction::Register();
}

void HoldToPerformInteraction::CheckBinding(const Engine::InputControl* firstActionControl) const {
    if (dynamic_cast<const Engine::ButtonControl*>(firstActionControl) == nullptr) {
        const std::string found =
            firstActionControl != nullptr ? "'" + std::string(firstActionControl->path()) + "'" : "no control";
        throw Engine::ArgumentException(std::string(RegisteredName) +
                                        " needs a button as the action's first control (list the button part "
                                        "first), but the first control is " +
                                        found);
    }
}

void HoldToPerformInteraction::Process(Engine::InputInteractionContext& context) {
    if (context.timerHasExpired()) {
        context.Performed();
        return;
    }
    switch (context.phase()) {
    case Engine::InputActionPhase::Disabled:
    case Engine::InputActionPhase::Canceled:
        return;
    case Engine::InputActionPhase::Waiting:
        if (context.ControlIsActuated()) {
            context.Started();
            // An infinite timeout never runs out, so the started phase has no time limit.
            context.SetTimeout(std::numeric_limits<float>::infinity());
        }
        return;
    case Engine::InputActionPhase::Started:
        // Actuation is not tested here: the next call in this phase performs the action.
        context.PerformedAndStayPerformed();
        return;
    case Engine::InputActionPhase::Performed: {
        if (context.ControlIsActuated()) {
            context.PerformedAndStayPerformed();
            return;
        }
        const auto controls = context.action().controls();
        // The button decides once actuation ends: a drag that pauses at zero movement stays
        // performed while the button is down.
        const auto* button = controls.empty() ? nullptr : dynamic_cast<const Engine::ButtonControl*>(controls.front());
        // CheckBinding refused anything else, so this is a button.
        if (button == nullptr || !button->isPressed()) {
            context.Canceled();
        }
        return;
    }
    }
    // Each phase listed above returns, so only a value outside those five gets here.
    throw Engine::ArgumentOutOfRangeException("HoldToPerform got the unknown phase " +
                                              std::to_string(static_cast<int>(context.phase())));
}

} // namespace Ostrane::Kavi7::Editing

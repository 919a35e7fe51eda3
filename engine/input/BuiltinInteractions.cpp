/*
 * Turns a control crossing its press point into started, performed and canceled calls on the
 * context. Process keeps nothing between calls in the interaction itself: progress lives in the
 * context's phase and timer, and the fields hold only parameters. Pressing and releasing use
 * different levels, worked out by helpers that both interactions share.
 */
#include "engine/input/BuiltinInteractions.h"

#include <string>

#include "engine/core/Exceptions.h"
#include "engine/input/InputBindingComposite.h"
#include "engine/input/InputSystem.h"

namespace Engine {

namespace {

// Zero or less means the interaction has no press point of its own, so the context's is used.
float PressPointOr(float own, const InputInteractionContext& context) {
    return own > 0.0f ? own : context.pressPoint();
}

float ParsePressPoint(std::string_view name, std::string_view value) {
    const float point = ParseInputParameterFloat(name, value);
    // Zero is refused because PressPointOr would read it as "not set".
    if (!(point > 0.0f && point <= 1.0f)) {
        throw ArgumentException("parameter 'pressPoint' must be in (0, 1], got " + std::string(value));
    }
    return point;
}

// Release is measured against a scaled-down press point. With a press point of 0.5 and a threshold
// of 0.75 the control must fall below 0.375, so a value wavering around 0.5 does not press and
// release repeatedly.
bool Released(const InputInteractionContext& context, float pressPoint) {
    return !context.ControlIsActuated(pressPoint * InputSystem::settings().buttonReleaseThreshold);
}

} // namespace

void PressInteraction::SetParameter(std::string_view name, std::string_view value) {
    if (name == "pressPoint") {
        pressPoint = ParsePressPoint(name, value);
    } else if (name == "behavior") {
        if (value == "PressOnly") {
            behavior = Behavior::PressOnly;
        } else if (value == "ReleaseOnly") {
            behavior = Behavior::ReleaseOnly;
        } else if (value == "PressAndRelease") {
            behavior = Behavior::PressAndRelease;
        } else {
            throw ArgumentException("parameter 'behavior' is PressOnly, ReleaseOnly or PressAndRelease, not '" +
                                    std::string(value) + "'");
        }
    } else {
        IInputInteraction::SetParameter(name, value);
    }
}

void PressInteraction::Process(InputInteractionContext& context) {
    const float point = PressPointOr(pressPoint, context);
    const InputActionPhase phase = context.phase();
    if (phase == InputActionPhase::Waiting) {
        if (!context.ControlIsActuated(point)) {
            return;
        }
        // ReleaseOnly just starts here and performs on release; the other two perform at once and
        // stay in that phase until the control is let go.
        if (behavior == Behavior::ReleaseOnly) {
            context.Started();
        } else {
            context.PerformedAndStayPerformed();
        }
        return;
    }
    // Any phase but Waiting means the press was already seen, so only a release matters from here
    // on.
    if (!Released(context, point)) {
        return;
    }
    // PressOnly has performed already, so release just ends it. PressAndRelease performs a second
    // time here, ReleaseOnly its first.
    switch (behavior) {
    case Behavior::PressOnly:
        context.Canceled();
        break;
    case Behavior::ReleaseOnly:
    case Behavior::PressAndRelease:
        context.Performed();
        break;
    }
}

void HoldInteraction::SetParameter(std::string_view name, std::string_view value) {
    if (name == "duration") {
        duration = ParseInputParameterFloat(name, value);
        // Zero is allowed and makes Process fall back to defaultHoldTime.
        if (duration < 0.0f) {
            throw ArgumentException("parameter 'duration' must be zero or more seconds, got " + std::string(value));
        }
    } else if (name == "pressPoint") {
        pressPoint = ParsePressPoint(name, value);
    } else {
        IInputInteraction::SetParameter(name, value);
    }
}

void HoldInteraction::Process(InputInteractionContext& context) {
    const float point = PressPointOr(pressPoint, context);
    // Tested before the phase: the control may not have moved when the time runs out, and the
    // Started branch below looks only for a release.
    if (context.timerHasExpired()) {
        context.PerformedAndStayPerformed();
        return;
    }
    switch (context.phase()) {
    case InputActionPhase::Waiting:
        if (context.ControlIsActuated(point)) {
            context.Started();
            // The timer starts with the press, so the hold time runs from the moment the press
            // point is reached.
            context.SetTimeout(duration > 0.0f ? duration : InputSystem::settings().defaultHoldTime);
        }
        break;
    case InputActionPhase::Started:
    case InputActionPhase::Performed:
        // Letting go early cancels the hold before it performs; letting go later ends a hold that
        // has performed.
        if (Released(context, point)) {
            context.Canceled();
        }
        break;
    default:
        break;
    }
}

} // namespace Engine

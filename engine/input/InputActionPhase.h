#pragma once

#include <string_view>

namespace Engine {

// Where an action is in its cycle. Disabled until enabled; Waiting for input; Started when input began
// but the action has not (yet) performed; Performed while it is performed (a button held, a value
// moving); Canceled only while the canceled callbacks run, then Waiting again.
enum class InputActionPhase { Disabled, Waiting, Started, Performed, Canceled };

// Button: performs when pressed past the press point, cancels on release; no start on enable.
// Value: performs on every change while actuated, cancels at zero; an input already actuated when the
// action is enabled starts it in the next update.
// PassThrough: performs on every change of any bound control, with that control's value; no start
// and no cancel while enabled.
enum class InputActionType { Value, Button, PassThrough };

[[nodiscard]] constexpr std::string_view ToString(InputActionPhase phase) {
    switch (phase) {
    case InputActionPhase::Disabled:
        return "Disabled";
    case InputActionPhase::Waiting:
        return "Waiting";
    case InputActionPhase::Started:
        return "Started";
    case InputActionPhase::Performed:
        return "Performed";
    case InputActionPhase::Canceled:
        return "Canceled";
    }
    return "?";
}

} // namespace Engine

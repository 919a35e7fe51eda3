#pragma once

#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

#include "engine/input/IInputInteraction.h"
#include "engine/input/InputActionPhase.h"
#include "engine/input/InputBinding.h"
#include "engine/input/InputBindingComposite.h"
#include "engine/input/InputValue.h"

namespace Engine {
class InputControl;
}

namespace Engine::detail {

// Who drives an action that is in progress: a binding index with interactions, the bindings without
// interactions together (DefaultSource), or nobody.
inline constexpr int DefaultSource = -1;
inline constexpr int NoSource = -2;

inline constexpr double NoDeadline = std::numeric_limits<double>::infinity();

struct InteractionSlot {
    std::unique_ptr<IInputInteraction> interaction;
    InputActionPhase phase = InputActionPhase::Waiting;
    double deadline = NoDeadline;
};

// A binding as the action runs it: resolved controls, its composite and interactions, its last value.
struct BindingState {
    std::unique_ptr<InputBindingComposite> composite;
    std::vector<int> controls;    // control ids, parts in file order for a composite
    std::vector<int> controlPart; // composite: the part number of each control
    std::vector<InteractionSlot> interactions;
    InputValueType valueType = InputValueType::Button;
    InputValue value;
    float magnitude = 0.0f;

    [[nodiscard]] bool Uses(int control) const {
        for (const int c : controls) {
            if (c == control) {
                return true;
            }
        }
        return false;
    }
};

// A pending change of the action that an interaction asked for during Process.
enum class Transition { Started, Performed, PerformedAndStay, Canceled };

struct PendingTransition {
    Transition kind;
    int source;
};

struct ActionState {
    std::vector<BindingState> bindings;
    std::vector<InputBinding> descriptions; // as given, one per binding

    std::vector<const InputControl*> controls;
    bool enabled = false;
    InputActionPhase phase = InputActionPhase::Disabled;
    int driver = NoSource;
    InputValue defaultValue;     // the default bindings' value last reported
    int passThroughBinding = -1; // the binding whose change a pass-through action reported last
    bool pressed = false;
    std::uint64_t pressUpdate = 0;
    std::uint64_t releaseUpdate = 0;
    std::uint64_t performedUpdate = 0;
    std::uint64_t stamp = 0; // the event that last listed the action as affected
    bool hasDefaultBindings = false;
    bool timed = false;        // listed for timeout checks
    bool initialCheck = false; // listed for the check after enabling
    std::vector<PendingTransition> pending;
};

} // namespace Engine::detail

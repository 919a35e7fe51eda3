#pragma once

#include <string_view>
#include <type_traits>

#include "engine/input/InputActionPhase.h"
#include "engine/input/InputValue.h"

namespace Engine {

class InputAction;
class InputControl;
class InputInteractionContext;

// Decides from a binding's input when the action starts, performs and cancels (a press, a hold). Each
// binding gets its own instance from the registered factory; the input system keeps its phase and
// timeout and calls Process on every change of the binding's controls and when its timeout expires.
// Process must not enable, disable or destroy actions; the callbacks it causes run after it returns.
class IInputInteraction {
public:
    virtual ~IInputInteraction() = default;

    virtual void Process(InputInteractionContext& context) = 0;
    // Called when the binding goes back to waiting.
    virtual void Reset() {}
    // A parameter from the data file; the default knows none. Throw ArgumentException for an unknown
    // name or a bad value.
    virtual void SetParameter(std::string_view name, std::string_view value);
    // Called when its binding is added to an action, with the control that is (or will be) first in the
    // action's control list (null when there is none). Throw ArgumentException when the interaction
    // cannot work with it, so a bad binding fails where it is declared rather than mid-game.
    virtual void CheckBinding(const InputControl* firstActionControl) const { static_cast<void>(firstActionControl); }
};

namespace detail {
struct BindingState;
struct InteractionSlot;
class ActionRunner;
} // namespace detail

// The interaction's view of its binding during Process. The phase calls take effect on the binding at
// once; the action follows them (and runs its callbacks) after Process returns, unless another binding
// drives the action at the moment.
class InputInteractionContext {
public:
    [[nodiscard]] InputActionPhase phase() const;
    [[nodiscard]] bool timerHasExpired() const { return expired; }
    [[nodiscard]] const InputAction& action() const { return owner; }
    // True when the binding's magnitude is above zero (threshold 0) or at least `threshold`.
    [[nodiscard]] bool ControlIsActuated(float threshold = 0.0f) const;
    // The default press point of the input settings.
    [[nodiscard]] float pressPoint() const;
    [[nodiscard]] InputValue ReadValueAsObject() const;
    template <class T>
    [[nodiscard]] T ReadValue() const {
        const InputValue value = ReadValueAsObject();
        if constexpr (std::is_same_v<T, float>) {
            return value.vector ? value.magnitude() : value.value.x;
        } else {
            static_assert(std::is_same_v<T, Vector2>, "interactions read float or Vector2");
            return value.value;
        }
    }

    void Started();
    // Performs, then the binding waits again.
    void Performed();
    void PerformedAndStayPerformed();
    void Canceled();
    // Process is called with timerHasExpired once `seconds` have passed (on the input settings' clock)
    // unless the binding went back to waiting before. Infinity means never.
    void SetTimeout(float seconds);

private:
    friend class detail::ActionRunner;
    InputInteractionContext(InputAction& owner, detail::BindingState& binding, detail::InteractionSlot& slot,
                            int bindingIndex, bool expired)
        : owner(owner), binding(binding), slot(slot), bindingIndex(bindingIndex), expired(expired) {}

    InputAction& owner;
    detail::BindingState& binding;
    detail::InteractionSlot& slot;
    int bindingIndex;
    bool expired;
};

} // namespace Engine

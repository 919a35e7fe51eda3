#pragma once

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <type_traits>

#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/input/InputActionPhase.h"
#include "engine/input/InputBinding.h"
#include "engine/input/InputValue.h"

namespace Engine {

class InputActionMap;
class InputControl;

namespace detail {
struct ActionState;
class ActionRunner;
} // namespace detail

// Something the player does ("Jump", "Zoom"), read from bindings to device controls. Enable it to make
// it listen; its state changes only in the input update at the start of a frame (and in Disable), so
// every reader in a frame sees the same state.
//
// Enable and Disable are idempotent and cheap: calling them every frame changes nothing. Disabling
// cancels a started or performed action; re-enabling while its key is still held picks the held state up
// quietly (IsPressed is true, no new press edge, and the later release is reported).
//
// Callbacks run in the input update (and canceled in Disable), in the order started, performed,
// canceled. A callback may enable, disable or destroy actions; a callback that throws is logged and the
// update goes on.
class InputAction final : public Object {
public:
    // What a callback receives.
    class CallbackContext {
    public:
        [[nodiscard]] const InputAction& action() const { return owner; }
        [[nodiscard]] InputActionPhase phase() const { return callbackPhase; }
        template <class T>
        [[nodiscard]] T ReadValue() const {
            return owner.ReadValue<T>();
        }
        [[nodiscard]] bool ReadValueAsButton() const { return owner.IsPressed(); }
        [[nodiscard]] bool started() const { return callbackPhase == InputActionPhase::Started; }
        [[nodiscard]] bool performed() const { return callbackPhase == InputActionPhase::Performed; }
        [[nodiscard]] bool canceled() const { return callbackPhase == InputActionPhase::Canceled; }

    private:
        friend class detail::ActionRunner;
        CallbackContext(const InputAction& owner, InputActionPhase phase) : owner(owner), callbackPhase(phase) {}
        const InputAction& owner;
        InputActionPhase callbackPhase;
    };

    // `expectedControlType` is nullopt (any) or the value type every binding must give.
    explicit InputAction(std::string name, InputActionType type = InputActionType::Value,
                         std::optional<InputValueType> expectedControlType = std::nullopt);
    ~InputAction() override;

    [[nodiscard]] InputActionType type() const { return actionType; }
    [[nodiscard]] std::optional<InputValueType> expectedControlType() const { return expected; }
    // The map that owns the action; null for a free-standing action.
    [[nodiscard]] InputActionMap* actionMap() const { return map; }
    // "Map/Action", or the name alone for a free-standing action.
    [[nodiscard]] std::string fullName() const;

    // Adds a binding. Throws ArgumentException naming the path, part, composite or interaction when it
    // cannot be resolved or its value type does not fit the action; InvalidOperationException while the
    // action is enabled.
    void AddBinding(const InputBinding& binding);
    // Shorthand for a binding to one control path.
    void AddBinding(std::string_view path);
    [[nodiscard]] std::span<const InputBinding> bindings() const;
    // Every control the bindings read, in binding order (parts in their file order), each once.
    [[nodiscard]] std::span<const InputControl* const> controls() const;

    void Enable();
    void Disable();
    [[nodiscard]] bool enabled() const;
    [[nodiscard]] InputActionPhase phase() const;

    // Performed in this frame's input update.
    [[nodiscard]] bool triggered() const;
    [[nodiscard]] bool WasPerformedThisFrame() const { return triggered(); }
    // The action's input (the most actuated binding) crossed the press point upwards / came back below the
    // release point in this frame's update; both can be true in one frame. False while disabled.
    [[nodiscard]] bool WasPressedThisFrame() const;
    [[nodiscard]] bool WasReleasedThisFrame() const;
    [[nodiscard]] bool IsPressed() const;

    // The value of the binding that drives the action while it is started or performed; zero otherwise
    // (also while disabled). T is float (button and axis actions) or Vector2; the wrong one throws
    // InvalidOperationException naming the action.
    template <class T>
    [[nodiscard]] T ReadValue() const;
    [[nodiscard]] InputValue ReadValueAsObject() const;
    // The type ReadValue gives: the expected type, else that of the first binding (Button without any).
    [[nodiscard]] InputValueType valueType() const;

    Event<const CallbackContext&> started;
    Event<const CallbackContext&> performed;
    Event<const CallbackContext&> canceled;

private:
    friend class InputActionMap;
    friend class detail::ActionRunner;
    void ThrowWrongType(std::string_view wanted) const;

    InputActionType actionType;
    std::optional<InputValueType> expected;
    InputActionMap* map = nullptr; // back-link to the owning map, kept valid by it
    std::unique_ptr<detail::ActionState> state;
};

template <class T>
T InputAction::ReadValue() const {
    const InputValue value = ReadValueAsObject();
    if constexpr (std::is_same_v<T, float>) {
        if (valueType() == InputValueType::Vector2) {
            ThrowWrongType("float");
        }
        return value.value.x;
    } else {
        static_assert(std::is_same_v<T, Vector2>, "actions read as float or Vector2");
        if (valueType() != InputValueType::Vector2) {
            ThrowWrongType("Vector2");
        }
        return value.value;
    }
}

} // namespace Engine

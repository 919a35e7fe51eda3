/*
 * Gives callers the public face of an action whose changing data sits in a separately allocated
 * ActionState. Adding bindings, enabling, disabling and reading the value go through ActionRunner,
 * while the other queries read the stored state directly. The per-frame queries compare a stored
 * update number with the current one, so they turn false once the number moves on, without a flag
 * to clear.
 */
#include "engine/input/InputAction.h"

#include "engine/core/Exceptions.h"
#include "engine/input/InputActionMap.h"
#include "engine/input/detail/ActionRunner.h"
#include "engine/input/detail/ActionState.h"
#include "engine/input/detail/InputDevices.h"
#include "engine/input/detail/InputState.h"

namespace Engine {

InputAction::InputAction(std::string name, InputActionType type, std::optional<InputValueType> expectedControlType)
    : Object(std::move(name)), actionType(type), expected(expectedControlType),
      state(std::make_unique<detail::ActionState>()) {}

// Forget runs in the destructor body, while state and the other members still exist; they are
// freed only afterwards.
InputAction::~InputAction() {
    MarkDestroyed();
    detail::InputState::Get().Forget(this);
}

std::string InputAction::fullName() const {
    return map != nullptr ? map->name() + "/" + name() : name();
}

void InputAction::AddBinding(const InputBinding& binding) {
    detail::ActionRunner::AddBinding(*this, binding);
}

void InputAction::AddBinding(std::string_view path) {
    InputBinding binding;
    binding.path = std::string(path);
    AddBinding(binding);
}

std::span<const InputBinding> InputAction::bindings() const {
    return state->descriptions;
}

std::span<const InputControl* const> InputAction::controls() const {
    return state->controls;
}

void InputAction::Enable() {
    detail::ActionRunner::Enable(*this);
}

void InputAction::Disable() {
    detail::ActionRunner::Disable(*this);
}

bool InputAction::enabled() const {
    return state->enabled;
}

InputActionPhase InputAction::phase() const {
    return state->phase;
}

// Zero stands for no performance, so it can't match even if the current update number is zero.
// With performedUpdate at 7 this is true during update 7 and false from 8 on. The press and
// release queries work the same way.
bool InputAction::triggered() const {
    return state->enabled && state->performedUpdate != 0 &&
           state->performedUpdate == detail::InputDevices::Get().update();
}

bool InputAction::WasPressedThisFrame() const {
    return state->enabled && state->pressUpdate != 0 && state->pressUpdate == detail::InputDevices::Get().update();
}

bool InputAction::WasReleasedThisFrame() const {
    return state->enabled && state->releaseUpdate != 0 && state->releaseUpdate == detail::InputDevices::Get().update();
}

bool InputAction::IsPressed() const {
    return state->enabled && state->pressed;
}

InputValue InputAction::ReadValueAsObject() const {
    return detail::ActionRunner::CurrentValue(*this);
}

// Bindings may differ in type when no expected type was given; the first one then decides for the
// whole action, whichever binding is driving it.
InputValueType InputAction::valueType() const {
    if (expected) {
        return *expected;
    }
    if (!state->bindings.empty()) {
        return state->bindings.front().valueType;
    }
    return InputValueType::Button;
}

void InputAction::ThrowWrongType(std::string_view wanted) const {
    throw InvalidOperationException("Cannot read a " + std::string(wanted) + " from action " + fullName() +
                                    ", whose value is a " + std::string(ToString(valueType())));
}

} // namespace Engine

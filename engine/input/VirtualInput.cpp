/*
 * Turns each call into one input event and puts it in the InputSystem queue, so nothing changes
 * until the next input update reads that queue.
 */
#include "engine/input/VirtualInput.h"

#include <utility>

#include "engine/input/InputSystem.h"
#include "engine/input/detail/InputState.h"

namespace Engine {

void VirtualInput::Press(Key key) {
    InputSystem::QueueEvent(KeyEvent{KeyUsage(key), true, false});
}

void VirtualInput::Release(Key key) {
    InputSystem::QueueEvent(KeyEvent{KeyUsage(key), false, false});
}

void VirtualInput::Repeat(Key key) {
    InputSystem::QueueEvent(KeyEvent{KeyUsage(key), true, true});
}

void VirtualInput::Press(MouseButtonId button) {
    InputSystem::QueueEvent(MouseButtonEvent{button, true});
}

void VirtualInput::Release(MouseButtonId button) {
    InputSystem::QueueEvent(MouseButtonEvent{button, false});
}

// The delta is measured from where the last queued move left the pointer, not from the position
// control, which lags until the update. From (100, 50), a move to (130, 40) carries the delta (30,
// -10).
void VirtualInput::MoveMouseTo(Vector2 position) {
    const Vector2 from = detail::InputState::Get().lastQueuedPointer;
    InputSystem::QueueEvent(MouseMoveEvent{position.x, position.y, position.x - from.x, position.y - from.y});
}

void VirtualInput::Scroll(float notchesY, float notchesX) {
    InputSystem::QueueEvent(MouseWheelEvent{notchesX, notchesY});
}

void VirtualInput::Type(std::string text) {
    InputSystem::QueueEvent(TextInputEvent{std::move(text)});
}

void VirtualInput::LoseFocus() {
    InputSystem::QueueEvent(FocusEvent{false});
}

void VirtualInput::GainFocus() {
    InputSystem::QueueEvent(FocusEvent{true});
}

} // namespace Engine

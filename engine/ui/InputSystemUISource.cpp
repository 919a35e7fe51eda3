/*
 * Answers the UI's input questions by reading the current mouse and keyboard at the moment of each
 * call, so no input state is kept here. Button queries share one lookup from index to control, and
 * key queries map each UIKey onto one or more physical keys. GetKeyDown reports the press itself
 * and GetKey the held state, and GetKey covers fewer keys.
 */
#include "engine/ui/InputSystemUISource.h"

#include "engine/input/Keyboard.h"
#include "engine/input/Mouse.h"

namespace Engine {

namespace {

// An index outside 0 to 2 gives null, which the three button queries turn into false.
const MouseButtonControl* ButtonOf(int button) {
    const Mouse& mouse = Mouse::current();
    switch (button) {
    case 0:
        return &mouse.leftButton();
    case 1:
        return &mouse.rightButton();
    case 2:
        return &mouse.middleButton();
    default:
        return nullptr;
    }
}

bool Pressed(Key key) {
    return Keyboard::current()[key].wasPressedThisFrame();
}

bool Held(Key key) {
    return Keyboard::current()[key].isPressed();
}

// Ctrl is tested as held but the letter as newly pressed, so keeping Ctrl and V down pastes once,
// and pressing Ctrl after the letter does nothing.
bool Chord(Key key) {
    return Keyboard::current().ctrlKey().isPressed() && Pressed(key);
}

} // namespace

Vector2 InputSystemUISource::mousePosition() const {
    return Mouse::current().position().value();
}

bool InputSystemUISource::GetMouseButton(int button) const {
    const MouseButtonControl* control = ButtonOf(button);
    return control != nullptr && control->isPressed();
}

bool InputSystemUISource::GetMouseButtonDown(int button) const {
    const MouseButtonControl* control = ButtonOf(button);
    return control != nullptr && control->wasPressedThisFrame();
}

bool InputSystemUISource::GetMouseButtonUp(int button) const {
    const MouseButtonControl* control = ButtonOf(button);
    return control != nullptr && control->wasReleasedThisFrame();
}

Vector2 InputSystemUISource::mouseScrollDelta() const {
    const Vector2 scroll = Mouse::current().scroll().value();
    return {scroll.x / Mouse::ScrollPerNotch, scroll.y / Mouse::ScrollPerNotch};
}

std::string_view InputSystemUISource::typedText() const {
    return Keyboard::current().textThisFrame();
}

bool InputSystemUISource::GetKeyDown(UIKey key) const {
    switch (key) {
    case UIKey::Submit:
        return Pressed(Key::Enter) || Pressed(Key::NumpadEnter);
    case UIKey::Cancel:
        return Pressed(Key::Escape);
    case UIKey::Backspace:
        return Pressed(Key::Backspace);
    case UIKey::Delete:
        return Pressed(Key::Delete);
    case UIKey::Left:
        return Pressed(Key::LeftArrow);
    case UIKey::Right:
        return Pressed(Key::RightArrow);
    case UIKey::Home:
        return Pressed(Key::Home);
    case UIKey::End:
        return Pressed(Key::End);
    case UIKey::Up:
        return Pressed(Key::UpArrow);
    case UIKey::Down:
        return Pressed(Key::DownArrow);
    case UIKey::Tab:
        return Pressed(Key::Tab);
    case UIKey::Shift:
        // Each Shift is tested separately, so pressing one while the other is already held still
        // counts as a new press.
        return Pressed(Key::LeftShift) || Pressed(Key::RightShift);
    case UIKey::SelectAll:
        return Chord(Key::A);
    case UIKey::Copy:
        return Chord(Key::C);
    case UIKey::Cut:
        return Chord(Key::X);
    case UIKey::Paste:
        return Chord(Key::V);
    }
    // The switch has no default case, which lets compilers that check enum switches point out a
    // UIKey added without a mapping.
    return false;
}

bool InputSystemUISource::GetKey(UIKey key) const {
    switch (key) {
    case UIKey::Shift:
        return Keyboard::current().shiftKey().isPressed();
    case UIKey::Left:
        return Held(Key::LeftArrow);
    case UIKey::Right:
        return Held(Key::RightArrow);
    case UIKey::Up:
        return Held(Key::UpArrow);
    case UIKey::Down:
        return Held(Key::DownArrow);
    case UIKey::Backspace:
        return Held(Key::Backspace);
    case UIKey::Delete:
        return Held(Key::Delete);
    // Submit, Cancel, Home, End, Tab and the Ctrl chords land here and read as not held even while
    // down, so a caller that repeats held keys gets no repeat for them.
    default:
        break;
    }
    return false;
}

} // namespace Engine

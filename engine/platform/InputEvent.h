#pragma once

#include <string>
#include <variant>

namespace Engine {

// The player's raw input as the window backend reports it, free of any windowing library's types. The
// input module turns these into device state; tests build them by hand.
//
// Positions are in drawable pixels (the back buffer, so high-DPI displays give real pixels) measured
// from the bottom-left corner of the window, y up, as the game's screen maths expects.

// A key went down or up. `usage` is the key's USB HID usage id on the keyboard page (0x07): a physical
// position, independent of the keyboard layout. Auto-repeat while a key is held arrives with `repeat`.
struct KeyEvent {
    int usage = 0;
    bool down = false;
    bool repeat = false;
};

enum class MouseButtonId { Left, Right, Middle, Back, Forward };

// The pointer moved to (x, y); (deltaX, deltaY) is the motion since the previous event, y up. While the
// cursor is locked only the delta changes.
struct MouseMoveEvent {
    float x = 0.0f;
    float y = 0.0f;
    float deltaX = 0.0f;
    float deltaY = 0.0f;
};

struct MouseButtonEvent {
    MouseButtonId button = MouseButtonId::Left;
    bool down = false;
};

// Wheel motion in notches: +y away from the player, +x to the right. Smooth-scrolling devices give
// fractions.
struct MouseWheelEvent {
    float x = 0.0f;
    float y = 0.0f;
};

// Text the player typed, UTF-8 (after the keyboard layout and any input method).
struct TextInputEvent {
    std::string text;
};

// The window gained or lost the keyboard focus.
struct FocusEvent {
    bool focused = false;
};

using InputEvent =
    std::variant<KeyEvent, MouseMoveEvent, MouseButtonEvent, MouseWheelEvent, TextInputEvent, FocusEvent>;

} // namespace Engine

#pragma once

#include <optional>
#include <string_view>

namespace Engine {

// Keyboard keys by physical position (the US layout names them): Key::A is the key left of S on any
// layout. Values are array indices, not stored anywhere.
enum class Key {
    None,
    Space,
    Enter,
    Tab,
    Backquote,
    Quote,
    Semicolon,
    Comma,
    Period,
    Slash,
    Backslash,
    LeftBracket,
    RightBracket,
    Minus,
    Equals,
    A,
    B,
    C,
    D,
    E,
    F,
    G,
    H,
    I,
    J,
    K,
    L,
    M,
    N,
    O,
    P,
    Q,
    R,
    S,
    T,
    U,
    V,
    W,
    X,
    Y,
    Z,
    Digit1,
    Digit2,
    Digit3,
    Digit4,
    Digit5,
    Digit6,
    Digit7,
    Digit8,
    Digit9,
    Digit0,
    LeftShift,
    RightShift,
    LeftAlt,
    RightAlt,
    LeftCtrl,
    RightCtrl,
    LeftMeta,
    RightMeta,
    ContextMenu,
    Escape,
    LeftArrow,
    RightArrow,
    UpArrow,
    DownArrow,
    Backspace,
    PageDown,
    PageUp,
    Home,
    End,
    Insert,
    Delete,
    CapsLock,
    NumLock,
    PrintScreen,
    ScrollLock,
    Pause,
    NumpadEnter,
    NumpadDivide,
    NumpadMultiply,
    NumpadPlus,
    NumpadMinus,
    NumpadPeriod,
    NumpadEquals,
    Numpad0,
    Numpad1,
    Numpad2,
    Numpad3,
    Numpad4,
    Numpad5,
    Numpad6,
    Numpad7,
    Numpad8,
    Numpad9,
    F1,
    F2,
    F3,
    F4,
    F5,
    F6,
    F7,
    F8,
    F9,
    F10,
    F11,
    F12,
    // The key between left shift and Z on ISO keyboards.
    IntlBackslash,
};

inline constexpr int KeyCount = static_cast<int>(Key::IntlBackslash) + 1;

// The key's name in control paths: lower camel case ("space", "leftShift", "f1"); digits are "0".."9"
// and the numpad's "numpad0".."numpad9". Empty for Key::None.
[[nodiscard]] std::string_view KeyName(Key key);
// The key of a control-path name, ignoring case; nullopt for an unknown name.
[[nodiscard]] std::optional<Key> KeyFromName(std::string_view name);
// The key at a USB HID keyboard usage id (what the window reports); Key::None for keys we do not track.
[[nodiscard]] Key KeyFromUsage(int usage);
// The USB HID usage id of a key; 0 for Key::None.
[[nodiscard]] int KeyUsage(Key key);

} // namespace Engine

#pragma once

#include <string_view>

#include "engine/math/Vector2.h"

namespace Engine {

// Keys the UI acts on. Shift is read as held (it extends a text selection); SelectAll, Copy, Cut and
// Paste are the editing chords (Ctrl+A, Ctrl+C, Ctrl+X, Ctrl+V), reported as pressed by the source.
enum class UIKey {
    Submit,
    Cancel,
    Backspace,
    Delete,
    Left,
    Right,
    Home,
    End,
    Up,
    Down,
    Tab,
    Shift,
    SelectAll,
    Copy,
    Cut,
    Paste
};

// What the UI reads from the input devices each frame: the pointer in screen pixels (origin
// bottom-left), its buttons (0 left, 1 right, 2 middle), the wheel, the text typed (UTF-8) and the keys
// pressed this frame. The game's input system provides one; tests use a fake.
class IUIInputSource {
public:
    virtual ~IUIInputSource() = default;
    [[nodiscard]] virtual bool mousePresent() const = 0;
    [[nodiscard]] virtual Vector2 mousePosition() const = 0;
    [[nodiscard]] virtual bool GetMouseButton(int button) const = 0;
    [[nodiscard]] virtual bool GetMouseButtonDown(int button) const = 0;
    [[nodiscard]] virtual bool GetMouseButtonUp(int button) const = 0;
    // Wheel steps this frame; y positive scrolls up.
    [[nodiscard]] virtual Vector2 mouseScrollDelta() const = 0;
    // Valid until the next frame.
    [[nodiscard]] virtual std::string_view typedText() const = 0;
    [[nodiscard]] virtual bool GetKeyDown(UIKey key) const = 0;
    // Whether the key is held down now (arrow keys repeat a move while held; Shift selects). A source
    // that cannot tell reports nothing held.
    [[nodiscard]] virtual bool GetKey(UIKey key) const {
        (void)key;
        return false;
    }
};

} // namespace Engine

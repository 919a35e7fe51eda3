#pragma once

#include "engine/ui/UIInputSource.h"

namespace Engine {

// The UI's view of the game's input devices (Mouse::current, Keyboard::current): pointer in back-buffer
// pixels, wheel in notches, Enter or keypad Enter as submit, Escape as cancel,
// either Shift as Shift and Ctrl with A, C, X or V as the editing chords. Give one to the event
// system's StandaloneInputModule.
class InputSystemUISource final : public IUIInputSource {
public:
    [[nodiscard]] bool mousePresent() const override { return true; }
    [[nodiscard]] Vector2 mousePosition() const override;
    [[nodiscard]] bool GetMouseButton(int button) const override;
    [[nodiscard]] bool GetMouseButtonDown(int button) const override;
    [[nodiscard]] bool GetMouseButtonUp(int button) const override;
    [[nodiscard]] Vector2 mouseScrollDelta() const override;
    [[nodiscard]] std::string_view typedText() const override;
    [[nodiscard]] bool GetKeyDown(UIKey key) const override;
    [[nodiscard]] bool GetKey(UIKey key) const override;
};

} // namespace Engine

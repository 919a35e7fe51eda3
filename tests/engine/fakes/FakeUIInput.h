#pragma once

#include <array>
#include <set>
#include <string>

#include "engine/ui/UIInputSource.h"

namespace Engine {

// Pointer and keys a test sets by hand. Presses, releases, the wheel, text and keys last one frame:
// call EndFrame after each frame.
class FakeUIInput final : public IUIInputSource {
public:
    void MoveTo(Vector2 position) { pointer = position; }
    void Press(int button = 0) {
        held[button] = true;
        down[button] = true;
    }
    void Release(int button = 0) {
        held[button] = false;
        up[button] = true;
    }
    void Scroll(Vector2 delta) { wheel = delta; }
    void Type(std::string value) { text += value; }
    void Key(UIKey key) { keys.insert(key); }
    // Held keys stay down until Lift; holding presses the key this frame.
    void Hold(UIKey key) {
        heldKeys.insert(key);
        keys.insert(key);
    }
    void Lift(UIKey key) { heldKeys.erase(key); }
    void EndFrame() {
        down = {};
        up = {};
        wheel = Vector2::zero;
        text.clear();
        keys.clear();
    }

    [[nodiscard]] bool mousePresent() const override { return true; }
    [[nodiscard]] Vector2 mousePosition() const override { return pointer; }
    [[nodiscard]] bool GetMouseButton(int button) const override { return held[button]; }
    [[nodiscard]] bool GetMouseButtonDown(int button) const override { return down[button]; }
    [[nodiscard]] bool GetMouseButtonUp(int button) const override { return up[button]; }
    [[nodiscard]] Vector2 mouseScrollDelta() const override { return wheel; }
    [[nodiscard]] std::string_view typedText() const override { return text; }
    [[nodiscard]] bool GetKeyDown(UIKey key) const override { return keys.contains(key); }
    [[nodiscard]] bool GetKey(UIKey key) const override { return heldKeys.contains(key); }

private:
    Vector2 pointer{-1000, -1000};
    std::array<bool, 3> held{};
    std::array<bool, 3> down{};
    std::array<bool, 3> up{};
    Vector2 wheel;
    std::string text;
    std::set<UIKey> keys;
    std::set<UIKey> heldKeys;
};

} // namespace Engine

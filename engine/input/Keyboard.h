#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/input/InputControl.h"
#include "engine/input/Key.h"

namespace Engine {

namespace detail {
class InputDevices;
}

// The keyboard. Its keys change only in the input update at the start of a frame. Key auto-repeat never
// counts as a press; losing the window focus releases every held key (the releases show in the next
// frame), so nothing sticks after switching windows.
class Keyboard {
public:
    // The one keyboard; it exists for the whole run (without a window it simply never changes, unless a
    // test feeds it).
    [[nodiscard]] static Keyboard& current();

    Keyboard(const Keyboard&) = delete;
    Keyboard& operator=(const Keyboard&) = delete;

    // Key::None throws ArgumentOutOfRangeException.
    [[nodiscard]] const KeyControl& operator[](Key key) const;
    // Either shift, control or alt key.
    [[nodiscard]] const KeyControl& shiftKey() const { return *shift; }
    [[nodiscard]] const KeyControl& ctrlKey() const { return *ctrl; }
    [[nodiscard]] const KeyControl& altKey() const { return *alt; }

    // What the player typed in this frame's input update (UTF-8), for text fields.
    [[nodiscard]] const std::string& textThisFrame() const { return typed; }
    // Raised in the input update for each piece of typed text, in order.
    Event<const std::string&> onTextInput;

private:
    friend class detail::InputDevices;
    Keyboard() = default;

    std::vector<std::unique_ptr<KeyControl>> keys; // index = Key value; slot 0 (Key::None) is null
    std::unique_ptr<KeyControl> shift;
    std::unique_ptr<KeyControl> ctrl;
    std::unique_ptr<KeyControl> alt;
    std::string typed;
};

} // namespace Engine

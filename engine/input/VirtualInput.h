#pragma once

#include <string>

#include "engine/input/Key.h"
#include "engine/math/Vector2.h"
#include "engine/platform/InputEvent.h"

namespace Engine {

// Plays the player for tests and tools: each call queues the event a real keyboard, mouse or window
// would send, for the next input update, through the same path as the window's events.
class VirtualInput {
public:
    static void Press(Key key);
    static void Release(Key key);
    // An auto-repeat of a held key (never a press).
    static void Repeat(Key key);
    static void Press(MouseButtonId button);
    static void Release(MouseButtonId button);
    // Moves the pointer to `position` (pixels from the bottom-left); the delta is the way from the
    // position of the previous virtual or queued move.
    static void MoveMouseTo(Vector2 position);
    // Wheel notches, +y away from the player.
    static void Scroll(float notchesY, float notchesX = 0.0f);
    static void Type(std::string text);
    static void LoseFocus();
    static void GainFocus();
};

} // namespace Engine

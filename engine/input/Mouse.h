#pragma once

#include <memory>

#include "engine/input/InputControl.h"
#include "engine/math/Vector2.h"

namespace Engine {

namespace detail {
class InputDevices;
}

// The mouse. Positions are in pixels of the back buffer from the bottom-left corner of the window, y up
// (what Camera::ScreenPointToRay takes); the delta is the motion in this frame, y up; the scroll is this
// frame's wheel motion with 120 per notch, +y away from the player. Delta and scroll go back to zero in
// the next frame's input update.
class Mouse {
public:
    // The one mouse; it exists for the whole run.
    [[nodiscard]] static Mouse& current();

    Mouse(const Mouse&) = delete;
    Mouse& operator=(const Mouse&) = delete;

    [[nodiscard]] const Vector2Control& position() const { return *pointerPosition; }
    [[nodiscard]] const Vector2Control& delta() const { return *motion; }
    [[nodiscard]] const Vector2Control& scroll() const { return *wheel; }
    [[nodiscard]] const MouseButtonControl& leftButton() const { return *left; }
    [[nodiscard]] const MouseButtonControl& rightButton() const { return *right; }
    [[nodiscard]] const MouseButtonControl& middleButton() const { return *middle; }
    [[nodiscard]] const MouseButtonControl& backButton() const { return *back; }
    [[nodiscard]] const MouseButtonControl& forwardButton() const { return *forward; }

    // Moves the system pointer to `position` (same coordinates as position()). The position control
    // follows when the window reports the motion; without a window it is set in the next input update.
    void WarpCursorPosition(Vector2 position);

    // Wheel notches are reported as this many scroll units.
    static constexpr float ScrollPerNotch = 120.0f;

private:
    friend class detail::InputDevices;
    Mouse() = default;

    std::unique_ptr<AxisControl> positionX, positionY, deltaX, deltaY, scrollX, scrollY;
    std::unique_ptr<Vector2Control> pointerPosition, motion, wheel;
    std::unique_ptr<MouseButtonControl> left, right, middle, back, forward;
};

} // namespace Engine

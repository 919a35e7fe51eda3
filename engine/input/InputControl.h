#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

#include "engine/input/InputValue.h"

namespace Engine {

namespace detail {
class InputDevices;
}

// One readable part of an input device: a key, a mouse button, the pointer position or one of its
// axes. Controls belong to their device, which lives as long as the program; references to them stay
// valid. Values change only in the input update at the start of each frame, so every reader in a frame
// sees the same state.
class InputControl {
public:
    InputControl(const InputControl&) = delete;
    InputControl& operator=(const InputControl&) = delete;
    virtual ~InputControl() = default;

    // "leftButton", "space", "x".
    [[nodiscard]] std::string_view name() const { return controlName; }
    // "<Mouse>/leftButton", "<Mouse>/position/x".
    [[nodiscard]] std::string_view path() const { return controlPath; }
    [[nodiscard]] InputValueType valueType() const { return type; }
    // Index of the control in the input system's table.
    [[nodiscard]] int id() const { return controlId; }

    [[nodiscard]] InputValue ReadValueAsObject() const { return current; }
    // float for buttons and axes, Vector2 for vectors; the wrong type throws InvalidOperationException.
    template <class T>
    [[nodiscard]] T ReadValue() const;
    [[nodiscard]] float magnitude() const { return current.magnitude(); }
    // True when the magnitude is above zero (threshold 0) or at least `threshold`.
    [[nodiscard]] bool IsActuated(float threshold = 0.0f) const;

protected:
    InputControl(std::string name, std::string path, InputValueType type, int id);

private:
    friend class detail::InputDevices;
    void ThrowWrongType(std::string_view wanted) const;

    std::string controlName;
    std::string controlPath;
    InputValueType type;
    int controlId;

protected:
    InputValue current;
};

template <class T>
T InputControl::ReadValue() const {
    if constexpr (std::is_same_v<T, float>) {
        if (current.vector) {
            ThrowWrongType("float");
        }
        return current.value.x;
    } else {
        static_assert(std::is_same_v<T, Vector2>, "controls read as float or Vector2");
        if (!current.vector) {
            ThrowWrongType("Vector2");
        }
        return current.value;
    }
}

// A key or mouse button: 0 or 1, pressed at the press point, with frame edges.
class ButtonControl : public InputControl {
public:
    [[nodiscard]] bool isPressed() const { return pressed; }
    // True during the frame whose input update saw the press (or release). A press and a release in the
    // same frame make both true, with isPressed false.
    [[nodiscard]] bool wasPressedThisFrame() const;
    [[nodiscard]] bool wasReleasedThisFrame() const;

protected:
    using InputControl::InputControl;

private:
    friend class detail::InputDevices;
    bool pressed = false;
    std::uint64_t pressUpdate = 0;
    std::uint64_t releaseUpdate = 0;
};

// A keyboard key; Keyboard::operator[] gives them.
class KeyControl final : public ButtonControl {
public:
    KeyControl(std::string name, std::string path, int id)
        : ButtonControl(std::move(name), std::move(path), InputValueType::Button, id) {}
};

class AxisControl final : public InputControl {
public:
    AxisControl(std::string name, std::string path, int id)
        : InputControl(std::move(name), std::move(path), InputValueType::Axis, id) {}
};

class MouseButtonControl final : public ButtonControl {
public:
    MouseButtonControl(std::string name, std::string path, int id)
        : ButtonControl(std::move(name), std::move(path), InputValueType::Button, id) {}
};

// A 2D value with its two axes as controls of their own ("position/x").
class Vector2Control final : public InputControl {
public:
    Vector2Control(std::string name, std::string path, int id, AxisControl& x, AxisControl& y)
        : InputControl(std::move(name), std::move(path), InputValueType::Vector2, id), xAxis(x), yAxis(y) {
        current = InputValue::Vector({});
    }
    [[nodiscard]] Vector2 value() const { return current.value; }
    [[nodiscard]] const AxisControl& x() const { return xAxis; }
    [[nodiscard]] const AxisControl& y() const { return yAxis; }

private:
    friend class detail::InputDevices;
    // Back-links to the sibling axes owned by the same device.
    AxisControl& xAxis;
    AxisControl& yAxis;
};

} // namespace Engine

#pragma once

#include <cmath>
#include <string_view>

#include "engine/math/Vector2.h"

namespace Engine {

// What a control or an action yields: a button's 0..1, an axis' signed float, or a 2D vector.
enum class InputValueType { Button, Axis, Vector2 };

[[nodiscard]] constexpr std::string_view ToString(InputValueType type) {
    switch (type) {
    case InputValueType::Button:
        return "Button";
    case InputValueType::Axis:
        return "Axis";
    case InputValueType::Vector2:
        return "Vector2";
    }
    return "?";
}

// Buttons and axes both read as float; only a vector reads as Vector2.
[[nodiscard]] constexpr bool IsFloatType(InputValueType type) {
    return type != InputValueType::Vector2;
}

// One value as controls, composites and actions pass it around: a float lives in value.x.
struct InputValue {
    Vector2 value;
    bool vector = false;

    [[nodiscard]] static InputValue Float(float f) { return {Vector2(f, 0.0f), false}; }
    [[nodiscard]] static InputValue Vector(Vector2 v) { return {v, true}; }

    // |f| for a float, the length for a vector: how far the control is actuated.
    [[nodiscard]] float magnitude() const {
        return vector ? std::sqrt(value.x * value.x + value.y * value.y) : std::fabs(value.x);
    }
    bool operator==(const InputValue& other) const {
        return vector == other.vector && value.x == other.value.x && value.y == other.value.y;
    }
};

} // namespace Engine

/*
 * Names six directions with one bit each, so values can be combined with | and tested with &: Left
 * | Up is 4 | 16 = 20.
 */
#pragma once

namespace Ostran::Core {

enum class DirectionFlags : int {
    None = 0,
    Forward = 1,
    Back = 2,
    Left = 4,
    Right = 8,
    Up = 16,
    Down = 32,
};

[[nodiscard]] constexpr DirectionFlags operator|(DirectionFlags a, DirectionFlags b) {
    return static_cast<DirectionFlags>(static_cast<int>(a) | static_cast<int>(b));
}

[[nodiscard]] constexpr DirectionFlags operator&(DirectionFlags a, DirectionFlags b) {
    return static_cast<DirectionFlags>(static_cast<int>(a) & static_cast<int>(b));
}

} // namespace Ostran::Core

#pragma once

#include <cstdint>
#include <string>

#include "engine/math/Color.h"

namespace Engine {

// RGBA colour with one byte per channel. Converts to and from Color implicitly, as on the platform:
// to bytes by round(clamp01(c) * 255) with ties to even (NaN becomes 0), back by c / 255.
struct Color32 {
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;
    std::uint8_t a = 0;

    constexpr Color32() = default;
    constexpr Color32(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a) : r(r), g(g), b(b), a(a) {}
    Color32(Color c); // NOLINT(google-explicit-constructor): the platform converts implicitly

    constexpr operator Color() const { // NOLINT(google-explicit-constructor)
        return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
    }

    // t is clamped to [0, 1]; each channel is truncated toward zero, as the platform does.
    [[nodiscard]] static Color32 Lerp(Color32 from, Color32 to, float t);

    // "RGBA(255, 0, 0, 255)".
    [[nodiscard]] std::string ToString() const;

    constexpr bool operator==(const Color32&) const = default;
};

} // namespace Engine

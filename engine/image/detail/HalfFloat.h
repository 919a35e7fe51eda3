#pragma once

#include <bit>
#include <cmath>
#include <cstdint>

namespace Engine::detail {

// IEEE 754 binary16 conversions, rounding to nearest even; NaN stays NaN, overflow becomes infinity.
[[nodiscard]] inline std::uint16_t FloatToHalf(float value) {
    const std::uint32_t bits = std::bit_cast<std::uint32_t>(value);
    const auto sign = static_cast<std::uint16_t>((bits >> 16) & 0x8000u);
    const std::uint32_t magnitude = bits & 0x7fffffffu;
    if (magnitude >= 0x7f800000u) {
        return static_cast<std::uint16_t>(sign |
                                          (magnitude > 0x7f800000u ? 0x7e00u | ((magnitude >> 13) & 0x3ffu) : 0x7c00u));
    }
    if (magnitude >= 0x477ff000u) { // 65520 and beyond round past the largest half
        return static_cast<std::uint16_t>(sign | 0x7c00u);
    }
    if (magnitude < 0x38800000u) { // below the smallest normal half: scale is exact, round in float
        const float scaled = std::bit_cast<float>(magnitude) * 16777216.f;
        return static_cast<std::uint16_t>(sign | static_cast<std::uint16_t>(std::nearbyint(scaled)));
    }
    const std::uint32_t mantissa = magnitude & 0x7fffffu;
    const std::uint32_t exponent = (magnitude >> 23) - 127u + 15u;
    std::uint32_t half = (exponent << 10) | (mantissa >> 13);
    const std::uint32_t rest = mantissa & 0x1fffu;
    if (rest > 0x1000u || (rest == 0x1000u && (half & 1u) != 0)) {
        ++half; // a carry into the exponent is the correct rounding
    }
    return static_cast<std::uint16_t>(sign | half);
}

[[nodiscard]] inline float HalfToFloat(std::uint16_t half) {
    const std::uint32_t sign = static_cast<std::uint32_t>(half & 0x8000u) << 16;
    const std::uint32_t exponent = (half >> 10) & 0x1fu;
    const std::uint32_t mantissa = half & 0x3ffu;
    if (exponent == 0) {
        const float magnitude = static_cast<float>(mantissa) / 16777216.f;
        return sign != 0 ? -magnitude : magnitude;
    }
    if (exponent == 31) {
        return std::bit_cast<float>(sign | 0x7f800000u | (mantissa << 13));
    }
    return std::bit_cast<float>(sign | ((exponent - 15u + 127u) << 23) | (mantissa << 13));
}

} // namespace Engine::detail

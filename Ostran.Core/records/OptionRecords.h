#pragma once

#include <cstdint>
#include <string>

#include "engine/platform/Resolution.h"

namespace Ostran::Core {

// A value of an option stepper with the label shown for it.
struct IntOption {
    int value = 0;
    std::string label;

    IntOption(int value, std::string label) : value(value), label(std::move(label)) {}
};

// A screen resolution as an option: size and refresh rate as a ratio.
struct ResolutionOption {
    int width = 0;
    int height = 0;
    std::uint32_t refreshNumerator = 0;
    std::uint32_t refreshDenominator = 1;

    ResolutionOption() = default;
    ResolutionOption(int width, int height, std::uint32_t numerator, std::uint32_t denominator)
        : width(width), height(height), refreshNumerator(numerator), refreshDenominator(denominator) {}
    explicit ResolutionOption(const Engine::Resolution& resolution)
        : width(resolution.width), height(resolution.height), refreshNumerator(resolution.refreshRate.numerator),
          refreshDenominator(resolution.refreshRate.denominator) {}

    // Refresh rate in hertz rounded to two decimals, ties to even: 60000/1001 gives 59.94.
    [[nodiscard]] float RefreshRateHz() const;
    // "1920 x 1080 @ 59.94 Hz"
    [[nodiscard]] std::string ToString() const;

    bool operator==(const ResolutionOption&) const = default;
};

// A float value as an option, shown with two decimals and a multiplier sign: "0.75x".
struct FloatOption {
    float value = 0.0f;

    [[nodiscard]] std::string ToString() const;
    bool operator==(const FloatOption&) const = default;
};

// Lower and upper bound with four switches whose meaning belongs to the user of the range.
struct RangeSettings {
    float lower = 0.0f;
    float upper = 1.0f;
    bool flag0 = true;
    bool flag1 = true;
    bool flag2 = true;
    bool flag3 = true;

    RangeSettings() = default;
    RangeSettings(float lower, float upper) : lower(lower), upper(upper) {}
};

} // namespace Ostran::Core

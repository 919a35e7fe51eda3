#pragma once

#include <cstdint>

namespace Engine {

// A refresh rate as the display reports it: 60000/1001 for a 59.94 Hz mode, 60/1 for 60 Hz. 0/1 when
// the driver does not know it.
struct RefreshRate {
    std::uint32_t numerator = 0;
    std::uint32_t denominator = 1;

    // In hertz; 0 when unknown (or for a zero denominator).
    [[nodiscard]] double value() const {
        return denominator == 0 ? 0.0 : static_cast<double>(numerator) / static_cast<double>(denominator);
    }
    // In whole hertz, rounded to nearest with ties to even: 59.94 Hz gives 60.
    [[nodiscard]] int RoundedHertz() const;

    friend bool operator==(const RefreshRate&, const RefreshRate&) = default;
};

// A display mode: size in pixels and refresh rate. `Resolution{1920, 1080, 60}` is a 60 Hz mode.
struct Resolution {
    int width = 0;
    int height = 0;
    RefreshRate refreshRate;

    friend bool operator==(const Resolution&, const Resolution&) = default;
};

} // namespace Engine

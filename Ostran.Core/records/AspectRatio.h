#pragma once

#include <cstddef>
#include <string>

namespace Ostran::Core {

// Width to height, as whole numbers; 1:1 by default.
struct AspectRatio {
    int width = 1;
    int height = 1;

    // Infinite or not a number when the height is 0.
    [[nodiscard]] float ToFloat() const { return static_cast<float>(width) / static_cast<float>(height); }
    // Divides both sides by their greatest common divisor. Logs an error line first, as every reduction is
    // a sign that a ratio was stored unreduced. Throws Engine::DivideByZeroException for 0:0.
    void Reduce();
    // "16:9"
    [[nodiscard]] std::string ToString() const;
    [[nodiscard]] std::size_t GetHashCode() const;

    bool operator==(const AspectRatio&) const = default;
};

} // namespace Ostran::Core

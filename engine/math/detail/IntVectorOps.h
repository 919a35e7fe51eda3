#pragma once

#include <climits>
#include <string>

#include "engine/core/Exceptions.h"

namespace Engine::detail {

// Component division that reports a zero divisor and the one overflowing quotient instead of leaving
// them undefined.
inline int CheckedDivide(int value, int divisor, const char* type) {
    if (divisor == 0) {
        throw ArgumentException(std::string(type) + " divided by zero");
    }
    if (value == INT_MIN && divisor == -1) {
        throw OverflowException(std::string(type) + ": " + std::to_string(value) + " / -1 does not fit in an int");
    }
    return value / divisor;
}

} // namespace Engine::detail

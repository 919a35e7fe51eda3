#pragma once

#include <bit>
#include <cstdint>

namespace Engine::detail {

// A float's bit pattern as an int, with -0 folded onto +0 so that equal values hash alike.
constexpr int FloatHash(float value) {
    return value == 0.0f ? 0 : static_cast<int>(std::bit_cast<std::uint32_t>(value));
}

// h << n without the sanitiser's objection to shifting negative values; the bits are the same.
constexpr int ShiftLeft(int h, int n) {
    return static_cast<int>(static_cast<std::uint32_t>(h) << n);
}

} // namespace Engine::detail

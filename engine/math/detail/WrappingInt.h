#pragma once

#include <cstdint>

namespace Engine::detail {

// Two's-complement wrapping int arithmetic (integer vectors wrap on overflow), without the undefined
// behaviour of signed overflow.
constexpr int WrapAdd(int a, int b) {
    return static_cast<int>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}

constexpr int WrapSub(int a, int b) {
    return static_cast<int>(static_cast<std::uint32_t>(a) - static_cast<std::uint32_t>(b));
}

constexpr int WrapMul(int a, int b) {
    return static_cast<int>(static_cast<std::uint32_t>(a) * static_cast<std::uint32_t>(b));
}

constexpr int WrapNeg(int a) {
    return static_cast<int>(0u - static_cast<std::uint32_t>(a));
}

} // namespace Engine::detail

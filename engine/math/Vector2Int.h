/*
 * Defines an integer 2-D vector whose arithmetic goes through wrapping helpers, so overflow stays
 * defined in constexpr code as well. Converting to Vector2 is implicit, while converting to
 * Vector3Int must be written out; coming back from floats needs RoundToInt, FloorToInt or
 * CeilToInt, which name the rounding. Compound operators and the one-argument Scale reuse the
 * value-returning functions, so their overflow behaviour is set in one place.
 */
#pragma once

#include <string>

#include "engine/math/Vector2.h"
#include "engine/math/detail/WrappingInt.h"

namespace Engine {

// A declaration suffices for naming the conversion's return type; the source file that defines the
// conversion includes the full type.
struct Vector3Int;

// Integer grid coordinates. Arithmetic wraps on overflow; division by zero throws.
struct Vector2Int {
    int x = 0;
    int y = 0;

    static const Vector2Int zero;
    static const Vector2Int one;
    static const Vector2Int up;
    static const Vector2Int down;
    static const Vector2Int left;
    static const Vector2Int right;

    constexpr Vector2Int() = default;
    constexpr Vector2Int(int x, int y) : x(x), y(y) {}
    // float holds every integer only up to 16777216 in magnitude, so larger coordinates may be
    // rounded: 16777217 becomes 16777216.
    constexpr operator Vector2() const { return {static_cast<float>(x), static_cast<float>(y)}; }
    explicit operator Vector3Int() const;

    // Component by index, 0 = x, 1 = y; IndexOutOfRangeException otherwise.
    [[nodiscard]] int operator[](int index) const;
    [[nodiscard]] int& operator[](int index);

    // Wraps for large coordinates: (46341, 0) squares to 2147488281 and comes out as -2147479015.
    // Where that range matters, use magnitude() or Distance, which work in double.
    [[nodiscard]] constexpr int sqrMagnitude() const {
        return detail::WrapAdd(detail::WrapMul(x, x), detail::WrapMul(y, y));
    }
    [[nodiscard]] float magnitude() const;
    void Set(int newX, int newY) { *this = {newX, newY}; }
    void Scale(Vector2Int scale) { *this = Scale(*this, scale); }
    // Clamps each component into [min, max] of the same component.
    void Clamp(Vector2Int min, Vector2Int max);
    // "(1, 2)"
    [[nodiscard]] std::string ToString() const;

    [[nodiscard]] static float Distance(Vector2Int a, Vector2Int b);
    [[nodiscard]] static constexpr Vector2Int Scale(Vector2Int a, Vector2Int b) {
        return {detail::WrapMul(a.x, b.x), detail::WrapMul(a.y, b.y)};
    }
    // Works per component, so the result may equal neither input: (1, 5) and (3, 2) give (1, 2).
    [[nodiscard]] static constexpr Vector2Int Min(Vector2Int a, Vector2Int b) {
        return {Mathf::Min(a.x, b.x), Mathf::Min(a.y, b.y)};
    }
    [[nodiscard]] static constexpr Vector2Int Max(Vector2Int a, Vector2Int b) {
        return {Mathf::Max(a.x, b.x), Mathf::Max(a.y, b.y)};
    }
    [[nodiscard]] static Vector2Int RoundToInt(Vector2 v) { return {Mathf::RoundToInt(v.x), Mathf::RoundToInt(v.y)}; }
    // Rounds towards negative infinity, so -0.5 maps to -1, where truncation would give 0.
    [[nodiscard]] static Vector2Int FloorToInt(Vector2 v) { return {Mathf::FloorToInt(v.x), Mathf::FloorToInt(v.y)}; }
    [[nodiscard]] static Vector2Int CeilToInt(Vector2 v) { return {Mathf::CeilToInt(v.x), Mathf::CeilToInt(v.y)}; }

    constexpr Vector2Int& operator+=(Vector2Int o) { return *this = *this + o; }
    constexpr Vector2Int& operator-=(Vector2Int o) { return *this = *this - o; }
    constexpr Vector2Int& operator*=(int s) { return *this = *this * s; }

    [[nodiscard]] friend constexpr Vector2Int operator+(Vector2Int a, Vector2Int b) {
        return {detail::WrapAdd(a.x, b.x), detail::WrapAdd(a.y, b.y)};
    }
    [[nodiscard]] friend constexpr Vector2Int operator-(Vector2Int a, Vector2Int b) {
        return {detail::WrapSub(a.x, b.x), detail::WrapSub(a.y, b.y)};
    }
    [[nodiscard]] friend constexpr Vector2Int operator-(Vector2Int a) {
        return {detail::WrapNeg(a.x), detail::WrapNeg(a.y)};
    }
    [[nodiscard]] friend constexpr Vector2Int operator*(Vector2Int a, int s) {
        return {detail::WrapMul(a.x, s), detail::WrapMul(a.y, s)};
    }
    [[nodiscard]] friend constexpr Vector2Int operator*(int s, Vector2Int a) { return a * s; }
    [[nodiscard]] friend constexpr Vector2Int operator*(Vector2Int a, Vector2Int b) { return Scale(a, b); }
    // Truncates towards zero; ArgumentException for a zero divisor, OverflowException for INT_MIN / -1.
    friend Vector2Int operator/(Vector2Int a, int divisor);
    // Exact, unlike the operator== of Vector2; comparing with a Vector2 converts this side to
    // floats and uses the approximate one.
    [[nodiscard]] friend constexpr bool operator==(const Vector2Int& a, const Vector2Int& b) = default;
};

inline constexpr Vector2Int Vector2Int::zero{0, 0};
inline constexpr Vector2Int Vector2Int::one{1, 1};
inline constexpr Vector2Int Vector2Int::up{0, 1};
inline constexpr Vector2Int Vector2Int::down{0, -1};
inline constexpr Vector2Int Vector2Int::left{-1, 0};
inline constexpr Vector2Int Vector2Int::right{1, 0};

} // namespace Engine

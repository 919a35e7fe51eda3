/*
 * Defines an integer 3-D vector whose sums, differences, products and negation wrap through shared
 * helpers, while division is checked and can throw. It converts to Vector3 implicitly, but to
 * Vector2Int only on request, and that conversion drops z. Compound operators, the one-argument
 * Scale and the component-wise operator* call the value-returning functions, so a change to those
 * carries over. Float vectors come back to integers through the three rounding functions.
 */
#pragma once

#include <string>

#include "engine/math/Vector3.h"
#include "engine/math/detail/WrappingInt.h"

namespace Engine {

struct Vector2Int;

// Integer grid coordinates. Arithmetic wraps on overflow; division by zero throws.
struct Vector3Int {
    int x = 0;
    int y = 0;
    int z = 0;

    // The type is incomplete at this point, so the constexpr definitions stand after the struct.
    static const Vector3Int zero;
    static const Vector3Int one;
    static const Vector3Int up;
    static const Vector3Int down;
    static const Vector3Int left;
    static const Vector3Int right;
    static const Vector3Int forward;
    static const Vector3Int back;

    constexpr Vector3Int() = default;
    // The default z lets two coordinates build a vector in the z = 0 plane.
    constexpr Vector3Int(int x, int y, int z = 0) : x(x), y(y), z(z) {}
    // Coordinates beyond 16777216 in magnitude may be rounded, since float cannot hold every
    // integer there.
    constexpr operator Vector3() const { return {static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)}; }
    explicit operator Vector2Int() const;

    // Component by index, 0 = x, 1 = y, 2 = z; IndexOutOfRangeException otherwise.
    [[nodiscard]] int operator[](int index) const;
    [[nodiscard]] int& operator[](int index);

    // The products and their sum can both wrap: (40000, 40000, 0) totals 3200000000, which comes
    // out as -1094967296, while magnitude() gives about 56568.5.
    [[nodiscard]] constexpr int sqrMagnitude() const {
        return detail::WrapAdd(detail::WrapAdd(detail::WrapMul(x, x), detail::WrapMul(y, y)), detail::WrapMul(z, z));
    }
    [[nodiscard]] float magnitude() const;
    void Set(int newX, int newY, int newZ) { *this = {newX, newY, newZ}; }
    // Two arguments pick the static overload, which has read all components before this assignment
    // changes them.
    void Scale(Vector3Int scale) { *this = Scale(*this, scale); }
    // Clamps each component into [min, max] of the same component.
    void Clamp(Vector3Int min, Vector3Int max);
    // "(1, 2, 3)"
    [[nodiscard]] std::string ToString() const;

    [[nodiscard]] static float Distance(Vector3Int a, Vector3Int b);
    [[nodiscard]] static constexpr Vector3Int Scale(Vector3Int a, Vector3Int b) {
        return {detail::WrapMul(a.x, b.x), detail::WrapMul(a.y, b.y), detail::WrapMul(a.z, b.z)};
    }
    [[nodiscard]] static constexpr Vector3Int Min(Vector3Int a, Vector3Int b) {
        return {Mathf::Min(a.x, b.x), Mathf::Min(a.y, b.y), Mathf::Min(a.z, b.z)};
    }
    [[nodiscard]] static constexpr Vector3Int Max(Vector3Int a, Vector3Int b) {
        return {Mathf::Max(a.x, b.x), Mathf::Max(a.y, b.y), Mathf::Max(a.z, b.z)};
    }
    [[nodiscard]] static Vector3Int RoundToInt(Vector3 v) {
        return {Mathf::RoundToInt(v.x), Mathf::RoundToInt(v.y), Mathf::RoundToInt(v.z)};
    }
    // Floor and ceiling keep their direction for negative values: -1.5 gives -2 here and -1 from
    // CeilToInt.
    [[nodiscard]] static Vector3Int FloorToInt(Vector3 v) {
        return {Mathf::FloorToInt(v.x), Mathf::FloorToInt(v.y), Mathf::FloorToInt(v.z)};
    }
    [[nodiscard]] static Vector3Int CeilToInt(Vector3 v) {
        return {Mathf::CeilToInt(v.x), Mathf::CeilToInt(v.y), Mathf::CeilToInt(v.z)};
    }

    constexpr Vector3Int& operator+=(Vector3Int o) { return *this = *this + o; }
    constexpr Vector3Int& operator-=(Vector3Int o) { return *this = *this - o; }
    constexpr Vector3Int& operator*=(int s) { return *this = *this * s; }

    [[nodiscard]] friend constexpr Vector3Int operator+(Vector3Int a, Vector3Int b) {
        return {detail::WrapAdd(a.x, b.x), detail::WrapAdd(a.y, b.y), detail::WrapAdd(a.z, b.z)};
    }
    [[nodiscard]] friend constexpr Vector3Int operator-(Vector3Int a, Vector3Int b) {
        return {detail::WrapSub(a.x, b.x), detail::WrapSub(a.y, b.y), detail::WrapSub(a.z, b.z)};
    }
    // Negating INT_MIN wraps back to INT_MIN, as its positive counterpart does not fit in an int.
    [[nodiscard]] friend constexpr Vector3Int operator-(Vector3Int a) {
        return {detail::WrapNeg(a.x), detail::WrapNeg(a.y), detail::WrapNeg(a.z)};
    }
    [[nodiscard]] friend constexpr Vector3Int operator*(Vector3Int a, int s) {
        return {detail::WrapMul(a.x, s), detail::WrapMul(a.y, s), detail::WrapMul(a.z, s)};
    }
    [[nodiscard]] friend constexpr Vector3Int operator*(int s, Vector3Int a) { return a * s; }
    // Multiplies matching components; it is neither a dot nor a cross product.
    [[nodiscard]] friend constexpr Vector3Int operator*(Vector3Int a, Vector3Int b) { return Scale(a, b); }
    // Truncates towards zero; ArgumentException for a zero divisor, OverflowException for INT_MIN / -1.
    friend Vector3Int operator/(Vector3Int a, int divisor);
    // Compares all three integers exactly, whereas the operator== of Vector3 allows a small
    // distance.
    [[nodiscard]] friend constexpr bool operator==(const Vector3Int& a, const Vector3Int& b) = default;
};

inline constexpr Vector3Int Vector3Int::zero{0, 0, 0};
inline constexpr Vector3Int Vector3Int::one{1, 1, 1};
inline constexpr Vector3Int Vector3Int::up{0, 1, 0};
inline constexpr Vector3Int Vector3Int::down{0, -1, 0};
inline constexpr Vector3Int Vector3Int::left{-1, 0, 0};
inline constexpr Vector3Int Vector3Int::right{1, 0, 0};
inline constexpr Vector3Int Vector3Int::forward{0, 0, 1};
inline constexpr Vector3Int Vector3Int::back{0, 0, -1};

} // namespace Engine

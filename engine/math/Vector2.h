/*
 * Defines a float 2-D vector as a plain value: arithmetic operators and static functions return
 * new vectors, while Normalize, Set, the one-argument Scale and the compound operators change the
 * object in place. Small arithmetic is constexpr and inline; text, hashing and trigonometry are
 * defined in the source file. Two kinds of equality coexist: operator== tolerates small
 * differences and Equals does not, so code that pairs equality with GetHashCode needs Equals.
 */
#pragma once

#include <cmath>
#include <string>

#include "engine/math/Mathf.h"

namespace Engine {

struct Vector2 {
    float x = 0.0f;
    float y = 0.0f;

    // Below this magnitude normalisation gives the zero vector.
    static constexpr float NormalizeCutoff = 1e-5f;
    // Vectors compare equal when the squared length of their difference is below this (1e-5 squared).
    static constexpr float EqualitySqrEpsilon = 9.99999944e-11f;

    // Only declared here because the struct is incomplete until its closing brace; the inline
    // constexpr definitions follow it.
    static const Vector2 zero;
    static const Vector2 one;
    static const Vector2 up;
    static const Vector2 down;
    static const Vector2 left;
    static const Vector2 right;
    static const Vector2 positiveInfinity;
    static const Vector2 negativeInfinity;

    constexpr Vector2() = default;
    constexpr Vector2(float x, float y) : x(x), y(y) {}

    // Component by index, 0 = x, 1 = y; IndexOutOfRangeException otherwise.
    [[nodiscard]] float operator[](int index) const;
    [[nodiscard]] float& operator[](int index);

    // Skips the square root, which is enough for comparing against a squared limit, as
    // ClampMagnitude does.
    [[nodiscard]] constexpr float sqrMagnitude() const { return x * x + y * y; }
    [[nodiscard]] float magnitude() const { return std::sqrt(sqrMagnitude()); }
    [[nodiscard]] Vector2 normalized() const;
    void Normalize() { *this = normalized(); }
    void Set(float newX, float newY) {
        x = newX;
        y = newY;
    }
    void Scale(Vector2 scale) {
        x *= scale.x;
        y *= scale.y;
    }
    // Exact component equality (operator== is the approximate one).
    [[nodiscard]] constexpr bool Equals(Vector2 other) const { return x == other.x && y == other.y; }
    // "(1.00, 2.00)"
    [[nodiscard]] std::string ToString() const;
    [[nodiscard]] std::string ToString(int decimals) const;
    // Stable across runs: h(x) ^ h(y) << 2, where h is a component's bit pattern (both zeros hash as +0).
    [[nodiscard]] int GetHashCode() const;

    [[nodiscard]] static constexpr float Dot(Vector2 a, Vector2 b) { return a.x * b.x + a.y * b.y; }
    [[nodiscard]] static float Distance(Vector2 a, Vector2 b);
    // Unsigned angle in degrees, 0 when either vector is (nearly) zero.
    [[nodiscard]] static float Angle(Vector2 from, Vector2 to);
    // Angle in degrees, positive when the shortest turn from `from` to `to` is counter-clockwise.
    [[nodiscard]] static float SignedAngle(Vector2 from, Vector2 to);
    [[nodiscard]] static constexpr Vector2 Lerp(Vector2 a, Vector2 b, float t);
    [[nodiscard]] static constexpr Vector2 LerpUnclamped(Vector2 a, Vector2 b, float t);
    // For a step of zero or more, moves at most that far and lands exactly on target when it is
    // within reach. From (0, 0) to (3, 4) with a step of 2, the distance is 5 and the result is
    // (1.2, 1.6).
    [[nodiscard]] static Vector2 MoveTowards(Vector2 current, Vector2 target, float maxDistanceDelta);
    [[nodiscard]] static Vector2 ClampMagnitude(Vector2 vector, float maxLength);
    [[nodiscard]] static constexpr Vector2 Reflect(Vector2 inDirection, Vector2 inNormal);
    // Turns the vector 90 degrees counter-clockwise and keeps its length: (2, 1) becomes (-1, 2).
    [[nodiscard]] static constexpr Vector2 Perpendicular(Vector2 direction) { return {-direction.y, direction.x}; }
    [[nodiscard]] static constexpr Vector2 Scale(Vector2 a, Vector2 b) { return {a.x * b.x, a.y * b.y}; }
    [[nodiscard]] static constexpr Vector2 Min(Vector2 a, Vector2 b) {
        return {Mathf::Min(a.x, b.x), Mathf::Min(a.y, b.y)};
    }
    [[nodiscard]] static constexpr Vector2 Max(Vector2 a, Vector2 b) {
        return {Mathf::Max(a.x, b.x), Mathf::Max(a.y, b.y)};
    }

    constexpr Vector2& operator+=(Vector2 o) { return *this = {x + o.x, y + o.y}; }
    constexpr Vector2& operator-=(Vector2 o) { return *this = {x - o.x, y - o.y}; }
    constexpr Vector2& operator*=(float s) { return *this = {x * s, y * s}; }
    // Follows floating-point division: a zero divisor gives infinities or NaN and does not throw,
    // unlike the integer vectors.
    constexpr Vector2& operator/=(float s) { return *this = {x / s, y / s}; }

    [[nodiscard]] friend constexpr Vector2 operator+(Vector2 a, Vector2 b) { return {a.x + b.x, a.y + b.y}; }
    [[nodiscard]] friend constexpr Vector2 operator-(Vector2 a, Vector2 b) { return {a.x - b.x, a.y - b.y}; }
    [[nodiscard]] friend constexpr Vector2 operator-(Vector2 a) { return {-a.x, -a.y}; }
    [[nodiscard]] friend constexpr Vector2 operator*(Vector2 a, float s) { return {a.x * s, a.y * s}; }
    [[nodiscard]] friend constexpr Vector2 operator*(float s, Vector2 a) { return {a.x * s, a.y * s}; }
    [[nodiscard]] friend constexpr Vector2 operator/(Vector2 a, float s) { return {a.x / s, a.y / s}; }
    // Component-wise (2-D vectors only).
    [[nodiscard]] friend constexpr Vector2 operator*(Vector2 a, Vector2 b) { return {a.x * b.x, a.y * b.y}; }
    [[nodiscard]] friend constexpr Vector2 operator/(Vector2 a, Vector2 b) { return {a.x / b.x, a.y / b.y}; }
    // Approximate: the squared length of the difference is below EqualitySqrEpsilon.
    [[nodiscard]] friend constexpr bool operator==(Vector2 a, Vector2 b) {
        // The test is not transitive: x values 0, 0.000008 and 0.000016 match their neighbours,
        // but the first and last differ. An infinite component subtracts to NaN, so two
        // positiveInfinity vectors match through Equals only.
        return (a - b).sqrMagnitude() < Vector2::EqualitySqrEpsilon;
    }
};

inline constexpr Vector2 Vector2::zero{0.0f, 0.0f};
inline constexpr Vector2 Vector2::one{1.0f, 1.0f};
inline constexpr Vector2 Vector2::up{0.0f, 1.0f};
inline constexpr Vector2 Vector2::down{0.0f, -1.0f};
inline constexpr Vector2 Vector2::left{-1.0f, 0.0f};
inline constexpr Vector2 Vector2::right{1.0f, 0.0f};
inline constexpr Vector2 Vector2::positiveInfinity{Mathf::Infinity, Mathf::Infinity};
inline constexpr Vector2 Vector2::negativeInfinity{Mathf::NegativeInfinity, Mathf::NegativeInfinity};

constexpr Vector2 Vector2::Lerp(Vector2 a, Vector2 b, float t) {
    return LerpUnclamped(a, b, Mathf::Clamp01(t));
}

constexpr Vector2 Vector2::LerpUnclamped(Vector2 a, Vector2 b, float t) {
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
}

// inNormal must have length 1, since the factor is not divided by its squared length. (1, -1)
// against (0, 1) has a dot product of -1, so the factor is 2 and the result is (1, 1).
constexpr Vector2 Vector2::Reflect(Vector2 inDirection, Vector2 inNormal) {
    const float factor = -2.0f * Dot(inNormal, inDirection);
    return {factor * inNormal.x + inDirection.x, factor * inNormal.y + inDirection.y};
}

} // namespace Engine

/*
 * A four-float value type whose arithmetic is mostly constexpr and works component by component.
 * The binary operators do the real work: compound assignments, Distance, Project and the
 * approximate comparison are all written in terms of them. Length goes from Dot-style sums through
 * a square root to normalising, which has a cutoff for very short vectors. Nothing is checked for
 * NaN or infinity, so such components follow the usual floating-point rules.
 */
#pragma once

#include <cmath>
#include <string>

#include "engine/math/Mathf.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace Engine {

struct Vector4 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 0.0f;

    // Below this magnitude normalisation gives the zero vector.
    static constexpr float NormalizeCutoff = 1e-5f;
    // Vectors compare equal when the squared length of their difference is below this (1e-5 squared).
    static constexpr float EqualitySqrEpsilon = 9.99999944e-11f;

    // Only declared here because Vector4 is still incomplete inside its own body; the constexpr
    // definitions follow the class.
    static const Vector4 zero;
    static const Vector4 one;
    static const Vector4 positiveInfinity;
    static const Vector4 negativeInfinity;

    constexpr Vector4() = default;
    constexpr Vector4(float x, float y, float z, float w) : x(x), y(y), z(z), w(w) {}
    // w keeps its member default of 0.
    constexpr Vector4(float x, float y, float z) : x(x), y(y), z(z) {}
    // Implicit conversions: missing components become 0, extra ones are dropped.
    constexpr Vector4(Vector3 v) : x(v.x), y(v.y), z(v.z) {}
    constexpr Vector4(Vector2 v) : x(v.x), y(v.y) {}
    constexpr operator Vector3() const { return {x, y, z}; }
    constexpr operator Vector2() const { return {x, y}; }

    // Component by index, 0 = x ... 3 = w; IndexOutOfRangeException otherwise.
    [[nodiscard]] float operator[](int index) const;
    [[nodiscard]] float& operator[](int index);

    // Enough for comparing lengths without the square root. Components beyond about 1.8e19
    // overflow to infinity when squared.
    [[nodiscard]] constexpr float sqrMagnitude() const { return x * x + y * y + z * z + w * w; }
    [[nodiscard]] float magnitude() const { return std::sqrt(sqrMagnitude()); }
    [[nodiscard]] Vector4 normalized() const;
    // A vector at or below NormalizeCutoff becomes zero instead of unit length, so callers cannot
    // assume a length of 1 afterwards.
    void Normalize() { *this = normalized(); }
    void Set(float newX, float newY, float newZ, float newW) { *this = {newX, newY, newZ, newW}; }
    void Scale(Vector4 scale) { *this = Scale(*this, scale); }
    // Exact component equality (operator== is the approximate one).
    [[nodiscard]] constexpr bool Equals(Vector4 o) const { return x == o.x && y == o.y && z == o.z && w == o.w; }
    // "(1.00, 2.00, 3.00, 4.00)"
    [[nodiscard]] std::string ToString() const;
    [[nodiscard]] std::string ToString(int decimals) const;

    [[nodiscard]] static constexpr float Dot(Vector4 a, Vector4 b) {
        return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    }
    [[nodiscard]] static float Distance(Vector4 a, Vector4 b) { return (a - b).magnitude(); }
    // t is clamped first, so the result does not run past either end.
    [[nodiscard]] static constexpr Vector4 Lerp(Vector4 a, Vector4 b, float t) {
        return LerpUnclamped(a, b, Mathf::Clamp01(t));
    }
    // t outside 0..1 extrapolates: from 0 to 10 with t = 1.5 gives 15. At t = 1 rounding can leave
    // the result slightly off b.
    [[nodiscard]] static constexpr Vector4 LerpUnclamped(Vector4 a, Vector4 b, float t) {
        return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t};
    }
    [[nodiscard]] static Vector4 MoveTowards(Vector4 current, Vector4 target, float maxDistanceDelta);
    // Zero when b is zero.
    [[nodiscard]] static constexpr Vector4 Project(Vector4 a, Vector4 b) {
        // Dividing by b's squared length means b need not be normalised: a = (3, 4, 0, 0) on b =
        // (2, 0, 0, 0) gives the factor 6 / 4 = 1.5 and the result (3, 0, 0, 0). The cutoff keeps
        // a near-zero divisor out.
        const float sqrMag = Dot(b, b);
        return sqrMag < Mathf::Epsilon ? zero : b * (Dot(a, b) / sqrMag);
    }
    [[nodiscard]] static constexpr Vector4 Scale(Vector4 a, Vector4 b) {
        return {a.x * b.x, a.y * b.y, a.z * b.z, a.w * b.w};
    }
    [[nodiscard]] static constexpr Vector4 Min(Vector4 a, Vector4 b) {
        return {Mathf::Min(a.x, b.x), Mathf::Min(a.y, b.y), Mathf::Min(a.z, b.z), Mathf::Min(a.w, b.w)};
    }
    [[nodiscard]] static constexpr Vector4 Max(Vector4 a, Vector4 b) {
        return {Mathf::Max(a.x, b.x), Mathf::Max(a.y, b.y), Mathf::Max(a.z, b.z), Mathf::Max(a.w, b.w)};
    }

    // The operand is taken by value, so v += v and the like work on a copy.
    constexpr Vector4& operator+=(Vector4 o) { return *this = *this + o; }
    constexpr Vector4& operator-=(Vector4 o) { return *this = *this - o; }
    constexpr Vector4& operator*=(float s) { return *this = *this * s; }
    constexpr Vector4& operator/=(float s) { return *this = *this / s; }

    [[nodiscard]] friend constexpr Vector4 operator+(Vector4 a, Vector4 b) {
        return {a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w};
    }
    [[nodiscard]] friend constexpr Vector4 operator-(Vector4 a, Vector4 b) {
        return {a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w};
    }
    [[nodiscard]] friend constexpr Vector4 operator-(Vector4 a) { return {-a.x, -a.y, -a.z, -a.w}; }
    [[nodiscard]] friend constexpr Vector4 operator*(Vector4 a, float s) {
        return {a.x * s, a.y * s, a.z * s, a.w * s};
    }
    [[nodiscard]] friend constexpr Vector4 operator*(float s, Vector4 a) { return a * s; }
    // A zero divisor is not caught; components become infinite or NaN.
    [[nodiscard]] friend constexpr Vector4 operator/(Vector4 a, float s) {
        return {a.x / s, a.y / s, a.z / s, a.w / s};
    }
    // Approximate: the squared length of the difference is below EqualitySqrEpsilon.
    [[nodiscard]] friend constexpr bool operator==(Vector4 a, Vector4 b) {
        // Not transitive: steps of 8e-6 each compare equal, but two of them add up to 1.6e-5 and
        // do not. A NaN difference compares unequal, so positiveInfinity == positiveInfinity is
        // false, while Equals gives true for it.
        return (a - b).sqrMagnitude() < Vector4::EqualitySqrEpsilon;
    }
};

// Inline, so all sources that include the header share one object, and constexpr, so the constants
// work in constant expressions such as Project.
inline constexpr Vector4 Vector4::zero{0.0f, 0.0f, 0.0f, 0.0f};
inline constexpr Vector4 Vector4::one{1.0f, 1.0f, 1.0f, 1.0f};
inline constexpr Vector4 Vector4::positiveInfinity{Mathf::Infinity, Mathf::Infinity, Mathf::Infinity, Mathf::Infinity};
inline constexpr Vector4 Vector4::negativeInfinity{Mathf::NegativeInfinity, Mathf::NegativeInfinity,
                                                   Mathf::NegativeInfinity, Mathf::NegativeInfinity};

} // namespace Engine

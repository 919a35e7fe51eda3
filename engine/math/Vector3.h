/*
 * Defines a float 3-D vector as a plain value, with the constexpr algebra inline and the
 * trigonometric, text and hash functions in the source file. Conversions to and from Vector2 are
 * both implicit, so a Vector3 can be passed where a Vector2 is expected and silently lose z.
 * Length-based functions share sqrMagnitude(): magnitude() takes its root, normalized() divides by
 * that, and operator== tests the squared length of a difference. Project and ProjectOnPlane divide
 * by the normal's squared length and so accept normals that are not unit vectors, whereas Reflect
 * relies on a unit normal.
 */
#pragma once

#include <cmath>
#include <string>

#include "engine/math/Mathf.h"
#include "engine/math/Vector2.h"

namespace Engine {

struct Vector3 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    // Below this magnitude normalisation gives the zero vector.
    static constexpr float NormalizeCutoff = 1e-5f;
    // Vectors compare equal when the squared length of their difference is below this (1e-5 squared).
    static constexpr float EqualitySqrEpsilon = 9.99999944e-11f;

    static const Vector3 zero;
    static const Vector3 one;
    static const Vector3 up;
    static const Vector3 down;
    static const Vector3 left;
    static const Vector3 right;
    static const Vector3 forward;
    static const Vector3 back;
    static const Vector3 positiveInfinity;
    static const Vector3 negativeInfinity;

    constexpr Vector3() = default;
    constexpr Vector3(float x, float y, float z) : x(x), y(y), z(z) {}
    // z keeps its member default of 0.
    constexpr Vector3(float x, float y) : x(x), y(y) {}
    // 2-D and 3-D vectors convert freely: z becomes 0, or is dropped.
    constexpr Vector3(Vector2 v) : x(v.x), y(v.y) {}
    constexpr operator Vector2() const { return {x, y}; }

    // Component by index, 0 = x, 1 = y, 2 = z; IndexOutOfRangeException otherwise.
    [[nodiscard]] float operator[](int index) const;
    [[nodiscard]] float& operator[](int index);

    // Cheaper than magnitude() and enough for comparing lengths. Components above about 1.8e19
    // overflow to infinity when squared.
    [[nodiscard]] constexpr float sqrMagnitude() const { return x * x + y * y + z * z; }
    [[nodiscard]] float magnitude() const { return std::sqrt(sqrMagnitude()); }
    [[nodiscard]] Vector3 normalized() const;
    // normalized() returns a finished copy before the assignment, so no component is divided by a
    // length that has already changed. Too short a vector becomes zero.
    void Normalize() { *this = normalized(); }
    void Set(float newX, float newY, float newZ) {
        x = newX;
        y = newY;
        z = newZ;
    }
    void Scale(Vector3 scale) {
        x *= scale.x;
        y *= scale.y;
        z *= scale.z;
    }
    // Exact component equality (operator== is the approximate one).
    [[nodiscard]] constexpr bool Equals(Vector3 o) const { return x == o.x && y == o.y && z == o.z; }
    // "(1.00, 2.00, 3.00)"
    [[nodiscard]] std::string ToString() const;
    [[nodiscard]] std::string ToString(int decimals) const;
    // Stable across runs: h(x) ^ h(y) << 2 ^ h(z) >> 2, where h is a component's bit pattern (both zeros hash as +0).
    [[nodiscard]] int GetHashCode() const;

    [[nodiscard]] static constexpr float Dot(Vector3 a, Vector3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
    // The result is perpendicular to both inputs, and its length is the product of their lengths
    // and the sine of the angle between them, so parallel inputs give zero. Swapping a and b flips
    // the sign.
    [[nodiscard]] static constexpr Vector3 Cross(Vector3 a, Vector3 b) {
        return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    }
    [[nodiscard]] static float Distance(Vector3 a, Vector3 b);
    [[nodiscard]] static float Magnitude(Vector3 v) { return v.magnitude(); }
    [[nodiscard]] static constexpr float SqrMagnitude(Vector3 v) { return v.sqrMagnitude(); }
    [[nodiscard]] static Vector3 Normalize(Vector3 v) { return v.normalized(); }
    // Unsigned angle in degrees, 0 when either vector is (nearly) zero.
    [[nodiscard]] static float Angle(Vector3 from, Vector3 to);
    // Angle in degrees, signed by Dot(axis, Cross(from, to)): positive for a clockwise turn seen from the
    // tip of axis, e.g. forward -> right about up is +90.
    [[nodiscard]] static float SignedAngle(Vector3 from, Vector3 to, Vector3 axis);
    [[nodiscard]] static constexpr Vector3 Lerp(Vector3 a, Vector3 b, float t);
    [[nodiscard]] static constexpr Vector3 LerpUnclamped(Vector3 a, Vector3 b, float t);
    // Turns a towards b as directions and blends their lengths linearly; t clamped to [0, 1].
    [[nodiscard]] static Vector3 Slerp(Vector3 a, Vector3 b, float t);
    // t is not clamped, so a value of 2 turns by twice the angle and extrapolates the length: from
    // (1, 0, 0) to (0, 1, 0) it gives about (-1, 0, 0).
    [[nodiscard]] static Vector3 SlerpUnclamped(Vector3 a, Vector3 b, float t);
    [[nodiscard]] static Vector3 MoveTowards(Vector3 current, Vector3 target, float maxDistanceDelta);
    // Keeps the direction and shortens only vectors longer than maxLength: (3, 4, 0) with a limit
    // of 2.5 becomes (1.5, 2, 0).
    [[nodiscard]] static Vector3 ClampMagnitude(Vector3 vector, float maxLength);
    // Zero when onNormal is (nearly) zero.
    [[nodiscard]] static constexpr Vector3 Project(Vector3 vector, Vector3 onNormal);
    [[nodiscard]] static constexpr Vector3 ProjectOnPlane(Vector3 vector, Vector3 planeNormal);
    [[nodiscard]] static constexpr Vector3 Reflect(Vector3 inDirection, Vector3 inNormal);
    [[nodiscard]] static constexpr Vector3 Scale(Vector3 a, Vector3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
    [[nodiscard]] static constexpr Vector3 Min(Vector3 a, Vector3 b) {
        return {Mathf::Min(a.x, b.x), Mathf::Min(a.y, b.y), Mathf::Min(a.z, b.z)};
    }
    [[nodiscard]] static constexpr Vector3 Max(Vector3 a, Vector3 b) {
        return {Mathf::Max(a.x, b.x), Mathf::Max(a.y, b.y), Mathf::Max(a.z, b.z)};
    }

    constexpr Vector3& operator+=(Vector3 o) { return *this = {x + o.x, y + o.y, z + o.z}; }
    constexpr Vector3& operator-=(Vector3 o) { return *this = {x - o.x, y - o.y, z - o.z}; }
    constexpr Vector3& operator*=(float s) { return *this = {x * s, y * s, z * s}; }
    constexpr Vector3& operator/=(float s) { return *this = {x / s, y / s, z / s}; }

    [[nodiscard]] friend constexpr Vector3 operator+(Vector3 a, Vector3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
    [[nodiscard]] friend constexpr Vector3 operator-(Vector3 a, Vector3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
    [[nodiscard]] friend constexpr Vector3 operator-(Vector3 a) { return {-a.x, -a.y, -a.z}; }
    [[nodiscard]] friend constexpr Vector3 operator*(Vector3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }
    [[nodiscard]] friend constexpr Vector3 operator*(float s, Vector3 a) { return {a.x * s, a.y * s, a.z * s}; }
    [[nodiscard]] friend constexpr Vector3 operator/(Vector3 a, float s) { return {a.x / s, a.y / s, a.z / s}; }
    // Approximate: the squared length of the difference is below EqualitySqrEpsilon.
    [[nodiscard]] friend constexpr bool operator==(Vector3 a, Vector3 b) {
        // Differences add up over the axes: 0.000006 on one axis still matches, but on all three
        // the sum is about 1.08e-10 and the vectors differ.
        return (a - b).sqrMagnitude() < Vector3::EqualitySqrEpsilon;
    }
};

inline constexpr Vector3 Vector3::zero{0.0f, 0.0f, 0.0f};
inline constexpr Vector3 Vector3::one{1.0f, 1.0f, 1.0f};
// The axes satisfy Cross(right, up) = forward, Cross(up, forward) = right and Cross(forward,
// right) = up.
inline constexpr Vector3 Vector3::up{0.0f, 1.0f, 0.0f};
inline constexpr Vector3 Vector3::down{0.0f, -1.0f, 0.0f};
inline constexpr Vector3 Vector3::left{-1.0f, 0.0f, 0.0f};
inline constexpr Vector3 Vector3::right{1.0f, 0.0f, 0.0f};
inline constexpr Vector3 Vector3::forward{0.0f, 0.0f, 1.0f};
inline constexpr Vector3 Vector3::back{0.0f, 0.0f, -1.0f};
inline constexpr Vector3 Vector3::positiveInfinity{Mathf::Infinity, Mathf::Infinity, Mathf::Infinity};
inline constexpr Vector3 Vector3::negativeInfinity{Mathf::NegativeInfinity, Mathf::NegativeInfinity,
                                                   Mathf::NegativeInfinity};

constexpr Vector3 Vector3::Lerp(Vector3 a, Vector3 b, float t) {
    return LerpUnclamped(a, b, Mathf::Clamp01(t));
}

// Blends along the straight line between a and b, so the length can dip on the way: from (1, 0, 0)
// to (0, 1, 0), t = 0.5 gives (0.5, 0.5, 0) with length about 0.71, while Slerp keeps it at 1.
constexpr Vector3 Vector3::LerpUnclamped(Vector3 a, Vector3 b, float t) {
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
}

constexpr Vector3 Vector3::Project(Vector3 vector, Vector3 onNormal) {
    const float sqrMag = Dot(onNormal, onNormal);
    if (sqrMag < Mathf::Epsilon) {
        return zero;
    }
    // Dividing by the squared length makes the result independent of how long onNormal is: (3, 4,
    // 0) on (2, 0, 0) gives 6 / 4 = 1.5 and so (3, 0, 0).
    return onNormal * (Dot(vector, onNormal) / sqrMag);
}

constexpr Vector3 Vector3::ProjectOnPlane(Vector3 vector, Vector3 planeNormal) {
    const float sqrMag = Dot(planeNormal, planeNormal);
    if (sqrMag < Mathf::Epsilon) {
        // Without a usable normal nothing is removed. This matches Project returning zero, so the
        // two results still add up to vector.
        return vector;
    }
    return vector - planeNormal * (Dot(vector, planeNormal) / sqrMag);
}

// inNormal must have length 1. (1, -1, 0) against (0, 1, 0) gives (1, 1, 0), but a normal of (0,
// 2, 0) would give (1, 7, 0).
constexpr Vector3 Vector3::Reflect(Vector3 inDirection, Vector3 inNormal) {
    return inNormal * (-2.0f * Dot(inNormal, inDirection)) + inDirection;
}

} // namespace Engine

#pragma once

#include <string>

#include "engine/math/Vector3.h"

namespace Engine {

// A rotation as a unit quaternion (x, y, z imaginary, w real). Rotations follow a left-handed
// convention: +y up, +z forward, +x right; a positive angle turns clockwise seen from the
// tip of the axis (90 degrees about up turns forward to right).
struct Quaternion {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 0.0f;

    // Two rotations count as equal when their dot product exceeds 1 - DotEpsilon. This compares the raw
    // dot, so q and -q (the same rotation) are not ==; Angle(q, -q) is 0 though.
    static constexpr float DotEpsilon = 0.000001f;

    static const Quaternion identity;

    constexpr Quaternion() = default;
    constexpr Quaternion(float x, float y, float z, float w) : x(x), y(y), z(z), w(w) {}

    [[nodiscard]] float operator[](int index) const;
    [[nodiscard]] float& operator[](int index);

    // Euler angles in degrees that Euler() turns back into this rotation. Each angle lies in
    // [0, 360) apart from a sliver: converted values just below 0 (down to -0.00573) stay negative and
    // values above 359.99426 wrap to just below 0 (saved rotations depend on this exact rule).
    [[nodiscard]] Vector3 eulerAngles() const;
    void SetEulerAngles(Vector3 euler) { *this = Euler(euler); }
    [[nodiscard]] Quaternion normalized() const { return Normalize(*this); }
    void Normalize() { *this = Normalize(*this); }
    // Angle in degrees and unit axis of the rotation; the axis is right for the identity.
    void ToAngleAxis(float& angle, Vector3& axis) const;
    void Set(float newX, float newY, float newZ, float newW) { *this = {newX, newY, newZ, newW}; }
    void SetLookRotation(Vector3 view, Vector3 up = Vector3::up) { *this = LookRotation(view, up); }
    void SetFromToRotation(Vector3 from, Vector3 to) { *this = FromToRotation(from, to); }
    [[nodiscard]] constexpr bool Equals(Quaternion o) const { return x == o.x && y == o.y && z == o.z && w == o.w; }
    // "(0.00000, 0.00000, 0.00000, 1.00000)"
    [[nodiscard]] std::string ToString() const;
    [[nodiscard]] std::string ToString(int decimals) const;

    // Rotation by z degrees about z, then x about x, then y about y (q = qy * qx * qz).
    [[nodiscard]] static Quaternion Euler(float x, float y, float z);
    [[nodiscard]] static Quaternion Euler(Vector3 euler) { return Euler(euler.x, euler.y, euler.z); }
    // The same rotation from angles already in radians.
    [[nodiscard]] static Quaternion EulerRadians(Vector3 radians);
    // Identity for a zero axis.
    [[nodiscard]] static Quaternion AngleAxis(float angle, Vector3 axis);
    // The rotation whose forward is `forward` and whose up is as close to `up` as possible. A zero
    // forward gives the identity; a forward parallel to up gives the shortest turn from +z onto it.
    [[nodiscard]] static Quaternion LookRotation(Vector3 forward, Vector3 up = Vector3::up);
    // The shortest rotation turning `from` onto `to`; a half turn about a perpendicular axis for opposite
    // vectors, the identity when either is zero.
    [[nodiscard]] static Quaternion FromToRotation(Vector3 from, Vector3 to);
    [[nodiscard]] static constexpr float Dot(Quaternion a, Quaternion b) {
        return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    }
    // Angle in degrees between the two rotations, in [0, 180].
    [[nodiscard]] static float Angle(Quaternion a, Quaternion b);
    [[nodiscard]] static Quaternion Inverse(Quaternion q);
    // Unit quaternion in the same direction; identity when q is (nearly) zero.
    [[nodiscard]] static Quaternion Normalize(Quaternion q);
    // Along the shorter arc; t clamped to [0, 1].
    [[nodiscard]] static Quaternion Slerp(Quaternion a, Quaternion b, float t);
    [[nodiscard]] static Quaternion SlerpUnclamped(Quaternion a, Quaternion b, float t);
    // Component blend along the shorter arc, then normalised; t clamped to [0, 1].
    [[nodiscard]] static Quaternion Lerp(Quaternion a, Quaternion b, float t);
    [[nodiscard]] static Quaternion LerpUnclamped(Quaternion a, Quaternion b, float t);
    // Turns from towards to by at most maxDegreesDelta (a negative delta turns away).
    [[nodiscard]] static Quaternion RotateTowards(Quaternion from, Quaternion to, float maxDegreesDelta);

    // Applies b first, then a.
    [[nodiscard]] friend constexpr Quaternion operator*(Quaternion a, Quaternion b) {
        return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y + a.y * b.w + a.z * b.x - a.x * b.z,
                a.w * b.z + a.z * b.w + a.x * b.y - a.y * b.x, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
    }
    // Rotates the vector.
    [[nodiscard]] friend constexpr Vector3 operator*(Quaternion q, Vector3 v) {
        const Vector3 u{q.x, q.y, q.z};
        const Vector3 t = Vector3::Cross(u, v) * 2.0f;
        return v + t * q.w + Vector3::Cross(u, t);
    }
    [[nodiscard]] friend constexpr bool operator==(Quaternion a, Quaternion b) { return Dot(a, b) > 1.0f - DotEpsilon; }
};

inline constexpr Quaternion Quaternion::identity{0.0f, 0.0f, 0.0f, 1.0f};

} // namespace Engine

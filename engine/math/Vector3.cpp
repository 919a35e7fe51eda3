/*
 * Implements the float 3-D vector's operations that need square roots, trigonometry, text or
 * hashing. Slerp clamps t and hands over to SlerpUnclamped, which splits each input into direction
 * and length, rotates the direction about an axis and blends the lengths separately. Very short or
 * nearly parallel inputs fall back to a straight blend, and opposite directions take their axis
 * from AnyPerpendicular.
 */
#include "engine/math/Vector3.h"

#include "engine/math/detail/FloatHash.h"
#include "engine/math/detail/Format.h"
#include "engine/math/detail/IndexError.h"

namespace Engine {
namespace {

// A unit vector perpendicular to the unit vector v.
Vector3 AnyPerpendicular(Vector3 v) {
    Vector3 axis = Vector3::Cross(v, Vector3::right);
    // The cross product with right vanishes when v lies along the x axis; up cannot be parallel to
    // v in that case. For v = right the result is (0, 0, 1).
    if (axis.sqrMagnitude() < 1e-6f) {
        axis = Vector3::Cross(v, Vector3::up);
    }
    return axis.normalized();
}

} // namespace

float Vector3::operator[](int index) const {
    return const_cast<Vector3&>(*this)[index];
}

float& Vector3::operator[](int index) {
    switch (index) {
    case 0:
        return x;
    case 1:
        return y;
    case 2:
        return z;
    default:
        detail::ThrowIndexOutOfRange("Vector3", index, 3);
    }
}

Vector3 Vector3::normalized() const {
    const float mag = magnitude();
    return mag > NormalizeCutoff ? *this / mag : zero;
}

std::string Vector3::ToString() const {
    return ToString(2);
}

std::string Vector3::ToString(int decimals) const {
    return detail::FormatTuple({x, y, z}, decimals);
}

int Vector3::GetHashCode() const {
    return detail::FloatHash(x) ^ detail::ShiftLeft(detail::FloatHash(y), 2) ^ (detail::FloatHash(z) >> 2);
}

float Vector3::Distance(Vector3 a, Vector3 b) {
    return (a - b).magnitude();
}

float Vector3::Angle(Vector3 from, Vector3 to) {
    const float denominator = std::sqrt(from.sqrMagnitude() * to.sqrMagnitude());
    if (denominator < 1e-15f) {
        return 0.0f;
    }
    const float cosine = Mathf::Clamp(Dot(from, to) / denominator, -1.0f, 1.0f);
    return std::acos(cosine) * Mathf::Rad2Deg;
}

float Vector3::SignedAngle(Vector3 from, Vector3 to, Vector3 axis) {
    return Angle(from, to) * Mathf::Sign(Dot(axis, Cross(from, to)));
}

Vector3 Vector3::Slerp(Vector3 a, Vector3 b, float t) {
    return SlerpUnclamped(a, b, Mathf::Clamp01(t));
}

Vector3 Vector3::SlerpUnclamped(Vector3 a, Vector3 b, float t) {
    const float magA = a.magnitude();
    const float magB = b.magnitude();
    // A vector this short has no dependable direction, and dividing by a zero length would give
    // NaN.
    if (magA < NormalizeCutoff || magB < NormalizeCutoff) {
        return LerpUnclamped(a, b, t);
    }
    const Vector3 dirA = a / magA;
    const Vector3 dirB = b / magB;
    const float cosine = Mathf::Clamp(Dot(dirA, dirB), -1.0f, 1.0f);
    // Within about 0.8 degrees the cross product is too short to give a reliable axis, and a
    // straight blend differs very little from the arc.
    if (cosine > 0.9999f) {
        return LerpUnclamped(a, b, t);
    }
    // Opposite directions have no unique plane of rotation; any perpendicular axis will do.
    const Vector3 axis = cosine < -0.9999f ? AnyPerpendicular(dirA) : Cross(dirA, dirB).normalized();
    const float angle = std::acos(cosine) * t;
    // Rotates dirA about axis; the third term of the usual rotation formula is zero because axis
    // is perpendicular to dirA. From (2, 0, 0) to (0, 4, 0) at t = 0.5, the angle is 45 degrees
    // and the length 3, giving about (2.12, 2.12, 0).
    const Vector3 direction = dirA * std::cos(angle) + Cross(axis, dirA) * std::sin(angle);
    return direction * (magA + (magB - magA) * t);
}

Vector3 Vector3::MoveTowards(Vector3 current, Vector3 target, float maxDistanceDelta) {
    const Vector3 toTarget = target - current;
    const float sqrDistance = toTarget.sqrMagnitude();
    if (sqrDistance == 0.0f || (maxDistanceDelta >= 0.0f && sqrDistance <= maxDistanceDelta * maxDistanceDelta)) {
        return target;
    }
    return current + toTarget / std::sqrt(sqrDistance) * maxDistanceDelta;
}

Vector3 Vector3::ClampMagnitude(Vector3 vector, float maxLength) {
    if (vector.sqrMagnitude() > maxLength * maxLength) {
        return vector.normalized() * maxLength;
    }
    return vector;
}

} // namespace Engine

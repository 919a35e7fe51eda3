/*
 * Implements the parts of the float 2-D vector that need square roots, trigonometry, text or
 * hashing. Lengths come from the inline magnitude functions in the header; normalized() builds on
 * them, and ClampMagnitude builds on normalized(). Zero lengths are caught before a division, so
 * they lead to a fixed result.
 */
#include "engine/math/Vector2.h"

#include "engine/math/detail/FloatHash.h"
#include "engine/math/detail/Format.h"
#include "engine/math/detail/IndexError.h"

namespace Engine {

float Vector2::operator[](int index) const {
    // Shares the bounds check of the non-const overload; the reference it gets back is only read.
    return const_cast<Vector2&>(*this)[index];
}

float& Vector2::operator[](int index) {
    switch (index) {
    case 0:
        return x;
    case 1:
        return y;
    default:
        detail::ThrowIndexOutOfRange("Vector2", index, 2);
    }
}

Vector2 Vector2::normalized() const {
    const float mag = magnitude();
    return mag > NormalizeCutoff ? *this / mag : zero;
}

std::string Vector2::ToString() const {
    return ToString(2);
}

std::string Vector2::ToString(int decimals) const {
    return detail::FormatTuple({x, y}, decimals);
}

int Vector2::GetHashCode() const {
    return detail::FloatHash(x) ^ detail::ShiftLeft(detail::FloatHash(y), 2);
}

float Vector2::Distance(Vector2 a, Vector2 b) {
    return (a - b).magnitude();
}

float Vector2::Angle(Vector2 from, Vector2 to) {
    const float denominator = std::sqrt(from.sqrMagnitude() * to.sqrMagnitude());
    if (denominator < 1e-15f) {
        return 0.0f;
    }
    // Rounding can push the quotient slightly past 1, where acos would give NaN.
    const float cosine = Mathf::Clamp(Dot(from, to) / denominator, -1.0f, 1.0f);
    return std::acos(cosine) * Mathf::Rad2Deg;
}

float Vector2::SignedAngle(Vector2 from, Vector2 to) {
    return Angle(from, to) * Mathf::Sign(from.x * to.y - from.y * to.x);
}

Vector2 Vector2::MoveTowards(Vector2 current, Vector2 target, float maxDistanceDelta) {
    const Vector2 toTarget = target - current;
    const float sqrDistance = toTarget.sqrMagnitude();
    // A zero distance would divide 0 by 0 below. A negative step skips the squared test, since
    // squaring would hide its sign, and so moves away from the target.
    if (sqrDistance == 0.0f || (maxDistanceDelta >= 0.0f && sqrDistance <= maxDistanceDelta * maxDistanceDelta)) {
        return target;
    }
    return current + toTarget / std::sqrt(sqrDistance) * maxDistanceDelta;
}

Vector2 Vector2::ClampMagnitude(Vector2 vector, float maxLength) {
    if (vector.sqrMagnitude() > maxLength * maxLength) {
        return vector.normalized() * maxLength;
    }
    return vector;
}

} // namespace Engine

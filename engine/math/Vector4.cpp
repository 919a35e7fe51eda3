/*
 * Holds the Vector4 members kept out of line: checked component access, normalising, text output
 * and stepping towards a target, built on the header's arithmetic.
 */
#include "engine/math/Vector4.h"

#include "engine/math/detail/Format.h"
#include "engine/math/detail/IndexError.h"

namespace Engine {

float Vector4::operator[](int index) const {
    // Shares the switch below; the cast is harmless because the reference is only read.
    return const_cast<Vector4&>(*this)[index];
}

float& Vector4::operator[](int index) {
    switch (index) {
    case 0:
        return x;
    case 1:
        return y;
    case 2:
        return z;
    case 3:
        return w;
    default:
        detail::ThrowIndexOutOfRange("Vector4", index, 4);
    }
}

Vector4 Vector4::normalized() const {
    const float mag = magnitude();
    return mag > NormalizeCutoff ? *this / mag : zero;
}

std::string Vector4::ToString() const {
    return ToString(2);
}

std::string Vector4::ToString(int decimals) const {
    return detail::FormatTuple({x, y, z, w}, decimals);
}

Vector4 Vector4::MoveTowards(Vector4 current, Vector4 target, float maxDistanceDelta) {
    const Vector4 toTarget = target - current;
    const float sqrDistance = toTarget.sqrMagnitude();
    // An exact match returns here, before the division by distance. A negative step skips the
    // snap, since its square would look positive, and moves away: -1 at distance 1 ends at
    // distance 2.
    if (sqrDistance == 0.0f || (maxDistanceDelta >= 0.0f && sqrDistance <= maxDistanceDelta * maxDistanceDelta)) {
        return target;
    }
    return current + toTarget / std::sqrt(sqrDistance) * maxDistanceDelta;
}

} // namespace Engine

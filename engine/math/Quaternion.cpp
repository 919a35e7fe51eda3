/*
 * Builds rotations from Euler angles, an axis and angle, a view direction or a pair of vectors,
 * then converts, compares and blends them. Degrees enter and leave at the public calls, while the
 * trigonometry runs on half angles in radians. LookRotation goes through FromBasis and falls back
 * to FromToRotation when its up vector gives no usable right axis. RotateTowards measures with
 * Angle and hands a fraction to SlerpUnclamped, which passes nearly equal inputs to LerpUnclamped.
 * Degenerate input to the builders, Inverse and Normalize yields the identity rather than a
 * division by zero.
 */
#include "engine/math/Quaternion.h"

#include <cmath>

#include "engine/math/detail/Format.h"
#include "engine/math/detail/IndexError.h"

namespace Engine {
namespace {

// Above this |sin(pitch)| the pitch is treated as exactly +-90 degrees and the roll folds into the yaw.
constexpr double GimbalLimit = 0.999999;

// Shepperd's method: the quaternion of the rotation whose columns are the orthonormal basis r, u, f.
Quaternion FromBasis(Vector3 r, Vector3 u, Vector3 f) {
    const float m00 = r.x, m10 = r.y, m20 = r.z;
    const float m01 = u.x, m11 = u.y, m21 = u.z;
    const float m02 = f.x, m12 = f.y, m22 = f.z;
    const float trace = m00 + m11 + m22;
    // In each branch s is four times the component that gets 0.25f * s. Choosing w for a positive
    // trace, and otherwise the component of the largest diagonal entry, keeps s at about 2 or
    // more, so the divisions stay accurate. A half turn about y has diagonal (-1, 1, -1) and trace
    // -1; the m11 branch gives s = 4 and (0, 1, 0, 0).
    if (trace > 0.0f) {
        const float s = std::sqrt(trace + 1.0f) * 2.0f;
        return {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
    }
    if (m00 > m11 && m00 > m22) {
        const float s = std::sqrt(1.0f + m00 - m11 - m22) * 2.0f;
        return {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
    }
    if (m11 > m22) {
        const float s = std::sqrt(1.0f + m11 - m00 - m22) * 2.0f;
        return {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
    }
    const float s = std::sqrt(1.0f + m22 - m00 - m11) * 2.0f;
    return {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
}

Vector3 AnyPerpendicular(Vector3 unit) {
    Vector3 axis = Vector3::Cross(unit, Vector3::right);
    // The cross product with right vanishes when unit lies along x; up is then certain to be far
    // from parallel.
    if (axis.sqrMagnitude() < 1e-6f) {
        axis = Vector3::Cross(unit, Vector3::up);
    }
    return axis.normalized();
}

// Radians to degrees, then the wrap into (about) [0, 360) that saved rotations rely on.
float WrapDegrees(double radians) {
    // The callers pass asin and atan2 results, within [-180, 180] degrees, so adding one turn is
    // enough: -90 becomes 270.
    float degrees = static_cast<float>(radians) * Mathf::Rad2Deg;
    if (degrees < -0.005729578f) {
        degrees += 360.0f;
    }
    if (degrees > 359.99426f) {
        degrees -= 360.0f;
    }
    return degrees;
}

} // namespace

float Quaternion::operator[](int index) const {
    return const_cast<Quaternion&>(*this)[index];
}

float& Quaternion::operator[](int index) {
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
        detail::ThrowIndexOutOfRange("Quaternion", index, 4);
    }
}

Quaternion Quaternion::Euler(float x, float y, float z) {
    return EulerRadians({x * Mathf::Deg2Rad, y * Mathf::Deg2Rad, z * Mathf::Deg2Rad});
}

Quaternion Quaternion::EulerRadians(Vector3 radians) {
    // Quaternion components use the sine and cosine of half the angle: 90 degrees about y alone
    // gives (0, 0.7071, 0, 0.7071).
    const float hx = radians.x * 0.5f;
    const float hy = radians.y * 0.5f;
    const float hz = radians.z * 0.5f;
    const float sx = std::sin(hx), cx = std::cos(hx);
    const float sy = std::sin(hy), cy = std::cos(hy);
    const float sz = std::sin(hz), cz = std::cos(hz);
    // Expanded product qy * qx * qz.
    return {cy * sx * cz + sy * cx * sz, sy * cx * cz - cy * sx * sz, cy * cx * sz - sy * sx * cz,
            cy * cx * cz + sy * sx * sz};
}

Vector3 Quaternion::eulerAngles() const {
    // Entries of the rotation matrix R = Ry * Rx * Rz, in double so that the angles keep float precision
    // close to the poles.
    const double qx = x, qy = y, qz = z, qw = w;
    const double norm = qx * qx + qy * qy + qz * qz + qw * qw;
    // Scaling by 2 / norm makes the matrix correct for a quaternion that is not unit length. A
    // zero quaternion gets s = 0, hence the identity matrix and zero angles.
    const double s = norm > 0.0 ? 2.0 / norm : 0.0;
    const double m00 = 1.0 - s * (qy * qy + qz * qz);
    const double m02 = s * (qx * qz + qw * qy);
    const double m10 = s * (qx * qy + qw * qz);
    const double m11 = 1.0 - s * (qx * qx + qz * qz);
    const double m12 = s * (qy * qz - qw * qx);
    const double m20 = s * (qx * qz - qw * qy);
    const double m22 = 1.0 - s * (qx * qx + qy * qy);

    const double sinPitch = -m12;
    // At the poles yaw and roll turn about the same line, so only their combination can be
    // recovered. Euler(90, 30, 10) comes back as about (90, 20, 0), which is the same rotation.
    // The test also keeps the asin argument below within its domain.
    if (std::abs(sinPitch) > GimbalLimit) {
        const double pitch = std::copysign(std::acos(-1.0) / 2.0, sinPitch);
        return {WrapDegrees(pitch), WrapDegrees(std::atan2(-m20, m00)), 0.0f};
    }
    return {WrapDegrees(std::asin(sinPitch)), WrapDegrees(std::atan2(m02, m22)), WrapDegrees(std::atan2(m10, m11))};
}

Quaternion Quaternion::AngleAxis(float angle, Vector3 axis) {
    const Vector3 unit = axis.normalized();
    if (unit.Equals(Vector3::zero)) {
        return identity;
    }
    // A full turn of 360 degrees gives w = -1, the negated identity, which operator== does not
    // treat as equal to identity.
    const float half = angle * Mathf::Deg2Rad * 0.5f;
    const float s = std::sin(half);
    return {unit.x * s, unit.y * s, unit.z * s, std::cos(half)};
}

void Quaternion::ToAngleAxis(float& angle, Vector3& axis) const {
    Quaternion q = *this;
    // Only |w| above 1 triggers normalising; other input is taken to be unit length already.
    if (std::abs(q.w) > 1.0f) {
        q = Normalize(q);
    }
    angle = 2.0f * std::acos(Mathf::Clamp(q.w, -1.0f, 1.0f)) * Mathf::Rad2Deg;
    // This is the sine of the half angle, which scales the axis inside x, y, z. Near zero the axis
    // cannot be recovered, so right stands in for it. A negative w gives an angle above 180
    // degrees.
    const float s = std::sqrt(Mathf::Max(0.0f, 1.0f - q.w * q.w));
    axis = s < 0.0001f ? Vector3::right : Vector3{q.x / s, q.y / s, q.z / s};
}

Quaternion Quaternion::LookRotation(Vector3 forward, Vector3 up) {
    const Vector3 f = forward.normalized();
    if (f.Equals(Vector3::zero)) {
        return identity;
    }
    const Vector3 right = Vector3::Cross(up, f);
    // up is not normalised, so a zero or extremely short up takes this path as well as one
    // parallel to f.
    if (right.sqrMagnitude() < 1e-12f) {
        return FromToRotation(Vector3::forward, f);
    }
    const Vector3 r = right.normalized();
    // f and r are perpendicular unit vectors, so their cross product is already a unit up axis.
    // The operand order matters: up x forward gives right, and forward x right gives up.
    return Normalize(FromBasis(r, Vector3::Cross(f, r), f));
}

Quaternion Quaternion::FromToRotation(Vector3 from, Vector3 to) {
    const Vector3 a = from.normalized();
    const Vector3 b = to.normalized();
    if (a.Equals(Vector3::zero) || b.Equals(Vector3::zero)) {
        return identity;
    }
    const float cosine = Vector3::Dot(a, b);
    // For opposite vectors both the cross product and 1 + cosine vanish, and Normalize would
    // return the identity. With w = 0 the result is a half turn about the chosen axis.
    if (cosine < -0.999999f) {
        const Vector3 axis = AnyPerpendicular(a);
        return {axis.x, axis.y, axis.z, 0.0f};
    }
    // The half-way quaternion: axis Cross(a, b), angle halved through the 1 + cos term.
    const Vector3 c = Vector3::Cross(a, b);
    // Turning forward onto right gives (0, 1, 0, 1) before normalising, which is 90 degrees about
    // up.
    return Normalize({c.x, c.y, c.z, 1.0f + cosine});
}

float Quaternion::Angle(Quaternion a, Quaternion b) {
    // The absolute value makes q and -q count as one rotation, and the cap keeps rounding from
    // pushing acos out of its domain. Angles under about 0.16 degrees are reported as exactly 0.
    const float dot = Mathf::Min(std::abs(Dot(a, b)), 1.0f);
    return dot > 1.0f - DotEpsilon ? 0.0f : std::acos(dot) * 2.0f * Mathf::Rad2Deg;
}

Quaternion Quaternion::Inverse(Quaternion q) {
    const float sqrNorm = Dot(q, q);
    if (sqrNorm < Mathf::Epsilon) {
        return identity;
    }
    // The conjugate divided by the squared length is the inverse for non-unit quaternions too.
    return {-q.x / sqrNorm, -q.y / sqrNorm, -q.z / sqrNorm, q.w / sqrNorm};
}

Quaternion Quaternion::Normalize(Quaternion q) {
    const float mag = std::sqrt(Dot(q, q));
    if (mag < Mathf::Epsilon) {
        return identity;
    }
    return {q.x / mag, q.y / mag, q.z / mag, q.w / mag};
}

Quaternion Quaternion::Slerp(Quaternion a, Quaternion b, float t) {
    return SlerpUnclamped(a, b, Mathf::Clamp01(t));
}

Quaternion Quaternion::SlerpUnclamped(Quaternion a, Quaternion b, float t) {
    float cosine = Dot(a, b);
    // b and -b are the same rotation; negating b when the dot is negative selects the shorter arc.
    if (cosine < 0.0f) {
        b = {-b.x, -b.y, -b.z, -b.w};
        cosine = -cosine;
    }
    // sinTheta approaches zero for nearly equal rotations, so the division below would lose
    // precision; a normalised blend is practically the same there.
    if (cosine > 0.9995f) {
        return LerpUnclamped(a, b, t);
    }
    const float theta = std::acos(cosine);
    const float sinTheta = std::sin(theta);
    const float wa = std::sin((1.0f - t) * theta) / sinTheta;
    const float wb = std::sin(t * theta) / sinTheta;
    return Normalize({a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb});
}

Quaternion Quaternion::Lerp(Quaternion a, Quaternion b, float t) {
    return LerpUnclamped(a, b, Mathf::Clamp01(t));
}

Quaternion Quaternion::LerpUnclamped(Quaternion a, Quaternion b, float t) {
    if (Dot(a, b) < 0.0f) {
        b = {-b.x, -b.y, -b.z, -b.w};
    }
    // After the sign flip, unit inputs with t in [0, 1] blend to a length of at least 0.707, so
    // normalising is well conditioned. The turn is not at constant speed, unlike SlerpUnclamped.
    return Normalize({a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t});
}

Quaternion Quaternion::RotateTowards(Quaternion from, Quaternion to, float maxDegreesDelta) {
    const float angle = Angle(from, to);
    // Avoids dividing by zero, and snaps to the target once Angle reports 0, whatever
    // maxDegreesDelta is.
    if (angle == 0.0f) {
        return to;
    }
    // With 90 degrees to go and a limit of 30, t is 1/3. The upper cap prevents overshoot; a
    // negative t extrapolates away from the target.
    return SlerpUnclamped(from, to, Mathf::Min(1.0f, maxDegreesDelta / angle));
}

std::string Quaternion::ToString() const {
    return ToString(5);
}

std::string Quaternion::ToString(int decimals) const {
    return detail::FormatTuple({x, y, z, w}, decimals);
}

} // namespace Engine

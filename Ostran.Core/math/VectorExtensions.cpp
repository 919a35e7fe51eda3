/*
 * Implements small helpers on vectors and sizes, some returning a new value and others changing
 * their argument in place. SnapToAxis relies on Approximately with the caller's tolerance, while
 * ToDirectionFlags relies on Round and has no tolerance to set.
 */
#include "Ostran.Core/math/VectorExtensions.h"

#include <array>
#include <cmath>
#include <utility>

#include "engine/core/Debug.h"
#include "engine/math/Mathf.h"

namespace Ostran::Core {

using Engine::Mathf;
using Engine::Vector3;

Vector3 VectorExtensions::Midpoint(Vector3 a, Vector3 b) {
    return {(a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f, (a.z + b.z) * 0.5f};
}

Vector3& VectorExtensions::SetX(Vector3& v, float value) {
    v.x = value;
    return v;
}

Vector3& VectorExtensions::SetY(Vector3& v, float value) {
    v.y = value;
    return v;
}

Vector3& VectorExtensions::SetZ(Vector3& v, float value) {
    v.z = value;
    return v;
}

Vector3 VectorExtensions::Round(Vector3 v) {
    return {Mathf::Round(v.x), Mathf::Round(v.y), Mathf::Round(v.z)};
}

Vector3 VectorExtensions::Floor(Vector3 v) {
    return {Mathf::Floor(v.x), Mathf::Floor(v.y), Mathf::Floor(v.z)};
}

Vector3 VectorExtensions::Ceil(Vector3 v) {
    return {Mathf::Ceil(v.x), Mathf::Ceil(v.y), Mathf::Ceil(v.z)};
}

bool VectorExtensions::Approximately(Vector3 a, Vector3 b, float tolerance) {
    return std::abs(a.x - b.x) < tolerance && std::abs(a.y - b.y) < tolerance && std::abs(a.z - b.z) < tolerance;
}

// The first match wins, which matters once the tolerance exceeds 0.5: (0.5, 0.5, 0) with 0.6 is
// close to both up and right and becomes up.
Vector3& VectorExtensions::SnapToAxis(Vector3& v, float tolerance) {
    for (Vector3 axis : {Vector3::back, Vector3::forward, Vector3::up, Vector3::down, Vector3::left, Vector3::right}) {
        if (Approximately(v, axis, tolerance)) {
            v = axis;
            return v;
        }
    }
    Engine::Debug::LogWarning("Vector " + v.ToString() + " is not close to any axis.");
    return v;
}

// Length counts as well as direction: (0.6, 0.6, 0) rounds to (1, 1, 0) and (2, 0, 0) stays as it
// is, so both miss every axis and give Forward.
DirectionFlags VectorExtensions::ToDirectionFlags(Vector3 v) {
    const Vector3 rounded = Round(v);
    const std::array<std::pair<Vector3, DirectionFlags>, 6> axes{{
        {Vector3::forward, DirectionFlags::Forward},
        {Vector3::back, DirectionFlags::Back},
        {Vector3::left, DirectionFlags::Left},
        {Vector3::right, DirectionFlags::Right},
        {Vector3::up, DirectionFlags::Up},
        {Vector3::down, DirectionFlags::Down},
    }};
    for (const auto& [axis, flag] : axes) {
        if (rounded == axis) {
            return flag;
        }
    }
    return DirectionFlags::Forward;
}

void VectorExtensions::LimitWidth(Engine::Vector2Int& size, int maximumWidth) {
    if (maximumWidth >= size.x) {
        return;
    }
    // The ratio must be taken before size.x is overwritten. For 1920 x 1080 limited to 1000 it is
    // about 1.78, and 1000 / ratio = 562.5 gives a height of 563.
    const float ratio = static_cast<float>(size.x) / static_cast<float>(size.y);
    size.x = maximumWidth;
    size.y = Mathf::CeilToInt(static_cast<float>(maximumWidth) / ratio);
}

} // namespace Ostran::Core

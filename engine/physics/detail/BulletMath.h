/*
 * Converts vectors and rotations between the engine's types and Bullet's, component by component,
 * and tests them for NaN and infinity.
 */
#pragma once

#include <LinearMath/btTransform.h>
#include <LinearMath/btVector3.h>
#include <cmath>

#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

namespace Engine::detail {

[[nodiscard]] inline btVector3 ToBullet(Vector3 v) {
    return {v.x, v.y, v.z};
}

[[nodiscard]] inline Vector3 FromBullet(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}

// Both sides order the parts x, y, z, w, so none are swapped.
[[nodiscard]] inline btQuaternion ToBullet(Quaternion q) {
    return {q.x, q.y, q.z, q.w};
}

[[nodiscard]] inline bool IsFinite(Vector3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

[[nodiscard]] inline bool IsFinite(Quaternion q) {
    return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}

} // namespace Engine::detail

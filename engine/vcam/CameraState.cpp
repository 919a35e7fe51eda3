/*
 * Blends two camera states field by field with one shared, clamped t.
 */
#include "engine/vcam/CameraState.h"

#include "engine/math/Mathf.h"

namespace Engine {

CameraState CameraState::Lerp(const CameraState& from, const CameraState& to, float t) {
    t = Mathf::Clamp01(t);
    CameraState state;
    state.position = Vector3::Lerp(from.position, to.position, t);
    state.rotation = Quaternion::Slerp(from.rotation, to.rotation, t);
    state.lens.fieldOfView = Mathf::Lerp(from.lens.fieldOfView, to.lens.fieldOfView, t);
    state.lens.nearClipPlane = Mathf::Lerp(from.lens.nearClipPlane, to.lens.nearClipPlane, t);
    state.lens.farClipPlane = Mathf::Lerp(from.lens.farClipPlane, to.lens.farClipPlane, t);
    // Interpolated as a plain number, not along the shorter arc: halfway from 170 to -170 is 0,
    // not 180.
    state.lens.dutch = Mathf::Lerp(from.lens.dutch, to.lens.dutch, t);
    return state;
}

} // namespace Engine

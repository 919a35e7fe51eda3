#pragma once

#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

namespace Engine {

// What a virtual camera asks of the real camera's lens. Angles in degrees; Dutch rolls the view about
// its forward axis (positive turns the picture counter-clockwise).
struct LensSettings {
    float fieldOfView = 60.0f;
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
    float dutch = 0.0f;
};

// A camera's pose and lens at one moment: what a virtual camera computes each frame and what the brain
// blends and hands to the real camera. The rotation does not include the Dutch roll.
struct CameraState {
    Vector3 position = Vector3::zero;
    Quaternion rotation = Quaternion::identity;
    LensSettings lens;

    // The pose and lens between `from` (t = 0) and `to` (t = 1); t is clamped to 0..1.
    [[nodiscard]] static CameraState Lerp(const CameraState& from, const CameraState& to, float t);
};

} // namespace Engine

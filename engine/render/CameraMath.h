#pragma once

#include "engine/math/Matrix4x4.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Ray.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector3.h"

namespace Engine {

// A camera's projection as plain values. Screen points are pixels with the origin bottom-left;
// viewport points run 0..1 over the camera's pixel rect; the z of both is the distance in front of the
// camera along its forward axis (world units).
struct CameraMath {
    Matrix4x4 worldToCamera; // OpenGL eye space (looking down -z)
    Matrix4x4 projection;
    Rect pixelRect; // where the camera draws, in pixels of its target

    // World to eye: the camera's pose inverted, z mirrored (the world is left-handed, +z forward).
    [[nodiscard]] static Matrix4x4 WorldToCameraMatrix(Vector3 position, Quaternion rotation);

    [[nodiscard]] Vector3 WorldToViewportPoint(Vector3 world) const;
    [[nodiscard]] Vector3 WorldToScreenPoint(Vector3 world) const;
    [[nodiscard]] Vector3 ViewportToWorldPoint(Vector3 viewport) const;
    [[nodiscard]] Vector3 ScreenToWorldPoint(Vector3 screen) const;
    [[nodiscard]] Vector3 ScreenToViewportPoint(Vector3 screen) const;
    [[nodiscard]] Vector3 ViewportToScreenPoint(Vector3 viewport) const;
    // From the near plane through the point, direction normalised.
    [[nodiscard]] Ray ViewportPointToRay(Vector3 viewport) const;
    [[nodiscard]] Ray ScreenPointToRay(Vector3 screen) const;
};

} // namespace Engine

/*
 * Converts points between world, viewport and screen space from two matrices and a pixel rect. The
 * screen versions go through viewport space, so the projection work sits in the viewport methods.
 * Going back to the world inverts projection times view, with z as the distance in front of the
 * camera except for rays, which ignore it.
 */
#include "engine/render/CameraMath.h"

namespace Engine {

namespace {

Vector3 Unproject(const Matrix4x4& inverseViewProjection, float x, float y, float z) {
    const Vector4 p = inverseViewProjection * Vector4(x, y, z, 1.0f);
    // The inverse matrix yields homogeneous coordinates, which become a position only after
    // dividing by w.
    return Vector3(p.x, p.y, p.z) / p.w;
}

} // namespace

Matrix4x4 CameraMath::WorldToCameraMatrix(Vector3 position, Quaternion rotation) {
    // The z flip makes points in front of the camera negative in eye space, as OpenGL projections
    // expect; the unit scale keeps the object's own scale out of the view.
    return Matrix4x4::Scale({1.0f, 1.0f, -1.0f}) * Matrix4x4::TRS(position, rotation, Vector3::one).inverse();
}

Vector3 CameraMath::WorldToViewportPoint(Vector3 world) const {
    const Vector4 eye = worldToCamera * Vector4(world.x, world.y, world.z, 1.0f);
    const Vector4 clip = projection * eye;
    // Under perspective, a point in the camera's own plane has w 0; the tiny divisor gives huge
    // coordinates instead of a division by zero.
    const float w = clip.w != 0.0f ? clip.w : 1e-20f;
    return {(clip.x / w + 1.0f) * 0.5f, (clip.y / w + 1.0f) * 0.5f, -eye.z};
}

Vector3 CameraMath::WorldToScreenPoint(Vector3 world) const {
    return ViewportToScreenPoint(WorldToViewportPoint(world));
}

Vector3 CameraMath::ViewportToWorldPoint(Vector3 viewport) const {
    // The depth buffer value of a point `viewport.z` in front of the camera, then back through it all.
    const Vector4 clip = projection * Vector4(0.0f, 0.0f, -viewport.z, 1.0f);
    const float ndcZ = clip.w != 0.0f ? clip.z / clip.w : 0.0f;
    const Matrix4x4 inverse = (projection * worldToCamera).inverse();
    return Unproject(inverse, viewport.x * 2.0f - 1.0f, viewport.y * 2.0f - 1.0f, ndcZ);
}

Vector3 CameraMath::ScreenToWorldPoint(Vector3 screen) const {
    return ViewportToWorldPoint(ScreenToViewportPoint(screen));
}

Vector3 CameraMath::ScreenToViewportPoint(Vector3 screen) const {
    const float w = pixelRect.width != 0.0f ? pixelRect.width : 1.0f;
    const float h = pixelRect.height != 0.0f ? pixelRect.height : 1.0f;
    return {(screen.x - pixelRect.x) / w, (screen.y - pixelRect.y) / h, screen.z};
}

Vector3 CameraMath::ViewportToScreenPoint(Vector3 viewport) const {
    return {pixelRect.x + viewport.x * pixelRect.width, pixelRect.y + viewport.y * pixelRect.height, viewport.z};
}

Ray CameraMath::ViewportPointToRay(Vector3 viewport) const {
    const Matrix4x4 inverse = (projection * worldToCamera).inverse();
    const float x = viewport.x * 2.0f - 1.0f;
    const float y = viewport.y * 2.0f - 1.0f;
    const Vector3 nearPoint = Unproject(inverse, x, y, -1.0f);
    const Vector3 farPoint = Unproject(inverse, x, y, 1.0f);
    // Spans near plane to far plane, so the ray starts on the near plane and not at the camera.
    return Ray(nearPoint, farPoint - nearPoint);
}

Ray CameraMath::ScreenPointToRay(Vector3 screen) const {
    return ViewportPointToRay(ScreenToViewportPoint(screen));
}

} // namespace Engine

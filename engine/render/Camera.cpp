/*
 * Turns a camera's settings and transform into matrices, a pixel rect and a RenderView, and keeps
 * a list of all live cameras. Constructor and destructor maintain the list, and the lookups for
 * enabled cameras filter it on each call. The coordinate conversions go through a CameraMath built
 * afresh from the current settings, so nothing is cached and setters need no follow-up.
 */
#include "engine/render/Camera.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Exceptions.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Screen.h"
#include "engine/runtime/Time.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace Engine {

namespace {
// A function-local static exists from the first call on, so a camera built during static
// initialisation still finds it. The pointers do not own the cameras.
std::vector<Camera*>& Registry() {
    static std::vector<Camera*> registry;
    return registry;
}
} // namespace

Camera::Camera() {
    Registry().push_back(this);
}

Camera::~Camera() {
    std::erase(Registry(), this);
}

// Includes disabled cameras. This is the live list: creating or destroying a camera while
// iterating over it can invalidate the iterators.
const std::vector<Camera*>& Camera::everyCamera() {
    return Registry();
}

Camera* Camera::main() {
    Camera* first = nullptr;
    for (Camera* camera : Registry()) {
        if (!camera->isActiveAndEnabled()) {
            continue;
        }
        if (camera->CompareTag("MainCamera")) {
            return camera;
        }
        // Only a fallback: the loop goes on, since a tagged camera may come later.
        first = first != nullptr ? first : camera;
    }
    return first;
}

std::vector<Camera*> Camera::allCameras() {
    std::vector<Camera*> list;
    GetAllCameras(list);
    return list;
}

void Camera::GetAllCameras(std::vector<Camera*>& list) {
    list.clear();
    for (Camera* camera : Registry()) {
        if (camera->isActiveAndEnabled()) {
            list.push_back(camera);
        }
    }
    // Insertion sort: stable, in place (stable_sort may allocate), and camera counts are tiny.
    for (size_t i = 1; i < list.size(); ++i) {
        // The strict < leaves equal depths in creation order: depths 1, 0, 0 end as 0, 0, 1 with
        // the two zeros never swapped.
        for (size_t j = i; j > 0 && list[j]->depth() < list[j - 1]->depth(); --j) {
            std::swap(list[j], list[j - 1]);
        }
    }
}

// Keeps the angle off 0 and 180 degrees, where a perspective projection degenerates.
void Camera::SetFieldOfView(float degrees) {
    settings.fieldOfView = std::clamp(degrees, 1e-5f, 179.0f);
}

std::pair<int, int> Camera::TargetSize() const {
    if (const RenderTexture* texture = settings.targetTexture.get()) {
        return {texture->width(), texture->height()};
    }
    return {Screen::width(), Screen::height()};
}

Rect Camera::pixelRect() const {
    const auto [w, h] = TargetSize();
    // Clamps the edges, not the size, so a rect hanging off the target shrinks: x -0.25 with width
    // 0.5 on an 800 pixel target covers 0 to 200.
    const float x0 = std::clamp(settings.rect.x, 0.0f, 1.0f);
    const float y0 = std::clamp(settings.rect.y, 0.0f, 1.0f);
    const float x1 = std::clamp(settings.rect.x + settings.rect.width, 0.0f, 1.0f);
    const float y1 = std::clamp(settings.rect.y + settings.rect.height, 0.0f, 1.0f);
    return Rect(x0 * w, y0 * h, (x1 - x0) * w, (y1 - y0) * h);
}

int Camera::pixelWidth() const {
    return static_cast<int>(std::lround(pixelRect().width));
}

int Camera::pixelHeight() const {
    return static_cast<int>(std::lround(pixelRect().height));
}

float Camera::aspect() const {
    const Rect r = pixelRect();
    return r.height > 0.0f && r.width > 0.0f ? r.width / r.height : 1.0f;
}

Matrix4x4 Camera::worldToCameraMatrix() const {
    return CameraMath::WorldToCameraMatrix(transform().position(), transform().rotation());
}

Matrix4x4 Camera::cameraToWorldMatrix() const {
    return worldToCameraMatrix().inverse();
}

Matrix4x4 Camera::projectionMatrix() const {
    const float a = aspect();
    if (settings.orthographic) {
        // The aspect widens the view while the height stays fixed: size 5 at aspect 2 spans 20 by
        // 10 units.
        return Matrix4x4::Ortho(-settings.orthographicSize * a, settings.orthographicSize * a,
                                -settings.orthographicSize, settings.orthographicSize, settings.nearClipPlane,
                                settings.farClipPlane);
    }
    return Matrix4x4::Perspective(settings.fieldOfView, a, settings.nearClipPlane, settings.farClipPlane);
}

// Rebuilds both matrices each time; to convert many points, take one CameraMath and reuse it while
// the camera stays unchanged.
CameraMath Camera::math() const {
    return CameraMath{worldToCameraMatrix(), projectionMatrix(), pixelRect()};
}

Ray Camera::ScreenPointToRay(Vector3 position) const {
    return math().ScreenPointToRay(position);
}
Ray Camera::ViewportPointToRay(Vector3 position) const {
    return math().ViewportPointToRay(position);
}
Vector3 Camera::ScreenToViewportPoint(Vector3 position) const {
    return math().ScreenToViewportPoint(position);
}
Vector3 Camera::ViewportToScreenPoint(Vector3 position) const {
    return math().ViewportToScreenPoint(position);
}
Vector3 Camera::WorldToScreenPoint(Vector3 position) const {
    return math().WorldToScreenPoint(position);
}
Vector3 Camera::WorldToViewportPoint(Vector3 position) const {
    return math().WorldToViewportPoint(position);
}
Vector3 Camera::ScreenToWorldPoint(Vector3 position) const {
    return math().ScreenToWorldPoint(position);
}
Vector3 Camera::ViewportToWorldPoint(Vector3 position) const {
    return math().ViewportToWorldPoint(position);
}

RenderView Camera::MakeView(uint32_t gpuTarget, int targetWidth, int targetHeight) const {
    RenderView view;
    view.view = worldToCameraMatrix();
    view.projection = projectionMatrix();
    view.position = transform().position();
    const auto [w, h] = TargetSize();
    const Rect r = pixelRect();
    // The target may differ in size from the camera's own: 960 pixels for a 1920 wide screen gives
    // 0.5, which scales the rect but leaves the projection's aspect as it was.
    const float sx = w > 0 ? static_cast<float>(targetWidth) / static_cast<float>(w) : 1.0f;
    const float sy = h > 0 ? static_cast<float>(targetHeight) / static_cast<float>(h) : 1.0f;
    view.viewportX = static_cast<int>(std::lround(r.x * sx));
    view.viewportY = static_cast<int>(std::lround(r.y * sy));
    // At least one pixel, so an empty rect still gives a usable viewport size.
    view.viewportWidth = std::max(1, static_cast<int>(std::lround(r.width * sx)));
    view.viewportHeight = std::max(1, static_cast<int>(std::lround(r.height * sy)));
    view.target = gpuTarget;
    view.clearFlags = settings.clearFlags;
    view.background = settings.backgroundColor;
    view.time = Time::time();
    return view;
}

void Camera::Render() {
    RenderSystem::RenderCamera(*this);
}

Component* Camera::CloneInto(GameObject& targetObject, CloneMap&) const {
    auto* copy = targetObject.AddComponent<Camera>();
    // Copies the settings as one struct, so a new field there is cloned without a change here. The
    // map is not needed, as Settings refers to no scene object.
    copy->settings = settings;
    return copy;
}

} // namespace Engine

/*
 * Places the camera so that a box's bounding sphere fits the view, looking at its centre from a
 * fixed angle. Position and rotation come from the same settings, which keeps the centre on the
 * view axis.
 */
#include "Ostrane.Kavi7/camera/FixedCameraView.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Exceptions.h"
#include "engine/math/Mathf.h"
#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace Ostrane::Kavi7::Camera {

Engine::Vector3 FixedCameraView::ViewPosition(const Engine::Bounds& area, const Settings& settings, float fieldOfView,
                                              float aspect) {
    // The floor of 0.5 keeps a tiny or empty area from pulling the camera onto its centre.
    const float radius = std::max(area.extents.magnitude(), 0.5f);
    const float halfVertical = fieldOfView * 0.5f * Engine::Mathf::Deg2Rad;
    const float halfHorizontal = std::atan(std::tan(halfVertical) * std::max(aspect, 0.01f));
    const float halfNarrow = std::min(halfVertical, halfHorizontal);
    // Sine, not tangent, because the view's edge planes touch the sphere's side. Radius 10, a 60
    // degree field and aspect 0.5 give a narrow half angle of about 16.1 degrees, so about 36
    // units before the margin.
    const float distance = radius / std::sin(halfNarrow) * std::max(settings.margin, 0.f);
    return area.center - ViewRotation(settings) * Engine::Vector3::forward * distance;
}

void FixedCameraView::Frame(const Engine::Bounds& area) {
    const Engine::Camera* camera = GetComponent<Engine::Camera>();
    if (camera == nullptr) {
        throw Engine::InvalidOperationException("FixedCameraView on '" + gameObject().name() +
                                                "' has no Camera on its object; add one before framing");
    }
    transform().SetPositionAndRotation(ViewPosition(area, settings, camera->fieldOfView(), camera->aspect()),
                                       ViewRotation(settings));
}

} // namespace Ostrane::Kavi7::Camera

/*
 * Builds a hit together with its rounded point, and reduces the hit object's position to the
 * ground plane.
 */
#include "Ostrane.Kavi7/editing/PointerHit.h"

#include "Ostran.Core/math/VectorExtensions.h"
#include "engine/scene/Transform.h"

namespace Ostrane::Kavi7::Editing {

PointerHit::PointerHit(Engine::GameObject* object, Engine::Vector3 point, Engine::Vector3 normal, bool outsideView)
    : object(object), point(point), roundedPoint(Ostran::Core::VectorExtensions::Round(point)), normal(normal),
      outsideView(outsideView) {}

Engine::Vector3 PointerHit::GetObjectPosition(bool round) const {
    const Engine::GameObject* hit = object.get();
    if (hit == nullptr) {
        return Engine::Vector3::zero;
    }
    Engine::Vector3 position = hit->transform().position();
    // An object at (2.6, 4, 7.2) gives (2.6, 0, 7.2), or (3, 0, 7) when rounded.
    position.y = 0.0f;
    return round ? Ostran::Core::VectorExtensions::Round(position) : position;
}

} // namespace Ostrane::Kavi7::Editing

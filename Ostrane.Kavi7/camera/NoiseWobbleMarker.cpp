/*
 * Moves the marker onto its target once per call; a null target clears the reference without
 * moving the marker.
 */
#include "Ostrane.Kavi7/camera/NoiseWobbleMarker.h"

#include "engine/scene/Transform.h"

namespace Ostrane::Kavi7::Camera {

void NoiseWobbleMarker::Follow(Engine::Transform* target) {
    followed = Engine::Ref<Engine::Transform>(target);
    if (target != nullptr) {
        transform().SetPosition(target->position());
    }
}

} // namespace Ostrane::Kavi7::Camera

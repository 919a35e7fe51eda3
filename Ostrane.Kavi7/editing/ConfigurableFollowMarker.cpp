/*
 * Keeps a marker's place in its transform alone: entering and pointer updates write it, and
 * Position reads it back, so the next target can start from there.
 */
#include "Ostrane.Kavi7/editing/ConfigurableFollowMarker.h"

#include "engine/scene/Transform.h"

namespace Ostrane::Kavi7::Editing {

void ConfigurableFollowMarker::OnEnter(IHoverTarget* previous) {
    if (previous != nullptr) {
        transform().SetPosition(previous->Position());
    }
}

void ConfigurableFollowMarker::OnPointer(PointerHit, PointerHit masked) {
    transform().SetPosition(masked.point);
}

Engine::Vector3 ConfigurableFollowMarker::Position() {
    return transform().position();
}

} // namespace Ostrane::Kavi7::Editing

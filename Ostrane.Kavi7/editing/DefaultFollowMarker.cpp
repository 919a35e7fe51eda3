/*
 * Moves the marker by writing its transform, which is its only state; with no previous target,
 * entering leaves it where it last stood until a pointer update.
 */
#include "Ostrane.Kavi7/editing/DefaultFollowMarker.h"

#include "engine/scene/Transform.h"

namespace Ostrane::Kavi7::Editing {

void DefaultFollowMarker::OnEnter(IHoverTarget* previous) {
    if (previous != nullptr) {
        transform().SetPosition(previous->Position());
    }
}

void DefaultFollowMarker::OnPointer(PointerHit, PointerHit masked) {
    transform().SetPosition(masked.point);
}

Engine::Vector3 DefaultFollowMarker::Position() {
    return transform().position();
}

} // namespace Ostrane::Kavi7::Editing

/*
 * Activates its game object on entering the slot and deactivates it on leaving; the position is
 * kept solely in the transform, which the slot's owner moves.
 */
#include "Ostrane.Kavi7/editing/ShownMarker.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace Ostrane::Kavi7::Editing {

void ShownMarker::Awake() {
    gameObject().SetActive(false);
}

void ShownMarker::SetPosition(Engine::Vector3 position) {
    transform().SetPosition(position);
}

void ShownMarker::OnEnter(IHoverTarget*) {
    gameObject().SetActive(true);
}

void ShownMarker::OnExit(IHoverTarget*) {
    gameObject().SetActive(false);
}

Engine::Vector3 ShownMarker::Position() {
    return transform().position();
}

} // namespace Ostrane::Kavi7::Editing

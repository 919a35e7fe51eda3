/*
 * Shows its game object between OnEnter and OnExit and reports the transform's position, which
 * nothing here changes, so the marker stays where it was placed.
 */
#include "Ostrane.Kavi7/editing/StaticCursorMarker.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace Ostrane::Kavi7::Editing {

void StaticCursorMarker::Awake() {
    gameObject().SetActive(false);
}

void StaticCursorMarker::OnEnter(IHoverTarget*) {
    gameObject().SetActive(true);
}

void StaticCursorMarker::OnExit(IHoverTarget*) {
    gameObject().SetActive(false);
}

Engine::Vector3 StaticCursorMarker::Position() {
    return transform().position();
}

} // namespace Ostrane::Kavi7::Editing

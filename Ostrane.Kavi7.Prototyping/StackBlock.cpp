/*
 * Collects a block's above-ground renderers once, on waking, so that refreshing their visibility
 * needs no new search.
 */
#include "Ostrane.Kavi7.Prototyping/StackBlock.h"

#include "Ostrane.Kavi7.Prototyping/AboveGroundRenderer.h"
#include "engine/scene/GameObject.h"

namespace Ostrane::Kavi7::Prototyping {

void StackBlock::Awake() {
    // Cleared first, so that a repeated Awake lists no renderer twice.
    children.clear();
    for (AboveGroundRenderer* renderer : gameObject().GetComponentsInChildren<AboveGroundRenderer>(true)) {
        children.emplace_back(renderer);
    }
}

void StackBlock::RefreshVisibility() {
    for (const auto& child : children) {
        if (AboveGroundRenderer* renderer = child.get()) {
            renderer->Refresh();
        }
    }
}

} // namespace Ostrane::Kavi7::Prototyping

/*
 * Switches the target renderer by the height of this component's own object, and does nothing
 * without a target.
 */
#include "Ostrane.Kavi7.Prototyping/AboveGroundRenderer.h"

#include "engine/render/Renderer.h"
#include "engine/scene/Transform.h"

namespace Ostrane::Kavi7::Prototyping {

void AboveGroundRenderer::Refresh() {
    if (Engine::Renderer* renderer = target.get()) {
        renderer->SetEnabled(transform().position().y > 0.0f);
    }
}

} // namespace Ostrane::Kavi7::Prototyping

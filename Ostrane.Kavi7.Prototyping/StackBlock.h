#pragma once

#include <vector>

#include "engine/core/Ref.h"
#include "engine/scene/Behaviour.h"

namespace Ostrane::Kavi7::Prototyping {

class AboveGroundRenderer;

// A block that can be stacked and lifted, up to its maximum lift height.
class StackBlock final : public Engine::Behaviour {
public:
    float maxLift = 2.0f;

    // Collects the above-ground renderers among its children.
    void Awake() override;
    void RefreshVisibility();
    [[nodiscard]] const std::vector<Engine::Ref<AboveGroundRenderer>>& renderers() const { return children; }

private:
    std::vector<Engine::Ref<AboveGroundRenderer>> children;
};

} // namespace Ostrane::Kavi7::Prototyping

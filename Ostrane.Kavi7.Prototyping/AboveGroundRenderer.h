#pragma once

#include "engine/core/Ref.h"
#include "engine/scene/Behaviour.h"

namespace Engine {
class Renderer;
}

namespace Ostrane::Kavi7::Prototyping {

// Draws its renderer only while its object stands above the ground (world y > 0), so the parts of a
// block pushed into the ground disappear.
class AboveGroundRenderer final : public Engine::Behaviour {
public:
    Engine::Ref<Engine::Renderer> target;

    void Update() override { Refresh(); }
    void Refresh();
};

} // namespace Ostrane::Kavi7::Prototyping

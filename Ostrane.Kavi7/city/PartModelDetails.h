#pragma once

#include "engine/core/Ref.h"
#include "engine/render/Mesh.h"
#include "engine/scene/Behaviour.h"

namespace Ostrane::Kavi7::City {

// The root component of a building's level model; the catalog reads the mesh the model is measured by.
class PartModelDetails : public Engine::Behaviour {
public:
    [[nodiscard]] Engine::Mesh* mesh() const { return modelMesh.get(); }
    void SetMesh(Engine::Mesh* value) { modelMesh = Engine::Ref<Engine::Mesh>(value); }

private:
    Engine::Ref<Engine::Mesh> modelMesh;
};

} // namespace Ostrane::Kavi7::City

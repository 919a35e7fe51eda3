#pragma once

#include "engine/core/Ref.h"
#include "engine/physics/MeshCollider.h"
#include "engine/render/Mesh.h"
#include "engine/scene/Behaviour.h"

namespace Ostrane::Kavi7::City {

// The root component of a building's level model; the catalog reads the mesh the model is measured by,
// or without one the mesh of its collider.
class PartModelDetails : public Engine::Behaviour {
public:
    [[nodiscard]] Engine::Mesh* mesh() const { return modelMesh.get(); }
    void SetMesh(Engine::Mesh* value) { modelMesh = Engine::Ref<Engine::Mesh>(value); }
    [[nodiscard]] Engine::MeshCollider* meshCollider() const { return collider.get(); }
    void SetMeshCollider(Engine::MeshCollider* value) { collider = Engine::Ref<Engine::MeshCollider>(value); }

private:
    Engine::Ref<Engine::Mesh> modelMesh;
    Engine::Ref<Engine::MeshCollider> collider;
};

} // namespace Ostrane::Kavi7::City

#pragma once

#include <memory>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/math/Vector3.h"
#include "engine/scene/Behaviour.h"

namespace Engine {
class Mesh;
class MeshFilter;
class Transform;
} // namespace Engine

namespace Ostrane::Kavi7::Prototyping {

// One mesh of spheres seen from inside, one around each listed transform, built at start.
class MeshCombiner final : public Engine::Behaviour {
public:
    Engine::Ref<Engine::MeshFilter> target;
    float radius = 1.0f;
    int segments = 8; // around, and from pole to pole
    std::vector<Engine::Ref<Engine::Transform>> centres;

    MeshCombiner();
    ~MeshCombiner() override;

    void Start() override { Build(); }
    // Rebuilds the combined mesh and gives it to the target.
    void Build();
    [[nodiscard]] const Engine::Mesh* mesh() const { return combined.get(); }

    // A UV sphere: (n + 1)² vertices, row by row from the top pole, normals outwards. n below 1 throws
    // Engine::ArgumentOutOfRangeException.
    [[nodiscard]] static std::unique_ptr<Engine::Mesh> BuildSphere(Engine::Vector3 centre, float radius, int n);

private:
    std::unique_ptr<Engine::Mesh> combined;
};

} // namespace Ostrane::Kavi7::Prototyping

#pragma once

#include "engine/scene/Behaviour.h"

namespace Ostran::Core {

// Readies the shared mesh of the MeshFilter on its object for a wireframe-style shader: every triangle
// gets its own three vertices, coloured red, green and blue at its corners. It changes the shared
// mesh itself, so every renderer using that mesh sees the change.
class MeshUtility final : public Engine::Behaviour {
public:
    // Throws NullReferenceException without a mesh filter or mesh, and IndexOutOfRangeException when the
    // mesh has fewer normals than vertices (the mesh is then left as it was).
    void Prepare();

    Engine::Component* CloneInto(Engine::GameObject& target, Engine::CloneMap& map) const override;
};

} // namespace Ostran::Core

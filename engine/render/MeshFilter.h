#pragma once

#include <memory>

#include "engine/core/Ref.h"
#include "engine/render/Mesh.h"
#include "engine/scene/Component.h"

namespace Engine {

// Holds the mesh a MeshRenderer on the same object draws.
class MeshFilter final : public Component {
public:
    // Everything a clone copies: the clone draws the same mesh.
    struct Settings {
        Ref<Mesh> mesh;
        std::shared_ptr<Mesh> kept; // shared between clones of this object, hence shared_ptr
    };

    [[nodiscard]] Mesh* sharedMesh() const { return settings.mesh.get(); }
    // References a mesh someone else keeps alive (a shared primitive, a content mesh).
    void SetSharedMesh(Mesh* mesh);
    // Takes a share in the mesh, for meshes made for this object (combined, generated).
    void SetSharedMesh(std::shared_ptr<Mesh> mesh);

    Component* CloneInto(GameObject& target, CloneMap& map) const override;

private:
    Settings settings;
};

} // namespace Engine

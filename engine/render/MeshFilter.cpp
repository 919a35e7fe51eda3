#include "engine/render/MeshFilter.h"

#include "engine/scene/GameObject.h"

namespace Engine {

void MeshFilter::SetSharedMesh(Mesh* mesh) {
    meshRef = Ref<Mesh>(mesh);
    if (kept.get() != mesh) {
        kept.reset();
    }
}

void MeshFilter::SetSharedMesh(std::shared_ptr<Mesh> mesh) {
    meshRef = Ref<Mesh>(mesh.get());
    kept = std::move(mesh);
}

Component* MeshFilter::CloneInto(GameObject& target, CloneMap&) const {
    auto* copy = target.AddComponent<MeshFilter>();
    copy->meshRef = meshRef;
    copy->kept = kept;
    return copy;
}

} // namespace Engine

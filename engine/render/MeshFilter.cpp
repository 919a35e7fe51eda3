/*
 * Points a filter at a mesh, with or without a share in its ownership, and hands both on to
 * clones.
 */
#include "engine/render/MeshFilter.h"

#include "engine/scene/GameObject.h"

namespace Engine {

void MeshFilter::SetSharedMesh(Mesh* mesh) {
    settings.mesh = Ref<Mesh>(mesh);
    // Setting the kept mesh again must not drop the share in it.
    if (settings.kept.get() != mesh) {
        settings.kept.reset();
    }
}

void MeshFilter::SetSharedMesh(std::shared_ptr<Mesh> mesh) {
    settings.mesh = Ref<Mesh>(mesh.get());
    settings.kept = std::move(mesh);
}

Component* MeshFilter::CloneInto(GameObject& target, CloneMap&) const {
    auto* copy = target.AddComponent<MeshFilter>();
    copy->settings = settings;
    return copy;
}

} // namespace Engine

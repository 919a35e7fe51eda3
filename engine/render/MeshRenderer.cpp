#include "engine/render/MeshRenderer.h"

#include <algorithm>

#include "engine/render/DrawList.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace Engine {

// The filter of this object, found again once the one held is gone (or none was there yet).
Mesh* MeshRenderer::FindFilter() const {
    MeshFilter* found = GetComponent<MeshFilter>();
    filter = Ref<MeshFilter>(found);
    // The filter's own fields (its mesh) start where the component base ends.
    SetFrameDataHint(0, filter.LivenessBlock().get());
    SetFrameDataHint(1, found != nullptr ? reinterpret_cast<const char*>(found) + sizeof(Component) : nullptr);
    return found != nullptr ? found->sharedMesh() : nullptr;
}

Bounds MeshRenderer::localBounds() const {
    const Mesh* mesh = FindMesh();
    return mesh != nullptr ? mesh->bounds() : Bounds();
}

void MeshRenderer::Collect(DrawList& list) {
    const Mesh* mesh = FindMesh();
    if (mesh == nullptr) {
        return;
    }
    const auto& slots = materialSlots();
    const Matrix4x4& localToWorld = ownTransform().localToWorldMatrix();
    SetFrameDataHint(2, &localToWorld.m00); // the two lines the matrix may span
    SetFrameDataHint(3, &localToWorld.m33);
    const Bounds worldBounds = TransformBounds(localToWorld, mesh->bounds());
    const MaterialPropertyBlock* block = HasPropertyBlock() ? &propertyBlock() : nullptr;
    const int count = std::min(static_cast<int>(slots.size()), mesh->subMeshCount());
    for (int i = 0; i < count; ++i) {
        Material* material = slots[static_cast<size_t>(i)].get();
        if (material == nullptr) {
            continue;
        }
        list.Add(mesh, i, material, localToWorld, worldBounds, block);
    }
}

Component* MeshRenderer::CloneInto(GameObject& target, CloneMap&) const {
    auto* copy = target.AddComponent<MeshRenderer>();
    CopyRendererState(*copy);
    return copy;
}

} // namespace Engine

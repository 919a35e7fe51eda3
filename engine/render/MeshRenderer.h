#pragma once

#include "engine/render/MeshFilter.h"
#include "engine/render/Renderer.h"

namespace Engine {

// Draws the MeshFilter's mesh of its object: sub-mesh i with material i (sub-meshes without a
// material are not drawn, extra materials are ignored).
class MeshRenderer final : public Renderer {
public:
    [[nodiscard]] Bounds localBounds() const override;
    void Collect(DrawList& list) override;
    Component* CloneInto(GameObject& target, CloneMap& map) const override;

private:
    [[nodiscard]] Mesh* FindMesh() const {
        if (MeshFilter* found = filter.get()) [[likely]] {
            return found->sharedMesh();
        }
        return FindFilter();
    }
    [[nodiscard]] Mesh* FindFilter() const;
    mutable Ref<MeshFilter> filter;
};

} // namespace Engine

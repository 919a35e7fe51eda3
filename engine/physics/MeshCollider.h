#pragma once

#include <memory>

#include "engine/core/Ref.h"
#include "engine/physics/Collider.h"
#include "engine/render/Mesh.h"

namespace Engine {

struct MeshColliderSettings : ColliderSettings {
    Ref<Mesh> sharedMesh;
    std::shared_ptr<Mesh> keptMesh; // set by the owning overload; shared between clones, hence shared_ptr
    bool convex = false;
};

// A collider with a mesh's shape. Concave (the default): the triangle surface, where only the front of
// a triangle is hit by rays, so a ray from inside a closed mesh passes out of it. Convex: the mesh's
// convex hull, solid like a box. The mesh is read when it is assigned (or the convex flag changes):
// later edits to the mesh reach the collider only when the mesh is assigned again. Colliders that are
// given the same unchanged mesh share one triangle tree; scale (also non-uniform and negative, which
// mirrors the shape but keeps the mesh's outside as its front) is applied per collider.
class MeshCollider final : public Collider {
public:
    MeshCollider();

    [[nodiscard]] Mesh* sharedMesh() const { return settings.sharedMesh.get(); }
    // References a mesh someone else keeps alive (a content mesh); null removes the shape.
    void SetSharedMesh(Mesh* mesh);
    // Takes a share in the mesh, for meshes made for this object.
    void SetSharedMesh(std::shared_ptr<Mesh> mesh);
    [[nodiscard]] bool convex() const { return settings.convex; }
    void SetConvex(bool value);

    Component* CloneInto(GameObject& target, CloneMap& map) const override;

private:
    [[nodiscard]] detail::ColliderShape MakeShape(Vector3 worldScale) const override;
    void Bake();

    MeshColliderSettings settings;
    std::shared_ptr<const void> baked; // the shared triangle data of the assigned mesh (detail::MeshShape)
};

} // namespace Engine

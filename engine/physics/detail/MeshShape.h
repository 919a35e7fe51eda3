#pragma once

#include <BulletCollision/CollisionShapes/btBvhTriangleMeshShape.h>
#include <BulletCollision/CollisionShapes/btTriangleIndexVertexArray.h>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/math/Vector3.h"

namespace Engine {
class Mesh;
}

namespace Engine::detail {

// The triangles of one mesh as mesh colliders read them, and the one Bullet triangle tree every mesh
// collider of that mesh shares (each wraps it in its own scaled shape). Immutable once made.
struct MeshShape {
    std::uint64_t meshRevision = 0; // Mesh::revision() of the mesh when this was made
    std::vector<Vector3> vertices;
    std::vector<int> indices;
    btTriangleIndexVertexArray triangles;
    std::unique_ptr<btBvhTriangleMeshShape> tree; // null when the mesh has no triangles

    MeshShape() = default;
    MeshShape(const MeshShape&) = delete;
    MeshShape& operator=(const MeshShape&) = delete;

    // The shared shape for the mesh as it is now: the cached one while the mesh still holds the same
    // vertices and indices, else a new one. Null for a mesh without vertices or with non-finite ones.
    [[nodiscard]] static std::shared_ptr<const MeshShape> Of(const Mesh& mesh);
};

} // namespace Engine::detail

/*
 * Builds a Bullet triangle tree for a mesh and shares it among callers while any of them still
 * holds it. MeshShape::Of looks in a cache keyed by mesh instance id and, on a miss, checks the
 * vertices, builds a shape and stores it. The cache holds weak references, so it never keeps a
 * shape alive by itself.
 */
#include "engine/physics/detail/MeshShape.h"

#include <cmath>
#include <unordered_map>

#include "engine/physics/detail/BulletMath.h"
#include "engine/render/Mesh.h"

namespace Engine::detail {

namespace {

struct Cache {
    std::unordered_map<int, std::weak_ptr<const MeshShape>> byMesh; // mesh instance id → shape
    std::size_t sizeAtLastPrune = 0;

    // Scans the whole map only after it has doubled and grown by 16 since the last sweep, which
    // keeps the cost per insertion small: the first sweep comes at 16 entries and, if 10 survive,
    // the next at 36.
    void PruneExpired() {
        if (byMesh.size() < 2 * sizeAtLastPrune + 16) {
            return;
        }
        std::erase_if(byMesh, [](const auto& entry) { return entry.second.expired(); });
        sizeAtLastPrune = byMesh.size();
    }
};

Cache& TheCache() {
    static Cache cache; // main thread only
    return cache;
}

std::shared_ptr<const MeshShape> Build(const Mesh& mesh, std::vector<int> indices) {
    auto shape = std::make_shared<MeshShape>();
    shape->meshRevision = mesh.revision();
    shape->vertices = mesh.vertices();
    shape->indices = std::move(indices);
    if (shape->indices.size() >= 3) {
        btIndexedMesh part;
        part.m_numTriangles = static_cast<int>(shape->indices.size() / 3);
        // Bullet keeps these raw pointers and copies nothing, so the shape's own vectors must not
        // be resized while the tree exists.
        part.m_triangleIndexBase = reinterpret_cast<const unsigned char*>(shape->indices.data());
        part.m_triangleIndexStride = 3 * static_cast<int>(sizeof(int));
        part.m_numVertices = static_cast<int>(shape->vertices.size());
        part.m_vertexBase = reinterpret_cast<const unsigned char*>(shape->vertices.data());
        part.m_vertexStride = static_cast<int>(sizeof(Vector3));
        part.m_indexType = PHY_INTEGER;
        part.m_vertexType = PHY_FLOAT;
        shape->triangles.addIndexedMesh(part, PHY_INTEGER);
        shape->tree = std::make_unique<btBvhTriangleMeshShape>(&shape->triangles, true, true);
    }
    return shape;
}

} // namespace

std::shared_ptr<const MeshShape> MeshShape::Of(const Mesh& mesh) {
    Cache& cache = TheCache();
    // Only a usable mesh is ever cached, so a shape made from this very revision needs no check.
    const auto cached = cache.byMesh.find(mesh.GetInstanceID());
    if (cached != cache.byMesh.end()) {
        // Another revision counts as a miss: the entry is replaced below, while holders of the
        // older shape keep theirs.
        if (auto existing = cached->second.lock(); existing && existing->meshRevision == mesh.revision()) {
            return existing;
        }
    }
    const std::vector<Vector3>& vertices = mesh.vertices();
    if (vertices.empty()) {
        return nullptr;
    }
    for (const Vector3 v : vertices) {
        if (!IsFinite(v)) {
            return nullptr; // a tree over non-finite bounds would be unusable
        }
    }
    auto built = Build(mesh, mesh.triangles());
    cache.byMesh[mesh.GetInstanceID()] = built;
    cache.PruneExpired();
    return built;
}

} // namespace Engine::detail

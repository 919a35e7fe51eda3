#include "engine/physics/detail/MeshShape.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <span>
#include <unordered_map>

#include "engine/physics/detail/BulletMath.h"
#include "engine/render/Mesh.h"

namespace Engine::detail {

namespace {

struct Cache {
    std::unordered_map<int, std::weak_ptr<const MeshShape>> byMesh; // mesh instance id → shape
    std::size_t sizeAtLastPrune = 0;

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

bool SameData(const MeshShape& shape, const Mesh& mesh) {
    const std::vector<Vector3>& vertices = mesh.vertices();
    const std::span<const std::uint32_t> indices = mesh.indexData();
    if (shape.vertices.size() != vertices.size() || shape.indices.size() != indices.size() ||
        !std::equal(indices.begin(), indices.end(), shape.indices.begin(),
                    [](std::uint32_t a, int b) { return static_cast<int>(a) == b; })) {
        return false;
    }
    for (std::size_t i = 0; i < vertices.size(); ++i) {
        const Vector3 a = shape.vertices[i];
        const Vector3 b = vertices[i];
        if (a.x != b.x || a.y != b.y || a.z != b.z) {
            return false;
        }
    }
    return true;
}

std::shared_ptr<const MeshShape> Build(const Mesh& mesh, std::vector<int> indices) {
    auto shape = std::make_shared<MeshShape>();
    shape->vertices = mesh.vertices();
    shape->indices = std::move(indices);
    if (shape->indices.size() >= 3) {
        btIndexedMesh part;
        part.m_numTriangles = static_cast<int>(shape->indices.size() / 3);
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
    const std::vector<Vector3>& vertices = mesh.vertices();
    if (vertices.empty()) {
        return nullptr;
    }
    for (const Vector3 v : vertices) {
        if (!IsFinite(v)) {
            return nullptr; // a tree over non-finite bounds would be unusable
        }
    }
    Cache& cache = TheCache();
    auto& slot = cache.byMesh[mesh.GetInstanceID()];
    if (auto existing = slot.lock(); existing && SameData(*existing, mesh)) {
        return existing;
    }
    auto built = Build(mesh, mesh.triangles());
    slot = built;
    cache.PruneExpired();
    return built;
}

} // namespace Engine::detail

/*
 * Builds UV spheres and merges them into one mesh whose normals point inwards. Build makes one
 * sphere for each centre that still exists, combines them, negates the normals and hands the
 * result to the target filter. The component keeps ownership of the combined mesh; the filter is
 * given a plain pointer to it.
 */
#include "Ostrane.Kavi7.Prototyping/MeshCombiner.h"

#include <cmath>
#include <string>

#include "engine/core/Exceptions.h"
#include "engine/math/Mathf.h"
#include "engine/math/Vector2.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/scene/Transform.h"

namespace Ostrane::Kavi7::Prototyping {

// Defined here, where Mesh is complete: the header only forward-declares it, and the unique_ptr
// member needs the full type to destroy it.
MeshCombiner::MeshCombiner() = default;
MeshCombiner::~MeshCombiner() = default;

std::unique_ptr<Engine::Mesh> MeshCombiner::BuildSphere(Engine::Vector3 centre, float radius, int n) {
    if (n < 1) {
        throw Engine::ArgumentOutOfRangeException("A sphere needs at least 1 segment, not " + std::to_string(n));
    }
    std::vector<Engine::Vector3> vertices;
    std::vector<Engine::Vector3> normals;
    std::vector<Engine::Vector2> uvs;
    // One more row and column than segments: column n lies on column 0 but has u = 1 instead of 0,
    // so the texture closes at the seam. With n = 8 that is 81 vertices.
    const auto count = static_cast<size_t>((n + 1) * (n + 1));
    vertices.reserve(count);
    normals.reserve(count);
    uvs.reserve(count);
    for (int i = 0; i <= n; ++i) {
        const float v = static_cast<float>(i) / static_cast<float>(n);
        for (int j = 0; j <= n; ++j) {
            const float u = static_cast<float>(j) / static_cast<float>(n);
            const float around = 2.0f * Engine::Mathf::PI * u;
            const float down = Engine::Mathf::PI * v;
            const Engine::Vector3 direction(std::sin(around) * std::sin(down), std::cos(down),
                                            std::cos(around) * std::sin(down));
            vertices.push_back(centre + direction * radius);
            normals.push_back(direction);
            uvs.emplace_back(u, v);
        }
    }
    std::vector<int> triangles;
    triangles.reserve(static_cast<size_t>(n * n * 6));
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < n; ++j) {
            // a lies in row i and b straight below it in row i + 1. With n = 8, i = 1 and j = 2, a
            // is 11 and b is 20, giving the triangles 11, 12, 20 and 20, 12, 21.
            const int a = j + (n + 1) * i;
            const int b = j + (n + 1) * (i + 1);
            triangles.insert(triangles.end(), {a, a + 1, b, b, a + 1, b + 1});
        }
    }
    auto mesh = std::make_unique<Engine::Mesh>("Sphere");
    mesh->SetVertices(vertices);
    mesh->SetNormals(normals);
    mesh->SetUVs(uvs);
    mesh->SetTriangles(triangles);
    return mesh;
}

void MeshCombiner::Build() {
    // Owns the single spheres until CombineMeshes has run, because the parts only point at them.
    std::vector<std::unique_ptr<Engine::Mesh>> spheres;
    std::vector<Engine::CombineInstance> parts;
    for (const auto& centre : centres) {
        if (const Engine::Transform* at = centre.get()) {
            spheres.push_back(BuildSphere(at->position(), radius, segments));
            // The vertices already include the centre's position, so the part gets no further
            // transform.
            parts.push_back(Engine::CombineInstance{spheres.back().get(), 0, Engine::Matrix4x4::identity});
        }
    }
    combined = std::make_unique<Engine::Mesh>("Combined spheres");
    combined->CombineMeshes(parts);
    // Seen from inside.
    std::vector<Engine::Vector3> normals = combined->normals();
    for (Engine::Vector3& normal : normals) {
        normal = -normal;
    }
    combined->SetNormals(normals);
    if (Engine::MeshFilter* filter = target.get()) {
        filter->SetSharedMesh(combined.get());
    }
}

} // namespace Ostrane::Kavi7::Prototyping

/*
 * Rebuilds a mesh so that no two triangle corners share a vertex, then colours the vertices by
 * corner. Prepare first fills new arrays from the old ones, one entry per triangle index, and
 * writes to the mesh only after the whole loop has succeeded. A quad of 4 vertices and 6 indices
 * ends up with 6 vertices and the indices 0 to 5.
 */
#include "Ostran.Core/meshes/MeshUtility.h"

#include <string>
#include <vector>

#include "engine/core/Exceptions.h"
#include "engine/math/Color32.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/scene/GameObject.h"

namespace Ostran::Core {

using Engine::Vector2;
using Engine::Vector3;

void MeshUtility::Prepare() {
    auto* filter = GetComponent<Engine::MeshFilter>();
    Engine::Mesh* mesh = filter != nullptr ? filter->sharedMesh() : nullptr;
    if (mesh == nullptr) {
        throw Engine::NullReferenceException("MeshUtility on '" + gameObject().name() + "' has no shared mesh");
    }
    std::vector<int> triangles = mesh->triangles();
    const std::vector<Vector3>& positions = mesh->vertices();
    const std::vector<Vector3>& normals = mesh->normals();
    const std::vector<Vector2>& uvs = mesh->uv();
    const std::size_t n = triangles.size();
    std::vector<Vector3> newPositions(n);
    std::vector<Vector3> newNormals(n);
    // A mesh without texture coordinates stays without them.
    std::vector<Vector2> newUvs(uvs.empty() ? 0 : n);
    for (std::size_t i = 0; i < n; ++i) {
        const auto index = static_cast<std::size_t>(triangles[i]);
        // A negative index turns into a huge value in the cast to size_t, so this check catches it
        // too.
        if (index >= normals.size() || index >= positions.size()) {
            throw Engine::IndexOutOfRangeException("MeshUtility: mesh '" + mesh->name() + "' has " +
                                                   std::to_string(normals.size()) + " normals for vertex " +
                                                   std::to_string(index));
        }
        newPositions[i] = positions[index];
        newNormals[i] = normals[index];
        if (!uvs.empty()) {
            newUvs[i] = uvs[index];
        }
        // The old index has been read above, so its slot can now take the new one.
        triangles[i] = static_cast<int>(i);
    }
    mesh->SetVertices(newPositions);
    mesh->SetNormals(newNormals);
    mesh->SetUVs(newUvs);
    mesh->SetTriangles(triangles);
    static constexpr Engine::Color32 Corners[3] = {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}};
    std::vector<Engine::Color> colors(n);
    for (std::size_t i = 0; i < n; ++i) {
        // Vertex i now belongs to index i alone, so i % 3 is its corner: vertex 4 is the second
        // corner of the second triangle, green.
        colors[i] = Corners[i % 3];
    }
    mesh->SetColors(colors);
}

Engine::Component* MeshUtility::CloneInto(Engine::GameObject& target, Engine::CloneMap&) const {
    // The component has no fields of its own, so a fresh one is a full copy and the map is not
    // needed.
    return target.AddComponent<MeshUtility>();
}

} // namespace Ostran::Core

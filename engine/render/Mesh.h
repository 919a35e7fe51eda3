#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "engine/core/Object.h"
#include "engine/math/Bounds.h"
#include "engine/math/Color.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace Engine {

class Mesh;

// A range of the index list drawn with one material.
struct SubMeshDescriptor {
    int indexStart = 0;
    int indexCount = 0;
};

struct CombineInstance {
    const Mesh* mesh = nullptr;
    int subMeshIndex = 0;
    Matrix4x4 transform = Matrix4x4::identity;
};

// Triangle geometry: per-vertex positions, normals, uvs and colours, and one index list split into
// sub-meshes. A triangle's front is the side from which its corners run clockwise (so that
// Cross(b - a, c - a) points out of the front). Changes reach the GPU at the next draw.
class Mesh final : public Object {
public:
    explicit Mesh(std::string name = "Mesh");
    ~Mesh() override;

    [[nodiscard]] int vertexCount() const { return static_cast<int>(positions.size()); }
    [[nodiscard]] const std::vector<Vector3>& vertices() const { return positions; }
    void SetVertices(std::span<const Vector3> values);
    // Normals, uvs and colours are used when they hold one entry per vertex and ignored otherwise.
    [[nodiscard]] const std::vector<Vector3>& normals() const { return normalList; }
    void SetNormals(std::span<const Vector3> values);
    [[nodiscard]] const std::vector<Vector2>& uv() const { return uvList; }
    void SetUVs(std::span<const Vector2> values);
    [[nodiscard]] const std::vector<Color>& colors() const { return colorList; }
    void SetColors(std::span<const Color> values);

    // Every sub-mesh's indices, in sub-mesh order.
    [[nodiscard]] std::vector<int> triangles() const;
    // Replaces all indices with one sub-mesh. Throws ArgumentException when the count is not a multiple
    // of 3 or an index is outside the vertices; the mesh is then unchanged.
    void SetTriangles(std::span<const int> indices);
    // Replaces one sub-mesh's indices (the sub-mesh must exist, see SetSubMeshCount).
    void SetTriangles(std::span<const int> indices, int subMesh, bool calculateBounds = true);
    [[nodiscard]] std::vector<int> GetTriangles(int subMesh) const;
    [[nodiscard]] int subMeshCount() const { return static_cast<int>(subMeshes.size()); }
    // Adds empty sub-meshes or drops trailing ones with their indices.
    void SetSubMeshCount(int count);
    [[nodiscard]] SubMeshDescriptor GetSubMesh(int index) const;

    [[nodiscard]] const Bounds& bounds() const { return localBounds; }
    void SetBounds(const Bounds& value) { localBounds = value; }
    void RecalculateBounds();
    // Area-weighted normals of the triangles around each vertex (vertices are not merged by position).
    void RecalculateNormals();
    void Clear();

    // Appends the instances' geometry (transformed by their matrices when useMatrices). With
    // mergeSubMeshes everything becomes one sub-mesh, otherwise each instance adds one. Throws
    // ArgumentException for a null mesh or a sub-mesh index it does not have.
    void CombineMeshes(std::span<const CombineInstance> instances, bool mergeSubMeshes = true, bool useMatrices = true);

    // A number that changes with every edit of the mesh: the same number on the same mesh means the same
    // vertices, indices and attributes, so whoever derived something from them need not compare them.
    [[nodiscard]] std::uint64_t revision() const { return edits; }

    // The GPU mesh on the current device, uploaded when the mesh changed; 0 without a device.
    [[nodiscard]] uint32_t GpuMesh() const;

private:
    void CheckIndices(std::span<const int> indices) const;
    void MarkChanged() {
        gpuDirty = true;
        ++edits;
    }

    std::vector<Vector3> positions;
    std::vector<Vector3> normalList;
    std::vector<Vector2> uvList;
    std::vector<Color> colorList;
    std::vector<uint32_t> indices;
    std::vector<SubMeshDescriptor> subMeshes;
    Bounds localBounds;
    mutable uint32_t gpu = 0;
    mutable uint64_t deviceGeneration = 0;
    mutable bool gpuDirty = true;
    std::uint64_t edits = 0;
};

} // namespace Engine

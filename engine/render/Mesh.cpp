/*
 * Edits a mesh's vertex streams and its single index list, which the sub-meshes divide into ranges
 * that follow each other without gaps. Edits to vertices or indices end in MarkChanged, which
 * raises the revision and leaves the upload to the next GpuMesh call. Vertices go in before
 * triangles, since indices are checked against the vertex count of that moment.
 */
#include "engine/render/Mesh.h"

#include <string>

#include "engine/core/Exceptions.h"
#include "engine/render/RenderDevice.h"

namespace Engine {

Mesh::Mesh(std::string name) : Object(std::move(name)) {}

// The handle belongs to the device generation that created it; on a later device the same number
// could name another mesh, so nothing is destroyed then.
Mesh::~Mesh() {
    MarkDestroyed();
    RenderDevice* device = RenderDevice::current();
    if (gpu != 0 && device != nullptr && device->generation() == deviceGeneration) {
        device->DestroyMesh(gpu);
    }
}

// Bounds stay as they were until RecalculateBounds or a SetTriangles call that computes them.
void Mesh::SetVertices(std::span<const Vector3> values) {
    positions.assign(values.begin(), values.end());
    MarkChanged();
}

void Mesh::SetNormals(std::span<const Vector3> values) {
    normalList.assign(values.begin(), values.end());
    MarkChanged();
}

void Mesh::SetUVs(std::span<const Vector2> values) {
    uvList.assign(values.begin(), values.end());
    MarkChanged();
}

void Mesh::SetColors(std::span<const Color> values) {
    colorList.assign(values.begin(), values.end());
    MarkChanged();
}

std::vector<int> Mesh::triangles() const {
    return {indices.begin(), indices.end()};
}

// With 4 vertices, indices 0 to 3 pass and 4 throws; an empty list passes. Callers run this before
// touching any member, so a throw leaves the mesh as it was.
void Mesh::CheckIndices(std::span<const int> list) const {
    if (list.size() % 3 != 0) {
        throw ArgumentException("Mesh '" + name() + "': " + std::to_string(list.size()) +
                                " indices are not whole triangles (need a multiple of 3)");
    }
    for (const int index : list) {
        if (index < 0 || index >= vertexCount()) {
            throw ArgumentException("Mesh '" + name() + "': index " + std::to_string(index) + " is outside the " +
                                    std::to_string(vertexCount()) + " vertices; set the vertices first");
        }
    }
}

void Mesh::SetTriangles(std::span<const int> list) {
    CheckIndices(list);
    indices.assign(list.begin(), list.end());
    subMeshes = {{0, static_cast<int>(list.size())}};
    RecalculateBounds();
    MarkChanged();
}

void Mesh::SetTriangles(std::span<const int> list, int subMesh, bool calculateBounds) {
    if (subMesh < 0 || subMesh >= subMeshCount()) {
        throw IndexOutOfRangeException("Mesh '" + name() + "': sub-mesh " + std::to_string(subMesh) +
                                       " does not exist (" + std::to_string(subMeshCount()) +
                                       " sub-meshes; call SetSubMeshCount first)");
    }
    CheckIndices(list);
    SubMeshDescriptor& target = subMeshes[static_cast<size_t>(subMesh)];
    // With ranges {0, 6} and {6, 3}, giving sub-mesh 0 three indices erases 6, inserts 3 and makes
    // delta -3, so the loop below moves the second range to {3, 3}.
    const auto begin = indices.begin() + target.indexStart;
    indices.erase(begin, begin + target.indexCount);
    indices.insert(indices.begin() + target.indexStart, list.begin(), list.end());
    const int delta = static_cast<int>(list.size()) - target.indexCount;
    target.indexCount = static_cast<int>(list.size());
    for (size_t i = static_cast<size_t>(subMesh) + 1; i < subMeshes.size(); ++i) {
        subMeshes[i].indexStart += delta;
    }
    if (calculateBounds) {
        RecalculateBounds();
    }
    MarkChanged();
}

std::vector<int> Mesh::GetTriangles(int subMesh) const {
    const SubMeshDescriptor d = GetSubMesh(subMesh);
    return {indices.begin() + d.indexStart, indices.begin() + d.indexStart + d.indexCount};
}

void Mesh::SetSubMeshCount(int count) {
    if (count < 0) {
        throw ArgumentOutOfRangeException("Mesh::SetSubMeshCount: " + std::to_string(count) + " is negative");
    }
    // Ranges are cut from the end only, so the starts of the remaining ones stay valid.
    while (subMeshCount() > count) {
        indices.resize(static_cast<size_t>(subMeshes.back().indexStart));
        subMeshes.pop_back();
    }
    while (subMeshCount() < count) {
        subMeshes.push_back({static_cast<int>(indices.size()), 0});
    }
    MarkChanged();
}

SubMeshDescriptor Mesh::GetSubMesh(int index) const {
    if (index < 0 || index >= subMeshCount()) {
        throw IndexOutOfRangeException("Mesh '" + name() + "': sub-mesh " + std::to_string(index) +
                                       " does not exist (" + std::to_string(subMeshCount()) + " sub-meshes)");
    }
    return subMeshes[static_cast<size_t>(index)];
}

void Mesh::RecalculateBounds() {
    if (positions.empty()) {
        localBounds = {};
        return;
    }
    // Starts at a real vertex so that the box does not take in the origin by accident; vertices
    // that no triangle uses count too.
    Bounds b(positions.front(), Vector3::zero);
    for (const Vector3& p : positions) {
        b.Encapsulate(p);
    }
    localBounds = b;
}

void Mesh::RecalculateNormals() {
    std::vector<Vector3> sums(positions.size(), Vector3::zero);
    for (size_t i = 0; i + 2 < indices.size(); i += 3) {
        const uint32_t a = indices[i];
        const uint32_t b = indices[i + 1];
        const uint32_t c = indices[i + 2];
        // The cross product's length is twice the area: larger triangles weigh more.
        const Vector3 n = Vector3::Cross(positions[b] - positions[a], positions[c] - positions[a]);
        sums[a] += n;
        sums[b] += n;
        sums[c] += n;
    }
    // Scaling to unit length waits until all triangles are summed, otherwise the area weights
    // would be lost.
    for (Vector3& n : sums) {
        n = n.normalized();
    }
    normalList = std::move(sums);
    MarkChanged();
}

// Leaves no sub-mesh at all, so SetSubMeshCount has to run before a single sub-mesh can be filled.
// The GPU handle survives and is reused by the next upload on the same device.
void Mesh::Clear() {
    positions.clear();
    normalList.clear();
    uvList.clear();
    colorList.clear();
    indices.clear();
    subMeshes.clear();
    localBounds = {};
    MarkChanged();
}

} // namespace Engine

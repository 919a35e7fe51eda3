/*
 * Replaces a mesh's contents with the geometry of several others. The instances are checked first,
 * then the optional streams that every part can supply are chosen, and only then is the mesh
 * cleared and filled part by part, with indices shifted to the new vertex positions.
 */
#include <string>

#include "engine/core/Exceptions.h"
#include "engine/render/Mesh.h"

namespace Engine {

namespace {

// Normalising again undoes the length change that a scale in the matrix brings.
Vector3 TransformNormal(const Matrix4x4& normalMatrix, Vector3 n) {
    return normalMatrix.MultiplyVector(n).normalized();
}

} // namespace

void Mesh::CombineMeshes(std::span<const CombineInstance> instances, bool mergeSubMeshes, bool useMatrices) {
    for (const CombineInstance& instance : instances) {
        if (instance.mesh == nullptr) {
            throw ArgumentException("Mesh::CombineMeshes: an instance has no mesh");
        }
        // The Clear below would empty the source before it is read.
        if (instance.mesh == this) {
            throw ArgumentException("Mesh::CombineMeshes: '" + name() + "' cannot combine into itself");
        }
        (void)instance.mesh->GetSubMesh(instance.subMeshIndex); // throws for a missing sub-mesh
    }
    // Streams stay aligned with the vertices only if every part has them.
    bool withNormals = true;
    bool withUvs = true;
    bool withColors = true;
    for (const CombineInstance& instance : instances) {
        withNormals = withNormals && static_cast<int>(instance.mesh->normals().size()) == instance.mesh->vertexCount();
        withUvs = withUvs && static_cast<int>(instance.mesh->uv().size()) == instance.mesh->vertexCount();
        withColors = withColors && static_cast<int>(instance.mesh->colors().size()) == instance.mesh->vertexCount();
    }
    Clear();
    if (mergeSubMeshes) {
        subMeshes.push_back({0, 0});
    }
    for (const CombineInstance& instance : instances) {
        const Mesh& part = *instance.mesh;
        // A part's indices count from its own first vertex: after a part of 4 vertices, base is 4
        // and the next part's index 2 becomes 6.
        const auto base = static_cast<uint32_t>(positions.size());
        // The inverse transpose keeps normals perpendicular to their surface under uneven scale,
        // where the plain matrix would tilt them.
        const Matrix4x4 normalMatrix = instance.transform.inverse().transpose();
        for (int v = 0; v < part.vertexCount(); ++v) {
            const Vector3 p = part.positions[static_cast<size_t>(v)];
            positions.push_back(useMatrices ? instance.transform.MultiplyPoint3x4(p) : p);
            if (withNormals) {
                const Vector3 n = part.normalList[static_cast<size_t>(v)];
                normalList.push_back(useMatrices ? TransformNormal(normalMatrix, n) : n);
            }
            if (withUvs) {
                uvList.push_back(part.uvList[static_cast<size_t>(v)]);
            }
            if (withColors) {
                colorList.push_back(part.colorList[static_cast<size_t>(v)]);
            }
        }
        // All vertices of the part were copied, but only the chosen sub-mesh's indices follow, so
        // a mesh listed once per sub-mesh has its vertices repeated.
        const SubMeshDescriptor range = part.GetSubMesh(instance.subMeshIndex);
        if (!mergeSubMeshes) {
            subMeshes.push_back({static_cast<int>(indices.size()), 0});
        }
        for (int i = range.indexStart; i < range.indexStart + range.indexCount; ++i) {
            indices.push_back(base + part.indices[static_cast<size_t>(i)]);
        }
        subMeshes.back().indexCount += range.indexCount;
    }
    RecalculateBounds();
    MarkChanged();
}

} // namespace Engine

/*
 * Uploads a mesh to the current render device on demand and returns its handle. An unchanged mesh
 * on the same device generation returns early; otherwise the indices are checked, the streams are
 * viewed as floats and the GPU mesh is created or updated.
 */
#include "engine/core/Debug.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderDevice.h"

namespace Engine {

namespace {

// The math types are plain structs of floats, so their arrays are float arrays.
static_assert(sizeof(Vector3) == 3 * sizeof(float) && sizeof(Vector2) == 2 * sizeof(float) &&
              sizeof(Color) == 4 * sizeof(float));

// N is the number of floats in a T. A stream whose length differs from the vertex count becomes an
// empty span; a filled span points into the vector and copies nothing.
template <class T, size_t N>
std::span<const float> Stream(const std::vector<T>& values, size_t vertexCount) {
    if (values.size() != vertexCount) {
        return {};
    }
    return {reinterpret_cast<const float*>(values.data()), values.size() * N};
}

} // namespace

uint32_t Mesh::GpuMesh() const {
    RenderDevice* device = RenderDevice::current();
    if (device == nullptr) {
        return 0;
    }
    if (device->generation() != deviceGeneration) {
        gpu = 0; // the previous device freed it
        deviceGeneration = device->generation();
        gpuDirty = true;
    }
    if (!gpuDirty && gpu != 0) {
        return gpu;
    }
    // SetVertices may have shortened the vertices after the indices were checked.
    for (const uint32_t index : indices) {
        if (index >= positions.size()) {
            Debug::LogError("Mesh '" + name() + "': an index is outside the vertices; the mesh is not drawn", this);
            gpuDirty = false;
            return gpu;
        }
    }
    const size_t count = positions.size();
    const GpuMeshData data{Stream<Vector3, 3>(positions, count), Stream<Vector3, 3>(normalList, count),
                           Stream<Vector2, 2>(uvList, count), Stream<Color, 4>(colorList, count), indices};
    if (gpu == 0) {
        gpu = device->CreateMesh(data);
    } else {
        device->UpdateMesh(gpu, data);
    }
    gpuDirty = false;
    return gpu;
}

} // namespace Engine

#pragma once

#include <cstdint>
#include <vector>

#include "engine/math/Bounds.h"
#include "engine/math/Matrix4x4.h"
#include "engine/render/RenderDevice.h"
#include "engine/render/RenderView.h"

namespace Engine {

class Material;
class MaterialPropertyBlock;
class Mesh;
struct ShaderVariant;

// Two cache lines: sorting and culling read only the first (everything but the matrix), drawing both.
struct alignas(64) DrawItem {
    const Mesh* mesh = nullptr;
    Material* material = nullptr;
    const MaterialPropertyBlock* block = nullptr; // null or empty: the item may be instanced
    int subMesh = 0;
    Bounds worldBounds; // for culling; an empty size disables culling for the item
    Matrix4x4 localToWorld = Matrix4x4::identity;
};

struct DrawListStats {
    int submitted = 0;
    int culled = 0;
    int drawCalls = 0;
};

// The draws of one camera: filled each frame, then sorted (opaque front-to-state, transparent
// back-to-front from queue 2500 up), culled against the view and sent as instanced draws of equal mesh
// and material. The vectors keep their capacity, so a steady scene allocates nothing per frame.
class DrawList {
public:
    void Clear();
    void Add(const DrawItem& item) { items.push_back(item); }
    // The same as Add of an item with these fields, written straight into the list.
    void Add(const Mesh* mesh, int subMesh, Material* material, const Matrix4x4& localToWorld,
             const Bounds& worldBounds, const MaterialPropertyBlock* block) {
        items.push_back(DrawItem{mesh, material, block, subMesh, worldBounds, localToWorld});
    }
    // Appends a default item for the caller to fill in place, sparing a frame's worth of items a trip
    // through a copy; the reference is valid until the next Add, Append or Clear.
    DrawItem& Append() { return items.emplace_back(); }
    [[nodiscard]] int size() const { return static_cast<int>(items.size()); }

    // Clears the view's target as asked and draws everything on the current device.
    void Execute(const RenderView& view, const LightingState& lighting);
    [[nodiscard]] const DrawListStats& stats() const { return lastStats; }

private:
    struct Key {
        uint64_t primary; // queue, then shader/material/mesh identity or distance
        uint64_t secondary;
        uint32_t index;
    };
    void BuildKeys(const RenderView& view);
    void DrawSkybox(RenderDevice& device, const RenderView& view, const LightingState& lighting);
    bool Bind(RenderDevice& device, const DrawItem& item, const RenderView& view, const LightingState& lighting);
    void Flush(RenderDevice& device, const DrawItem& item);

    std::vector<DrawItem> items;
    std::vector<Key> keys;
    std::vector<GpuInstance> instances;
    const ShaderVariant* boundVariant = nullptr;
    const Material* boundMaterial = nullptr;
    bool boundBlock = false;
    DrawListStats lastStats;
};

} // namespace Engine

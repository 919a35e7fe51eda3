#include "engine/ui/detail/CanvasBatcher.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "engine/render/RenderDevice.h"
#include "engine/render/Shader.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/detail/CanvasTree.h"

namespace Engine::detail {

namespace {

bool SameMatrix(const Matrix4x4& a, const Matrix4x4& b) {
    return std::memcmp(&a, &b, sizeof(Matrix4x4)) == 0;
}

} // namespace

CanvasBatcher::~CanvasBatcher() {
    ReleaseMesh();
}

void CanvasBatcher::Collect(const Canvas& canvas, const CanvasTree& tree) {
    cursor = 0;
    const std::vector<CanvasNode>& nodes = tree.nodes();
    alphas.resize(nodes.size());
    const Transform* above = canvas.transform().parent();
    const float start = above != nullptr ? CanvasGroup::AlphaAt(above->gameObject()) : 1.0f;
    std::size_t i = 0;
    while (i < nodes.size()) {
        const CanvasNode& node = nodes[i];
        const bool nestedOnItsOwn =
            i > 0 && node.canvas != nullptr && node.canvas->enabled() && node.canvas->overrideSorting();
        if (!node.object->activeSelf() || nestedOnItsOwn) {
            i = node.end;
            continue;
        }
        float alpha = node.parent >= 0 ? alphas[static_cast<std::size_t>(node.parent)] : start;
        for (const CanvasGroup* group : tree.GroupsOf(node)) {
            alpha = group->ignoreParentGroups() ? group->alpha() : alpha * group->alpha();
        }
        alphas[i] = alpha;
        for (Graphic* graphic : tree.GraphicsOf(node)) {
            if (graphic->enabled()) {
                Record(*graphic, tree.RectOf(i), alpha);
            }
        }
        ++i;
    }
    if (cursor != entries.size()) {
        entries.resize(cursor);
        changed = true;
    }
    if (changed) {
        Rebuild();
        changed = false;
    }
}

void CanvasBatcher::Record(Graphic& graphic, const Rect& rect, float alpha) {
    Color tint = graphic.rendererColor();
    tint.a *= alpha;
    static_cast<void>(graphic.mesh(rect));
    const uint64_t meshVersion = graphic.meshVersion();
    const Matrix4x4& toWorld = graphic.transform().localToWorldMatrix();
    if (cursor == entries.size()) {
        entries.emplace_back();
        changed = true;
    }
    Entry& entry = entries[cursor++];
    entry.graphic = &graphic;
    if (entry.graphicId != graphic.GetInstanceID() || entry.meshVersion != meshVersion ||
        entry.materialVersion != graphic.materialVersion() || entry.tint != tint ||
        !SameMatrix(entry.toWorld, toWorld)) {
        entry.graphicId = graphic.GetInstanceID();
        entry.meshVersion = meshVersion;
        entry.materialVersion = graphic.materialVersion();
        entry.tint = tint;
        entry.toWorld = toWorld;
        changed = true;
    }
}

void CanvasBatcher::Rebuild() {
    GatherDrawables();
    AssignDepths();
    // Drawing order: by depth, then grouped by shader and texture, then as in the hierarchy.
    std::stable_sort(drawables.begin(), drawables.end(), [](const Drawable& a, const Drawable& b) {
        return a.depth != b.depth ? a.depth < b.depth : a.key < b.key;
    });
    positions.clear();
    uvs.clear();
    colors.clear();
    indices.clear();
    batches.clear();
    for (const Drawable& drawable : drawables) {
        AppendGraphic(drawable);
    }
    ++rebuildCount;
    uploadPending = true;
}

void CanvasBatcher::GatherDrawables() {
    drawables.clear();
    keys.clear();
    for (std::size_t e = 0; e < entries.size(); ++e) {
        const Entry& entry = entries[e];
        Graphic& graphic = *entry.graphic;
        const VertexHelper& mesh = graphic.mesh();
        if (mesh.currentIndexCount() == 0 || entry.tint.a <= 0.0f) {
            continue;
        }
        Drawable d;
        d.entry = e;
        d.shader = graphic.shader();
        d.texture = graphic.mainTexture();
        const auto found = std::find(keys.begin(), keys.end(), std::make_pair(d.shader, d.texture));
        d.key = static_cast<int>(found - keys.begin());
        if (found == keys.end()) {
            keys.emplace_back(d.shader, d.texture);
        }
        d.min = {std::numeric_limits<float>::max(), std::numeric_limits<float>::max()};
        d.max = {-std::numeric_limits<float>::max(), -std::numeric_limits<float>::max()};
        for (const UIVertex& vertex : mesh.vertices()) {
            const Vector3 world = entry.toWorld.MultiplyPoint3x4(vertex.position);
            d.min = Vector2::Min(d.min, {world.x, world.y});
            d.max = Vector2::Max(d.max, {world.x, world.y});
        }
        drawables.push_back(d);
    }
}

// A graphic sits one level above every earlier graphic of another batch that it overlaps, and level
// with earlier ones of its own batch, so batches can only merge where nothing is drawn between them.
void CanvasBatcher::AssignDepths() {
    for (std::size_t i = 0; i < drawables.size(); ++i) {
        Drawable& d = drawables[i];
        int depth = 0;
        for (std::size_t j = 0; j < i; ++j) {
            const Drawable& earlier = drawables[j];
            const bool overlaps = d.min.x < earlier.max.x && earlier.min.x < d.max.x && d.min.y < earlier.max.y &&
                                  earlier.min.y < d.max.y;
            if (overlaps) {
                depth = std::max(depth, earlier.key == d.key ? earlier.depth : earlier.depth + 1);
            }
        }
        d.depth = depth;
    }
}

void CanvasBatcher::AppendGraphic(const Drawable& drawable) {
    const Entry& entry = entries[drawable.entry];
    const VertexHelper& mesh = entry.graphic->mesh();
    if (batches.empty() || batches.back().shader != drawable.shader ||
        batches.back().texture.get() != drawable.texture) {
        batches.push_back({drawable.shader, Ref<Object>(drawable.texture), static_cast<uint32_t>(indices.size()), 0});
    }
    const auto base = static_cast<uint32_t>(positions.size() / 3);
    for (const UIVertex& vertex : mesh.vertices()) {
        const Vector3 world = entry.toWorld.MultiplyPoint3x4(vertex.position);
        positions.insert(positions.end(), {world.x, world.y, world.z});
        uvs.insert(uvs.end(), {vertex.uv0.x, vertex.uv0.y});
        const Color c = vertex.color;
        colors.insert(colors.end(), {c.r * entry.tint.r, c.g * entry.tint.g, c.b * entry.tint.b, c.a * entry.tint.a});
    }
    for (const uint32_t index : mesh.indices()) {
        indices.push_back(base + index);
    }
    batches.back().indexCount += static_cast<uint32_t>(mesh.indices().size());
}

int CanvasBatcher::Draw(RenderDevice& device, int width, int height) {
    if (indices.empty()) {
        return 0;
    }
    if (gpuMesh != 0 && gpuGeneration != device.generation()) {
        gpuMesh = 0; // that device is gone and took its meshes with it
        uploadPending = true;
    }
    const GpuMeshData data{positions, {}, uvs, colors, indices};
    if (gpuMesh == 0) {
        gpuMesh = device.CreateMesh(data);
        gpuGeneration = device.generation();
    } else if (uploadPending) {
        device.UpdateMesh(gpuMesh, data);
    }
    uploadPending = false;
    const Matrix4x4 projection =
        Matrix4x4::Ortho(0.0f, static_cast<float>(width), 0.0f, static_cast<float>(height), -10000.0f, 10000.0f);
    static constexpr GpuInstance Identity{{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}, {1, 1, 1, 1}};
    int draws = 0;
    for (const Batch& batch : batches) {
        const ShaderVariant* variant = batch.shader != nullptr ? batch.shader->Variant(0) : nullptr;
        if (variant == nullptr) {
            continue;
        }
        device.UseProgram(variant->program);
        device.SetState(batch.shader->state());
        if (variant->builtins.viewProjection >= 0) {
            device.SetUniformMatrices(variant->builtins.viewProjection, 1, &projection.m00);
        }
        for (const int unit : variant->textureUnits) {
            if (unit >= 0) {
                const uint32_t texture = TextureCache::Resolve(batch.texture.get());
                device.BindTexture(unit, texture != 0 ? texture : TextureCache::Fallback(DefaultTexture::White));
                break;
            }
        }
        device.DrawMesh(gpuMesh, batch.firstIndex, batch.indexCount, std::span(&Identity, 1));
        ++draws;
    }
    return draws;
}

void CanvasBatcher::ReleaseMesh() {
    if (gpuMesh == 0) {
        return;
    }
    if (RenderDevice* device = RenderDevice::current(); device != nullptr && device->generation() == gpuGeneration) {
        device->DestroyMesh(gpuMesh);
    }
    gpuMesh = 0;
}

} // namespace Engine::detail

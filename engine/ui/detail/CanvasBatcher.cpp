#include "engine/ui/detail/CanvasBatcher.h"

#include <cstring>

#include "engine/render/RenderDevice.h"
#include "engine/render/Shader.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"

namespace Engine::detail {

namespace {

bool SameMatrix(const Matrix4x4& a, const Matrix4x4& b) {
    return std::memcmp(&a, &b, sizeof(Matrix4x4)) == 0;
}

} // namespace

CanvasBatcher::~CanvasBatcher() {
    ReleaseMesh();
}

void CanvasBatcher::Collect(Canvas& canvas) {
    cursor = 0;
    const Transform* parent = canvas.transform().parent();
    start = &canvas.transform();
    Visit(canvas.transform(), parent != nullptr ? CanvasGroup::AlphaAt(parent->gameObject()) : 1.0f);
    if (cursor != entries.size()) {
        entries.resize(cursor);
        changed = true;
    }
    if (changed) {
        Rebuild();
        changed = false;
    }
}

void CanvasBatcher::Visit(const Transform& node, float alpha) {
    const GameObject& object = node.gameObject();
    if (!object.activeSelf()) {
        return;
    }
    const std::size_t count = object.componentCount();
    for (std::size_t i = 0; i < count; ++i) {
        Component& component = object.GetComponentAtIndex(i);
        if (const auto* group = dynamic_cast<const CanvasGroup*>(&component)) {
            alpha = group->ignoreParentGroups() ? group->alpha() : alpha * group->alpha();
        } else if (const auto* nested = dynamic_cast<const Canvas*>(&component);
                   nested != nullptr && &node != start && nested->enabled() && nested->overrideSorting()) {
            return; // a canvas below that sorts itself draws on its own
        }
    }
    for (std::size_t i = 0; i < count; ++i) {
        if (auto* graphic = dynamic_cast<Graphic*>(&object.GetComponentAtIndex(i)); graphic && graphic->enabled()) {
            Record(*graphic, alpha);
        }
    }
    const std::size_t children = node.childCount();
    for (std::size_t i = 0; i < children; ++i) {
        Visit(node.GetChild(i), alpha);
    }
}

void CanvasBatcher::Record(Graphic& graphic, float alpha) {
    Color tint = graphic.rendererColor();
    tint.a *= alpha;
    const uint64_t meshVersion = (static_cast<void>(graphic.mesh()), graphic.meshVersion());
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
    positions.clear();
    uvs.clear();
    colors.clear();
    indices.clear();
    batches.clear();
    for (const Entry& entry : entries) {
        AppendGraphic(entry);
    }
    ++rebuildCount;
    uploadPending = true;
}

void CanvasBatcher::AppendGraphic(const Entry& entry) {
    Graphic& graphic = *entry.graphic;
    const VertexHelper& mesh = graphic.mesh();
    if (mesh.currentIndexCount() == 0 || entry.tint.a <= 0.0f) {
        return;
    }
    Shader* shader = graphic.shader();
    Object* texture = graphic.mainTexture();
    if (batches.empty() || batches.back().shader != shader || batches.back().texture.get() != texture) {
        batches.push_back({shader, Ref<Object>(texture), static_cast<uint32_t>(indices.size()), 0});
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
        for (std::size_t i = 0; i < variant->textureUnits.size(); ++i) {
            if (variant->textureUnits[i] >= 0) {
                const uint32_t texture = TextureCache::Resolve(batch.texture.get());
                device.BindTexture(variant->textureUnits[i],
                                   texture != 0 ? texture : TextureCache::Fallback(DefaultTexture::White));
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

/*
 * Turns one canvas's tree into a single world-space mesh split into batches, and draws it. Collect
 * walks the tree and Record compares each graphic with the entry at the same position from the
 * previous pass. Only a difference leads to Rebuild, which filters the graphics, gives them
 * depths, sorts them and appends their vertices. Draw then uploads the arrays if they changed and
 * issues one call per drawable batch. Entries hold raw pointers that each Collect refreshes, so
 * Rebuild belongs at the end of that pass.
 */
#include "engine/ui/detail/CanvasBatcher.h"

#include <algorithm>
#include <cmath>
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
#include "engine/ui/RectMask2D.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/detail/CanvasTree.h"

namespace Engine::detail {

namespace {

bool SameMatrix(const Matrix4x4& a, const Matrix4x4& b) {
    // Compares bytes, so 0 and -0 count as different; that costs a needless rebuild but misses no
    // change.
    return std::memcmp(&a, &b, sizeof(Matrix4x4)) == 0;
}

// The box is axis-aligned, so a rotated mask clips to its bounds: a 100 by 100 square turned 45
// degrees gives about 141 by 141.
Rect WorldBounds(const RectTransform& rect) {
    const auto corners = rect.GetWorldCorners();
    Vector2 low{corners[0].x, corners[0].y};
    Vector2 high = low;
    for (const Vector3& c : corners) {
        low = Vector2::Min(low, {c.x, c.y});
        high = Vector2::Max(high, {c.x, c.y});
    }
    return Rect::MinMaxRect(low.x, low.y, high.x, high.y);
}

Rect Intersection(const Rect& a, const Rect& b) {
    const float xMin = std::max(a.xMin(), b.xMin());
    const float yMin = std::max(a.yMin(), b.yMin());
    // Rectangles that do not meet give zero size, not a negative one: 0 to 10 with 20 to 30 gives
    // 20 to 20. AppendCut relies on this, since std::clamp needs its low bound not above its high
    // one.
    const float xMax = std::max(xMin, std::min(a.xMax(), b.xMax()));
    const float yMax = std::max(yMin, std::min(a.yMax(), b.yMax()));
    return Rect::MinMaxRect(xMin, yMin, xMax, yMax);
}

} // namespace

CanvasBatcher::~CanvasBatcher() {
    ReleaseMesh();
}

void CanvasBatcher::Collect(const Canvas& canvas, const CanvasTree& tree) {
    cursor = 0;
    const std::vector<CanvasNode>& nodes = tree.nodes();
    alphas.resize(nodes.size());
    clips.resize(nodes.size());
    hasClip.resize(nodes.size());
    const Transform* above = canvas.transform().parent();
    // A nested canvas still fades with the groups above it, which lie outside its own tree.
    const float start = above != nullptr ? CanvasGroup::AlphaAt(above->gameObject()) : 1.0f;
    std::size_t i = 0;
    while (i < nodes.size()) {
        const CanvasNode& node = nodes[i];
        // Node 0 is the canvas being collected. Without the i > 0 test, a canvas that overrides
        // sorting would skip itself.
        const bool nestedOnItsOwn =
            i > 0 && node.canvas != nullptr && node.canvas->enabled() && node.canvas->overrideSorting();
        if (!node.object->activeSelf() || nestedOnItsOwn) {
            // Jumps past the whole subtree. The skipped nodes' alphas and clips keep old values,
            // which is harmless because their children are skipped as well.
            i = node.end;
            continue;
        }
        // Parents come before their children in the node array, so the parent's result is ready.
        float alpha = node.parent >= 0 ? alphas[static_cast<std::size_t>(node.parent)] : start;
        for (const CanvasGroup* group : tree.GroupsOf(node)) {
            // Under a parent alpha of 0.5, a group of 0.5 gives 0.25, or 0.5 if it ignores parent
            // groups.
            alpha = group->ignoreParentGroups() ? group->alpha() : alpha * group->alpha();
        }
        alphas[i] = alpha;
        // Wraps to a huge index when there is no parent, so it is used only behind the node.parent
        // >= 0 test or hasClip.
        const auto parent = static_cast<std::size_t>(node.parent);
        hasClip[i] = node.parent >= 0 && hasClip[parent];
        if (hasClip[i]) {
            clips[i] = clips[parent];
        }
        // The mask clips the node's own graphics as well as its descendants, and nested masks
        // narrow each other.
        if (node.mask != nullptr && node.mask->enabled() && node.rect != nullptr) {
            const Rect own = WorldBounds(*node.rect);
            clips[i] = hasClip[i] ? Intersection(clips[i], own) : own;
            hasClip[i] = 1;
        }
        for (Graphic* graphic : tree.GraphicsOf(node)) {
            if (graphic->enabled()) {
                Record(*graphic, tree.RectOf(i), alpha, hasClip[i] ? &clips[i] : nullptr);
            }
        }
        ++i;
    }
    // Fewer graphics than last time: the leftover tail is dropped. Record cannot notice this, as
    // it sees only graphics that are present.
    if (cursor != entries.size()) {
        entries.resize(cursor);
        changed = true;
    }
    if (changed) {
        Rebuild();
        changed = false;
    }
}

void CanvasBatcher::Record(Graphic& graphic, const Rect& rect, float alpha, const Rect* clip) {
    Color tint = graphic.rendererColor();
    tint.a *= alpha;
    const VertexHelper& mesh = graphic.mesh(rect);
    // Read after mesh(rect), so a refill made by that call is noticed.
    const uint64_t meshVersion = graphic.meshVersion();
    const Matrix4x4& toWorld = graphic.transform().localToWorldMatrix();
    if (cursor == entries.size()) {
        entries.emplace_back();
        changed = true;
    }
    Entry& entry = entries[cursor++];
    // Pointers are refreshed even when nothing else differs. The instance id does the comparing,
    // since a new graphic could reuse an old address.
    entry.graphic = &graphic;
    entry.mesh = &mesh;
    if (entry.graphicId != graphic.GetInstanceID() || entry.meshVersion != meshVersion ||
        entry.materialVersion != graphic.materialVersion() || entry.tint != tint ||
        !SameMatrix(entry.toWorld, toWorld) || entry.clipped != (clip != nullptr) ||
        (clip != nullptr && entry.clip != *clip)) {
        entry.clipped = clip != nullptr;
        entry.clip = clip != nullptr ? *clip : Rect{};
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
    // UISystem::Render reads this counter, and the flag makes the next Draw that has indices
    // upload the arrays.
    ++rebuildCount;
    uploadPending = true;
}

void CanvasBatcher::GatherDrawables() {
    drawables.clear();
    keys.clear();
    for (std::size_t e = 0; e < entries.size(); ++e) {
        const Entry& entry = entries[e];
        Graphic& graphic = *entry.graphic;
        const VertexHelper& mesh = *entry.mesh;
        // Graphics that show nothing are dropped here, so they neither raise the depth of others
        // nor split a batch.
        if (mesh.currentIndexCount() == 0 || entry.tint.a <= 0.0f) {
            continue;
        }
        Drawable d;
        d.entry = e;
        d.shader = graphic.shader();
        d.texture = graphic.mainTexture();
        const auto found = std::find(keys.begin(), keys.end(), std::make_pair(d.shader, d.texture));
        // The key is the pair's place in order of first appearance: textures A, B, A under one
        // shader give 0, 1, 0.
        d.key = static_cast<int>(found - keys.begin());
        if (found == keys.end()) {
            keys.emplace_back(d.shader, d.texture);
        }
        // Starts inside out so that the first vertex sets both corners.
        d.min = {std::numeric_limits<float>::max(), std::numeric_limits<float>::max()};
        d.max = {-std::numeric_limits<float>::max(), -std::numeric_limits<float>::max()};
        for (const UIVertex& vertex : mesh.vertices()) {
            const Vector3 world = entry.toWorld.MultiplyPoint3x4(vertex.position);
            d.min = Vector2::Min(d.min, {world.x, world.y});
            d.max = Vector2::Max(d.max, {world.x, world.y});
        }
        if (entry.clipped) {
            const Rect& c = entry.clip;
            if (d.max.x <= c.xMin() || d.min.x >= c.xMax() || d.max.y <= c.yMin() || d.min.y >= c.yMax()) {
                continue; // wholly outside: not drawn
            }
            // Tested before the bounds are narrowed below, after which no edge would appear
            // crossed. Graphics wholly inside keep the plain copy in AppendGraphic.
            d.cut = d.min.x < c.xMin() || d.max.x > c.xMax() || d.min.y < c.yMin() || d.max.y > c.yMax();
            // Narrowed so that hidden parts do not count as overlaps in AssignDepths.
            d.min = Vector2::Max(d.min, c.min());
            d.max = Vector2::Min(d.max, c.max());
        }
        drawables.push_back(d);
    }
}

// A graphic sits one level above every earlier graphic of another batch that it overlaps, and level
// with earlier ones of its own batch, so batches can only merge where nothing is drawn between them.
// Earlier graphics are found through a coarse grid over the drawn area, so only near ones are compared.
void CanvasBatcher::AssignDepths() {
    if (drawables.empty()) {
        return;
    }
    Vector2 low = drawables.front().min;
    Vector2 high = drawables.front().max;
    for (const Drawable& d : drawables) {
        low = Vector2::Min(low, d.min);
        high = Vector2::Max(high, d.max);
    }
    // The minimum keeps the division in cellOf valid when everything drawn has no width or height.
    const float cellWidth = std::max((high.x - low.x) / GridSize, 1e-3f);
    const float cellHeight = std::max((high.y - low.y) / GridSize, 1e-3f);
    const auto cellOf = [](float value, float origin, float size) {
        // The far edge divides to GridSize itself, one past the last cell, so it is clamped back.
        return std::clamp(static_cast<int>((value - origin) / size), 0, GridSize - 1);
    };
    for (std::vector<uint32_t>& cell : grid) {
        cell.clear();
    }
    for (std::size_t i = 0; i < drawables.size(); ++i) {
        Drawable& d = drawables[i];
        const int x0 = cellOf(d.min.x, low.x, cellWidth), x1 = cellOf(d.max.x, low.x, cellWidth);
        const int y0 = cellOf(d.min.y, low.y, cellHeight), y1 = cellOf(d.max.y, low.y, cellHeight);
        int depth = 0;
        for (int y = y0; y <= y1; ++y) {
            for (int x = x0; x <= x1; ++x) {
                for (const uint32_t j : grid[static_cast<std::size_t>(y * GridSize + x)]) {
                    const Drawable& earlier = drawables[j];
                    // Strict comparisons: graphics that merely share an edge do not overlap and
                    // can stay on one level.
                    const bool overlaps = d.min.x < earlier.max.x && earlier.min.x < d.max.x &&
                                          d.min.y < earlier.max.y && earlier.min.y < d.max.y;
                    if (overlaps) {
                        // Say A has key 0 and depth 0, and B with key 1 overlaps it, so B gets 1.
                        // C with key 0 gets 2 over B, but 0 away from B, where it batches with A.
                        // Meeting the same graphic in several cells does not change the maximum.
                        depth = std::max(depth, earlier.key == d.key ? earlier.depth : earlier.depth + 1);
                    }
                }
            }
        }
        d.depth = depth;
        // Entered after the comparison, so the grid holds only earlier graphics and none is
        // compared with itself.
        for (int y = y0; y <= y1; ++y) {
            for (int x = x0; x <= x1; ++x) {
                grid[static_cast<std::size_t>(y * GridSize + x)].push_back(static_cast<uint32_t>(i));
            }
        }
    }
}

void CanvasBatcher::AppendGraphic(const Drawable& drawable) {
    const Entry& entry = entries[drawable.entry];
    const VertexHelper& mesh = *entry.mesh;
    // Only the batch just before is considered, because joining an older one would change the
    // drawing order. A batch may run on across depth levels.
    if (batches.empty() || batches.back().shader != drawable.shader ||
        batches.back().texture.get() != drawable.texture) {
        batches.push_back({drawable.shader, Ref<Object>(drawable.texture), static_cast<uint32_t>(indices.size()), 0});
    }
    const auto before = static_cast<uint32_t>(indices.size());
    if (drawable.cut) {
        AppendCut(entry, mesh);
    } else {
        // Three floats per vertex: with 12 floats stored the base is 4, and mesh indices 0, 1, 2
        // become 4, 5, 6.
        const auto base = static_cast<uint32_t>(positions.size() / 3);
        for (const UIVertex& vertex : mesh.vertices()) {
            PushVertex(entry.toWorld.MultiplyPoint3x4(vertex.position), vertex.uv0, Color(vertex.color) * entry.tint);
        }
        for (const uint32_t index : mesh.indices()) {
            indices.push_back(base + index);
        }
    }
    // Counted from the array's growth, which works for both the cut and the plain path.
    batches.back().indexCount += static_cast<uint32_t>(indices.size()) - before;
}

void CanvasBatcher::PushVertex(Vector3 world, Vector2 uv, Color color) {
    // The three arrays must grow together, since one index addresses the same vertex in each.
    positions.insert(positions.end(), {world.x, world.y, world.z});
    uvs.insert(uvs.end(), {uv.x, uv.y});
    colors.insert(colors.end(), {color.r, color.g, color.b, color.a});
}

// Each triangle on its own: its corners are pulled inside the clip rectangle and take the texture
// coordinate and colour the triangle has at their new place.
void CanvasBatcher::AppendCut(const Entry& entry, const VertexHelper& mesh) {
    const auto vertices = mesh.vertices();
    const auto triangles = mesh.indices();
    const Rect& clip = entry.clip;
    for (std::size_t t = 0; t + 2 < triangles.size(); t += 3) {
        const UIVertex* v[3] = {&vertices[triangles[t]], &vertices[triangles[t + 1]], &vertices[triangles[t + 2]]};
        Vector3 p[3];
        for (int k = 0; k < 3; ++k) {
            p[k] = entry.toWorld.MultiplyPoint3x4(v[k]->position);
        }
        const Vector2 e1{p[1].x - p[0].x, p[1].y - p[0].y};
        const Vector2 e2{p[2].x - p[0].x, p[2].y - p[0].y};
        // Twice the signed area in the xy plane; near zero the triangle has no usable area to
        // interpolate over.
        const float det = e1.x * e2.y - e1.y * e2.x;
        const auto base = static_cast<uint32_t>(positions.size() / 3);
        for (int k = 0; k < 3; ++k) {
            const Vector3 q{std::clamp(p[k].x, clip.xMin(), clip.xMax()), std::clamp(p[k].y, clip.yMin(), clip.yMax()),
                            p[k].z};
            // These defaults give a corner its own values, and they stand when the triangle is
            // degenerate.
            float l1 = k == 1 ? 1.0f : 0.0f;
            float l2 = k == 2 ? 1.0f : 0.0f;
            if (std::fabs(det) > 1e-12f) {
                const Vector2 d{q.x - p[0].x, q.y - p[0].y};
                // Weights of corners 1 and 2 at the new place. For (0,0), (10,0), (0,10) and a
                // clip ending at x = 5, corner 1 moves to (5,0): det is 100, l1 is 50 / 100 = 0.5
                // and l2 is 0, so it takes values midway between corners 0 and 1.
                l1 = (d.x * e2.y - d.y * e2.x) / det;
                l2 = (e1.x * d.y - e1.y * d.x) / det;
            }
            const float l0 = 1.0f - l1 - l2;
            const Vector2 uv{v[0]->uv0.x * l0 + v[1]->uv0.x * l1 + v[2]->uv0.x * l2,
                             v[0]->uv0.y * l0 + v[1]->uv0.y * l1 + v[2]->uv0.y * l2};
            const Color c0 = v[0]->color, c1 = v[1]->color, c2 = v[2]->color;
            const Color color = Color{c0.r * l0 + c1.r * l1 + c2.r * l2, c0.g * l0 + c1.g * l1 + c2.g * l2,
                                      c0.b * l0 + c1.b * l1 + c2.b * l2, c0.a * l0 + c1.a * l1 + c2.a * l2} *
                                entry.tint;
            PushVertex(q, uv, color);
        }
        indices.insert(indices.end(), {base, base + 1, base + 2});
    }
}

int CanvasBatcher::Draw(RenderDevice& device, int width, int height) {
    // Returns before the upload, so a pending one stays pending until there is something to draw.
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
    // One world unit is one pixel, with the origin at the bottom left.
    const Matrix4x4 projection =
        Matrix4x4::Ortho(0.0f, static_cast<float>(width), 0.0f, static_cast<float>(height), -10000.0f, 10000.0f);
    // Positions are already in world space and colours already tinted, so the instance adds no
    // transform or tint.
    static constexpr GpuInstance Identity{{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}, {1, 1, 1, 1}};
    int draws = 0;
    for (const Batch& batch : batches) {
        // A batch without a usable shader variant is skipped and not counted as a draw.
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
            // The batch's texture goes to the first unit in use, and white stands in when Resolve
            // returns 0.
            if (unit >= 0) {
                const uint32_t texture = TextureCache::Resolve(batch.texture.get());
                device.BindTexture(unit, texture != 0 ? texture : TextureCache::Fallback(DefaultTexture::White));
                break;
            }
        }
        // All batches share one mesh and differ only in their index range.
        device.DrawMesh(gpuMesh, batch.firstIndex, batch.indexCount, std::span(&Identity, 1));
        ++draws;
    }
    return draws;
}

void CanvasBatcher::ReleaseMesh() {
    if (gpuMesh == 0) {
        return;
    }
    // A handle means something only to the device generation that made it, so for any other it is
    // just forgotten.
    if (RenderDevice* device = RenderDevice::current(); device != nullptr && device->generation() == gpuGeneration) {
        device->DestroyMesh(gpuMesh);
    }
    gpuMesh = 0;
}

} // namespace Engine::detail

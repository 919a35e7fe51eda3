/*
 * Turns the collected items into as few instanced draws as their order allows. Execute prepares
 * the target, draws the skybox, has BuildKeys cull the items and sort small keys that point back
 * at them, then walks the keys and gathers neighbours that share mesh, sub-mesh and material into
 * instances. A batch is sent by Flush before Bind switches state for the next one, because the
 * draw uses whatever is bound at that moment. The bound members remember what the device last
 * received, so they hold only within one Execute and must be reset after drawing that goes round
 * Bind.
 */
#include "engine/render/DrawList.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

#include "engine/render/Material.h"
#include "engine/render/MaterialPropertyBlock.h"
#include "engine/render/Mesh.h"
#include "engine/render/Primitives.h"
#include "engine/render/Shader.h"
#include "engine/render/TextureCache.h"
#include "engine/render/detail/MaterialBinding.h"

namespace Engine {

namespace {

// Items from this queue value up are sorted by distance instead of by state, so they batch only
// when neighbours in depth happen to match.
constexpr int TransparentQueue = 2500;
// A longer run of equal items is split: 2500 of them go out as draws of 1024, 1024 and 452
// instances.
constexpr size_t MaxInstancesPerDraw = 1024;

// The six clip planes, laid out to test a box against all of them at once: lane i of each vector is
// plane i (lanes 6 and 7 hold a plane every box passes). Each lane computes exactly the scalar test's
// expression in the same order, so the answer is the same to the last bit.
struct Frustum {
    using Lanes = float __attribute__((vector_size(16)));
    // The normals are not scaled to unit length. Sees only looks at the sign of a sum in which
    // normal, offset and reach share the same scale, so the length does not matter.
    Lanes x[2], y[2], z[2], w[2]; // plane normal and offset
    Lanes ax[2], ay[2], az[2];    // |normal|, for the box's extent along it

    // A clip-space point is inside when -w <= x <= w, and likewise for y and z. With the matrix
    // rows as r0 to r3, x >= -w becomes (r3 + r0) dot p >= 0 and x <= w becomes (r3 - r0) dot p >=
    // 0, which gives the six planes in world space when m is projection times view.
    explicit Frustum(const Matrix4x4& m) {
        const Vector4 r0 = m.GetRow(0);
        const Vector4 r1 = m.GetRow(1);
        const Vector4 r2 = m.GetRow(2);
        const Vector4 r3 = m.GetRow(3);
        // The two fillers have a zero normal and offset 1, so their sum for a finite box is 1 and
        // never counts as outside.
        const std::array<Vector4, 8> planes = {
            r3 + r0, r3 - r0, r3 + r1, r3 - r1, r3 + r2, r3 - r2, Vector4(0, 0, 0, 1), Vector4(0, 0, 0, 1)};
        for (size_t i = 0; i < planes.size(); ++i) {
            const size_t half = i / 4;
            const size_t lane = i % 4;
            x[half][lane] = planes[i].x;
            y[half][lane] = planes[i].y;
            z[half][lane] = planes[i].z;
            w[half][lane] = planes[i].w;
            ax[half][lane] = std::abs(planes[i].x);
            ay[half][lane] = std::abs(planes[i].y);
            az[half][lane] = std::abs(planes[i].z);
        }
    }
    // False only when the box lies wholly outside one plane.
    [[nodiscard]] bool Sees(const Bounds& b) const {
        const Lanes cx = {b.center.x, b.center.x, b.center.x, b.center.x};
        const Lanes cy = {b.center.y, b.center.y, b.center.y, b.center.y};
        const Lanes cz = {b.center.z, b.center.z, b.center.z, b.center.z};
        const Lanes ex = {b.extents.x, b.extents.x, b.extents.x, b.extents.x};
        const Lanes ey = {b.extents.y, b.extents.y, b.extents.y, b.extents.y};
        const Lanes ez = {b.extents.z, b.extents.z, b.extents.z, b.extents.z};
        const Lanes zero = {0, 0, 0, 0};
        // Adds the box's largest possible reach along the normal to its centre's plane value; if
        // the sum is still negative, even the nearest corner is outside. For plane (1, 0, 0, 1)
        // and x extent 1, centre x = -3 gives -3 + 1 + 1 = -1 and is culled, while -1.5 gives 0.5
        // and stays.
        auto outside = [&](size_t h) {
            const Lanes reach = ax[h] * ex + ay[h] * ey + az[h] * ez;
            return x[h] * cx + y[h] * cy + z[h] * cz + w[h] + reach < zero;
        };
        // A vector comparison yields all bits set or zero in each lane, so or-ing the lanes leaves
        // zero only if no plane rejected the box. A box near a frustum corner can pass without
        // being visible, which costs a draw but loses nothing.
        const auto culled = outside(0) | outside(1);
        return (culled[0] | culled[1] | culled[2] | culled[3]) == 0;
    }
};

// Sorts keys by (primary, secondary), keeping the order they came in among equals: as they are built in
// item order, that is the order of (primary, secondary, index). Least significant byte first. A first pass
// finds the bytes in which keys differ at all (the bits set in some key and clear in another); only those
// are counted and moved, so a frame of ids that differ in a few low bytes takes a few linear passes.
template <class Key>
void RadixSort(std::vector<Key>& keys, std::vector<Key>& scratch) {
    if (keys.size() < 2) {
        return;
    }
    constexpr int Bytes = 16;
    // Bytes 0 to 7 come from secondary and 8 to 15 from primary, so the later passes on primary
    // take precedence over the earlier ones.
    auto digit = [](const Key& key, int byte) {
        const std::uint64_t word = byte >= 8 ? key.primary : key.secondary;
        return static_cast<std::size_t>((word >> ((byte % 8) * 8)) & 0xff);
    };
    std::uint64_t anyPrimary = 0, allPrimary = ~std::uint64_t{0};
    std::uint64_t anySecondary = 0, allSecondary = ~std::uint64_t{0};
    for (const Key& key : keys) {
        anyPrimary |= key.primary;
        allPrimary &= key.primary;
        anySecondary |= key.secondary;
        allSecondary &= key.secondary;
    }
    std::array<int, Bytes> varying{};
    int varyingCount = 0;
    for (int byte = 0; byte < Bytes; ++byte) {
        // For secondary values 0x0100 and 0x0203 the or is 0x0303 and the and is 0, so they differ
        // in bytes 0 and 1 and the other bytes get no pass.
        const std::uint64_t differ = byte >= 8 ? anyPrimary ^ allPrimary : anySecondary ^ allSecondary;
        if (((differ >> ((byte % 8) * 8)) & 0xff) != 0) {
            varying[static_cast<std::size_t>(varyingCount++)] = byte;
        }
    }
    static std::array<std::array<std::uint32_t, 256>, Bytes> counts; // main thread only
    // The table outlives the call, so the rows about to be used are zeroed first; row v belongs to
    // the v-th varying byte, not to byte v.
    for (int v = 0; v < varyingCount; ++v) {
        counts[static_cast<std::size_t>(v)].fill(0);
    }
    // One read of the keys fills the histograms for the later passes too, as moving keys around
    // does not change how often a byte value occurs.
    for (const Key& key : keys) {
        for (int v = 0; v < varyingCount; ++v) {
            ++counts[static_cast<std::size_t>(v)][digit(key, varying[static_cast<std::size_t>(v)])];
        }
    }
    scratch.resize(keys.size());
    for (int v = 0; v < varyingCount; ++v) {
        const int byte = varying[static_cast<std::size_t>(v)];
        const auto& count = counts[static_cast<std::size_t>(v)];
        std::array<std::size_t, 256> offsets;
        std::size_t total = 0;
        // Running totals turn counts into start positions: counts 3, 2, 4 give offsets 0, 3, 5.
        for (std::size_t d = 0; d < 256; ++d) {
            offsets[d] = total;
            total += count[d];
        }
        // Reading front to back and advancing the offset after each write keeps equal digits in
        // their incoming order. The result of earlier passes survives only because of this.
        for (const Key& key : keys) {
            scratch[offsets[digit(key, byte)]++] = key;
        }
        // Swapping after each pass leaves the newest order in keys, whether the number of passes
        // is odd or even.
        keys.swap(scratch);
    }
}

// Copies the matrix as one run of floats starting at m00, which needs that member to come first;
// the assert rules out padding. The instance colour is plain white.
void ToInstance(const Matrix4x4& m, GpuInstance& out) {
    static_assert(sizeof(Matrix4x4) == 16 * sizeof(float));
    std::memcpy(out.model, &m.m00, sizeof out.model);
    out.color[0] = out.color[1] = out.color[2] = out.color[3] = 1.0f;
}

// Going through uint32_t keeps a negative instance id from filling the upper half when widened: -1
// becomes 0x00000000FFFFFFFF. Null gives 0.
uint64_t Id(const Object* object) {
    return object != nullptr ? static_cast<uint32_t>(object->GetInstanceID()) : 0;
}

// Writes to the program in use, so that must already be the variant b belongs to. Negative
// locations are skipped, and each count's location decides for its whole group of arrays. The
// light counts must stay within MaxDirectional and MaxPoint, because the loops fill fixed arrays
// without checking.
void SetLighting(RenderDevice& device, const ShaderBuiltins& b, const LightingState& lighting) {
    const float ambient[3] = {lighting.ambient.r, lighting.ambient.g, lighting.ambient.b};
    if (b.ambient >= 0) {
        device.SetUniformFloats(b.ambient, 3, 1, ambient);
    }
    if (b.directionalCount >= 0) {
        std::array<float, 3 * LightingState::MaxDirectional> dirs{};
        std::array<float, 3 * LightingState::MaxDirectional> colors{};
        for (int i = 0; i < lighting.directionalCount; ++i) {
            const DirectionalLightData& l = lighting.directional[static_cast<size_t>(i)];
            const Vector3 d = l.direction.normalized();
            std::copy_n(&d.x, 3, &dirs[static_cast<size_t>(i) * 3]);
            const float c[3] = {l.color.r, l.color.g, l.color.b};
            std::copy_n(c, 3, &colors[static_cast<size_t>(i) * 3]);
        }
        device.SetUniformInt(b.directionalCount, lighting.directionalCount);
        // The full array is sent whatever the count, with zeros in the unused slots, so no light
        // from an earlier upload remains there.
        device.SetUniformFloats(b.directionalDirection, 3, LightingState::MaxDirectional, dirs.data());
        device.SetUniformFloats(b.directionalColor, 3, LightingState::MaxDirectional, colors.data());
    }
    if (b.pointCount >= 0) {
        std::array<float, 4 * LightingState::MaxPoint> positions{};
        std::array<float, 3 * LightingState::MaxPoint> colors{};
        for (int i = 0; i < lighting.pointCount; ++i) {
            const PointLightData& l = lighting.point[static_cast<size_t>(i)];
            // The range travels in the fourth component, and a zero range is raised to 0.0001 so
            // the shader never receives 0.
            const float p[4] = {l.position.x, l.position.y, l.position.z, std::max(l.range, 1e-4f)};
            std::copy_n(p, 4, &positions[static_cast<size_t>(i) * 4]);
            const float c[3] = {l.color.r, l.color.g, l.color.b};
            std::copy_n(c, 3, &colors[static_cast<size_t>(i) * 3]);
        }
        device.SetUniformInt(b.pointCount, lighting.pointCount);
        device.SetUniformFloats(b.pointPosition, 4, LightingState::MaxPoint, positions.data());
        device.SetUniformFloats(b.pointColor, 3, LightingState::MaxPoint, colors.data());
    }
    if (b.fogParams >= 0) {
        // The first component is the on/off switch, 1 or 0. The colour upload below depends on the
        // fogParams location as well.
        const float params[4] = {lighting.fog ? 1.0f : 0.0f, lighting.fogStart, lighting.fogEnd, 0.0f};
        const float color[4] = {lighting.fogColor.r, lighting.fogColor.g, lighting.fogColor.b, lighting.fogColor.a};
        device.SetUniformFloats(b.fogParams, 4, 1, params);
        device.SetUniformFloats(b.fogColor, 4, 1, color);
    }
}

// Uploads what stays constant for a whole view. It must follow UseProgram for the same variant, as
// both callers do.
void SetViewUniforms(RenderDevice& device, const ShaderVariant& v, const RenderView& view,
                     const LightingState& lighting) {
    // The view matrix is applied first, then the projection; the same product feeds the culling in
    // BuildKeys.
    const Matrix4x4 viewProjection = view.projection * view.view;
    if (v.builtins.viewProjection >= 0) {
        device.SetUniformMatrices(v.builtins.viewProjection, 1, &viewProjection.m00);
    }
    if (v.builtins.cameraPosition >= 0) {
        device.SetUniformFloats(v.builtins.cameraPosition, 3, 1, &view.position.x);
    }
    if (v.builtins.time >= 0) {
        device.SetUniformFloats(v.builtins.time, 1, 1, &view.time);
    }
    SetLighting(device, v.builtins, lighting);
}

// An empty block counts as none, so such an item can still join a batch.
bool HasBlock(const DrawItem& item) {
    return item.block != nullptr && !item.block->isEmpty();
}

} // namespace

void DrawList::Clear() {
    items.clear();
}

// Leaves one key per drawable, visible item, sorted for Execute. It adds to lastStats.culled, so
// the stats have to be reset beforehand.
void DrawList::BuildKeys(const RenderView& view) {
    keys.clear();
    const Frustum frustum(view.projection * view.view);
    const auto count = static_cast<uint32_t>(items.size());
    for (uint32_t i = 0; i < count; ++i) {
        // The items stream in by themselves; the materials they point to are scattered.
        constexpr uint32_t Ahead = 8;
        if (i + Ahead < count) {
            const auto* material = reinterpret_cast<const char*>(items[i + Ahead].material);
            __builtin_prefetch(material);
            __builtin_prefetch(material + 64);
        }
        const DrawItem& item = items[i];
        // Items that cannot be drawn are dropped here without counting as culled, so later steps
        // can use mesh, material and shader without testing them.
        if (item.mesh == nullptr || item.material == nullptr || item.material->shader() == nullptr) {
            continue;
        }
        const bool cullable = item.worldBounds.extents != Vector3::zero;
        if (cullable && !frustum.Sees(item.worldBounds)) {
            ++lastStats.culled;
            continue;
        }
        // The clamp keeps a negative queue from wrapping to a huge unsigned value. The queue fills
        // the upper half of primary and so outranks everything else in the key.
        const auto queue = static_cast<uint64_t>(std::clamp(item.material->renderQueue(), 0, 5000));
        uint64_t primary = queue << 32;
        uint64_t secondary = 0;
        if (queue >= TransparentQueue) {
            const float distance = (item.worldBounds.center - view.position).sqrMagnitude();
            // The bits of non-negative floats sort like their values, and inverting them reverses
            // the order. Squared distance 4 (0x40800000) becomes 0xBF7FFFFF and 1 (0x3F800000)
            // becomes 0xC07FFFFF, so the farther item comes first. Squaring preserves the order
            // and saves a root.
            primary |= ~std::bit_cast<uint32_t>(distance); // far first
        } else {
            primary |= Id(item.material->shader());
            // Brings equal material, mesh and sub-mesh together. Execute compares the real fields
            // before merging, so the key affects how well items batch, not which ones may.
            secondary = (Id(item.material) << 32) | (Id(item.mesh) << 8) | static_cast<uint64_t>(item.subMesh & 0xff);
        }
        // Filled in place: a key built aside and copied in is read back wider than it was written, which
        // stalls the copy on every draw.
        Key& key = keys.emplace_back();
        key.primary = primary;
        key.secondary = secondary;
        key.index = i;
    }
    static std::vector<Key> scratch; // main thread only; kept between frames like the keys themselves
    RadixSort(keys, scratch);
}

void DrawList::Execute(const RenderView& view, const LightingState& lighting) {
    lastStats = {};
    lastStats.submitted = size();
    RenderDevice* device = RenderDevice::current();
    if (device == nullptr) {
        return;
    }
    // The device's counter runs on across views, so the difference at the end is this view's
    // share, skybox included.
    const int drawsBefore = device->stats().drawCalls;
    device->BindRenderTarget(view.target);
    device->SetViewport(view.viewportX, view.viewportY, view.viewportWidth, view.viewportHeight);
    const float background[4] = {view.background.r, view.background.g, view.background.b, view.background.a};
    // Skybox clears the colour too, so the background shows if no skybox can be drawn. Depth is
    // cleared for anything but Nothing.
    const bool clearColor =
        view.clearFlags == CameraClearFlags::SolidColor || view.clearFlags == CameraClearFlags::Skybox;
    if (view.clearFlags != CameraClearFlags::Nothing) {
        device->Clear(clearColor, true, background);
    }
    // Pointers cannot tell whether a material's values or the device's program changed since the
    // last Execute, so everything is bound afresh. boundBlock needs no reset, because a null
    // boundMaterial already forces the upload.
    boundVariant = nullptr;
    boundMaterial = nullptr;
    if (view.clearFlags == CameraClearFlags::Skybox && view.skybox != nullptr) {
        DrawSkybox(*device, view, lighting);
    }
    BuildKeys(view);
    instances.clear();
    const DrawItem* batchHead = nullptr;
    // The keys visit the items out of their order; asking a few ahead overlaps the misses.
    constexpr size_t Ahead = 16;
    for (size_t k = 0; k < keys.size(); ++k) {
        if (k + Ahead < keys.size()) {
            const auto* next = reinterpret_cast<const char*>(&items[keys[k + Ahead].index]);
            __builtin_prefetch(next);
            __builtin_prefetch(next + 64);
        }
        const DrawItem& item = items[keys[k].index];
        // A block holds values for its own item, so an item with one neither joins a batch nor
        // lets others join. With equal meshes and materials A, A, B, the third item flushes two
        // instances and the end of the loop flushes one.
        const bool joins = batchHead != nullptr && !HasBlock(item) && !HasBlock(*batchHead) &&
                           item.mesh == batchHead->mesh && item.subMesh == batchHead->subMesh &&
                           item.material == batchHead->material && instances.size() < MaxInstancesPerDraw;
        if (!joins) {
            if (batchHead != nullptr) {
                Flush(*device, *batchHead);
            }
            // A null head means the item was refused and nothing is pending, so the next item
            // starts again with Bind.
            batchHead = Bind(*device, item, view, lighting) ? &item : nullptr;
            if (batchHead == nullptr) {
                continue;
            }
        }
        instances.emplace_back();
        ToInstance(item.localToWorld, instances.back());
    }
    // The loop flushes only when a new batch starts, so the last one is still waiting here.
    if (batchHead != nullptr) {
        Flush(*device, *batchHead);
    }
    lastStats.drawCalls = device->stats().drawCalls - drawsBefore;
}

// Makes the device ready to draw the item, uploading only what differs from the previous Bind. It
// returns false before touching the device or the remembered state, so a refused item leaves both
// as they were.
bool DrawList::Bind(RenderDevice& device, const DrawItem& item, const RenderView& view, const LightingState& lighting) {
    Shader& shader = *item.material->shader();
    const ShaderVariant* variant = shader.Variant(item.material->keywordMask());
    if (variant == nullptr || item.subMesh < 0 || item.subMesh >= item.mesh->subMeshCount()) {
        return false;
    }
    if (variant != boundVariant) {
        device.UseProgram(variant->program);
        SetViewUniforms(device, *variant, view, lighting);
        boundVariant = variant;
        // The material's values went to the previous program, so they have to be sent again even
        // if the material is the same.
        boundMaterial = nullptr;
    }
    device.SetState(shader.state());
    const bool withBlock = HasBlock(item);
    // The same material is also uploaded again when this item has a block, or when the last one
    // had, since its overrides would otherwise stay in effect.
    if (item.material != boundMaterial || withBlock || boundBlock) {
        detail::BindMaterialProperties(device, shader, *variant, *item.material,
                                       withBlock ? &item.block->values() : nullptr);
        boundMaterial = item.material;
        boundBlock = withBlock;
    }
    return true;
}

// Draws the pending instances with the head's mesh range, which fits them all because joining
// required the same mesh and sub-mesh. Emptying the vector starts the next batch.
void DrawList::Flush(RenderDevice& device, const DrawItem& item) {
    if (instances.empty()) {
        return;
    }
    const SubMeshDescriptor range = item.mesh->GetSubMesh(item.subMesh);
    device.DrawMesh(item.mesh->GpuMesh(), static_cast<uint32_t>(range.indexStart),
                    static_cast<uint32_t>(range.indexCount), instances);
    instances.clear();
}

// Needs a non-null view.skybox, which Execute checks. Without a usable shader variant it draws
// nothing and the cleared background remains.
void DrawList::DrawSkybox(RenderDevice& device, const RenderView& view, const LightingState& lighting) {
    Shader* shader = view.skybox->shader();
    const ShaderVariant* variant = shader != nullptr ? shader->Variant(view.skybox->keywordMask()) : nullptr;
    if (variant == nullptr) {
        return;
    }
    device.UseProgram(variant->program);
    SetViewUniforms(device, *variant, view, lighting);
    device.SetState(shader->state());
    detail::BindMaterialProperties(device, *shader, *variant, *view.skybox, nullptr);
    const Mesh* cube = Primitives::Shared(PrimitiveType::Cube);
    GpuInstance instance{};
    // Centring the cube on the camera makes it move along with the view, so it never gets nearer.
    ToInstance(Matrix4x4::Translate(view.position), instance);
    const SubMeshDescriptor range = cube->GetSubMesh(0);
    device.DrawMesh(cube->GpuMesh(), 0, static_cast<uint32_t>(range.indexCount), {&instance, 1});
    // This draw bypassed Bind, so the remembered state no longer matches the device.
    boundVariant = nullptr;
    boundMaterial = nullptr;
}

} // namespace Engine

/*
 * Implements off-screen targets whose GPU side is made lazily, and a pool that recycles them.
 * GpuTarget is the single place that creates the device target; Create, GpuTexture and SetActive
 * go through it. A stored id counts only while its generation matches the current device, so
 * textures outlive a device change and are rebuilt on next use, without their old contents. The
 * pool owns its textures and lends raw pointers, which callers give back with ReleaseTemporary.
 */
#include "engine/render/RenderTexture.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Debug.h"
#include "engine/core/Ref.h"

namespace Engine {

namespace {

// The texture sits behind a unique_ptr so that lent pointers stay valid when the vector grows or
// erases other entries.
struct PoolEntry {
    std::unique_ptr<RenderTexture> texture;
    bool inUse = false;
    int idleFrames = 0;
};

std::vector<PoolEntry>& Pool() {
    static std::vector<PoolEntry> pool;
    return pool;
}

Ref<RenderTexture>& ActiveRef() {
    static Ref<RenderTexture> active;
    return active;
}

void Validate(const RenderTextureDescriptor& d) {
    constexpr int MaxSize = 16384;
    if (d.width < 1 || d.height < 1 || d.width > MaxSize || d.height > MaxSize) {
        throw ArgumentOutOfRangeException("RenderTexture: size " + std::to_string(d.width) + "x" +
                                          std::to_string(d.height) + " is outside 1..16384");
    }
    if (d.antiAliasing != 1 && d.antiAliasing != 2 && d.antiAliasing != 4 && d.antiAliasing != 8) {
        throw ArgumentOutOfRangeException("RenderTexture: antiAliasing " + std::to_string(d.antiAliasing) +
                                          " must be 1, 2, 4 or 8");
    }
}

} // namespace

RenderTexture::RenderTexture(const RenderTextureDescriptor& descriptor) : Texture("RenderTexture"), desc(descriptor) {
    Validate(desc);
    wrap = TextureWrapMode::Clamp;
}

RenderTexture::RenderTexture(int width, int height, int depthBufferBits, RenderTextureFormat format)
    : RenderTexture(RenderTextureDescriptor{width, height, depthBufferBits, format}) {}

RenderTexture::~RenderTexture() {
    MarkDestroyed();
    Release();
}

RenderTexture* RenderTexture::GetTemporary(int width, int height, int depthBufferBits, RenderTextureFormat format,
                                           RenderTextureReadWrite readWrite, int antiAliasing) {
    return GetTemporary({width, height, depthBufferBits, format, readWrite, antiAliasing});
}

RenderTexture* RenderTexture::GetTemporary(const RenderTextureDescriptor& descriptor) {
    RenderTextureDescriptor wanted = descriptor;
    // Any non-zero depth gives the same buffer, so 16, 24 and 32 are folded into 24 and can share
    // an entry. The other fields must match exactly, including readWrite.
    wanted.depthBufferBits = wanted.depthBufferBits == 0 ? 0 : 24;
    for (PoolEntry& entry : Pool()) {
        if (!entry.inUse && entry.texture->descriptor() == wanted) {
            entry.inUse = true;
            entry.idleFrames = 0;
            return entry.texture.get();
        }
    }
    auto texture = std::make_unique<RenderTexture>(wanted);
    texture->SetName("TempBuffer " + std::to_string(Pool().size()));
    Pool().push_back({std::move(texture), true, 0});
    return Pool().back().texture.get();
}

// After this call the pointer must not be used: the next equal request may receive the same
// texture.
void RenderTexture::ReleaseTemporary(RenderTexture* texture) {
    if (texture == nullptr) {
        return;
    }
    for (PoolEntry& entry : Pool()) {
        if (entry.texture.get() == texture) {
            entry.inUse = false;
            entry.idleFrames = 0;
            return;
        }
    }
    Debug::LogWarning("RenderTexture::ReleaseTemporary: the texture did not come from GetTemporary", texture);
}

void RenderTexture::CollectTemporaries(int frames) {
    auto& pool = Pool();
    for (PoolEntry& entry : pool) {
        if (!entry.inUse) {
            ++entry.idleFrames;
        }
    }
    // With the default of 15, a released texture survives its 15th idle call and is destroyed on
    // the 16th, because the comparison is strict. Textures in use are never erased.
    std::erase_if(pool, [frames](const PoolEntry& e) { return !e.inUse && e.idleFrames > frames; });
}

void RenderTexture::ClearTemporaryPool() {
    std::erase_if(Pool(), [](const PoolEntry& e) { return !e.inUse; });
}

int RenderTexture::temporaryCount() {
    return static_cast<int>(Pool().size());
}

RenderTexture* RenderTexture::active() {
    return ActiveRef().get();
}

// Making a texture active creates its GPU target if needed. Without a device the choice is only
// recorded, and binding a target directly on the device does not change active().
void RenderTexture::SetActive(RenderTexture* texture) {
    ActiveRef() = Ref<RenderTexture>(texture);
    if (RenderDevice* device = RenderDevice::current()) {
        device->BindRenderTarget(texture != nullptr ? texture->GpuTarget() : 0);
    }
}

bool RenderTexture::hdr() const {
    return desc.format == RenderTextureFormat::DefaultHDR || desc.format == RenderTextureFormat::ARGBHalf;
}

bool RenderTexture::Create() {
    return GpuTarget() != 0;
}

void RenderTexture::Release() {
    RenderDevice* device = RenderDevice::current();
    // An id from an earlier device may name something else on the current one, so it is only
    // forgotten; that device freed its own resources when destroyed.
    if (target != 0 && device != nullptr && device->generation() == deviceGeneration) {
        device->DestroyRenderTarget(target);
    }
    target = 0;
    deviceGeneration = 0;
}

bool RenderTexture::IsCreated() const {
    const RenderDevice* device = RenderDevice::current();
    return target != 0 && device != nullptr && device->generation() == deviceGeneration;
}

uint32_t RenderTexture::GpuTarget() {
    RenderDevice* device = RenderDevice::current();
    if (device == nullptr) {
        return 0;
    }
    // Recreates after Release or a device change: an id made under generation 1 is replaced once
    // the device reports 2. The filter is read only here, so a later filter change does not reach
    // an existing target through this method.
    if (target == 0 || device->generation() != deviceGeneration) {
        const auto gpuFilter = filter == FilterMode::Point ? GpuFilter::Point : GpuFilter::Bilinear;
        target = device->CreateRenderTarget(
            {desc.width, desc.height, hdr(), desc.depthBufferBits != 0, desc.antiAliasing, gpuFilter});
        deviceGeneration = device->generation();
    }
    return target;
}

uint32_t RenderTexture::GpuTexture() {
    const uint32_t id = GpuTarget();
    // Resolving on each call lets a multisampled target be sampled with what was drawn since the
    // last one.
    return id == 0 ? 0 : RenderDevice::current()->ResolveColorTexture(id);
}

} // namespace Engine

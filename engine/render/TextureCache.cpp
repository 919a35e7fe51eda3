/*
 * Maps engine textures to GPU texture handles on the current device. Resolve hands back a render
 * texture's own handle and passes a Texture2D on to Upload, which creates or refreshes the GPU
 * copy only when the cached entry is missing or stale. Upload, Fallback and Sweep reach the one
 * shared CacheState through StateFor, which first drops whatever was recorded under another device
 * generation. A destroyed texture's entry stays in the map, and counts in size(), until Sweep runs
 * or the device changes.
 */
#include "engine/render/TextureCache.h"

#include <array>
#include <unordered_map>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/image/Texture2D.h"
#include "engine/render/RenderDevice.h"
#include "engine/render/Texture.h"

namespace Engine {

namespace {

// A gpu of 0 means that nothing has been created yet. version is the Texture2D::version() last
// sent, so a mismatch marks the copy as stale.
struct Entry {
    Ref<Texture2D> texture;
    uint32_t gpu = 0;
    uint64_t version = 0;
};

struct CacheState {
    uint64_t generation = 0;
    std::unordered_map<int, Entry> entries; // by instance id
    std::array<uint32_t, 3> fallbacks{};
};

CacheState& State() {
    static CacheState state;
    return state;
}

// Entries of another (destroyed) device are forgotten: that device freed its textures itself.
CacheState* StateFor(RenderDevice* device) {
    if (device == nullptr) {
        return nullptr;
    }
    CacheState& state = State();
    if (state.generation != device->generation()) {
        // A handle means something only on the device that made it; kept across the change, its
        // number could name an unrelated texture.
        state.entries.clear();
        state.fallbacks = {};
        state.generation = device->generation();
    }
    return &state;
}

GpuFilter FilterOf(const Texture2D& texture) {
    switch (texture.filterMode()) {
    case FilterMode::Point:
        return GpuFilter::Point;
    case FilterMode::Bilinear:
        // With a mip chain, Bilinear and Trilinear both become Trilinear; without one, both become
        // Bilinear, as there are no levels to blend.
        return texture.mipChain() ? GpuFilter::Trilinear : GpuFilter::Bilinear;
    case FilterMode::Trilinear:
        return texture.mipChain() ? GpuFilter::Trilinear : GpuFilter::Bilinear;
    }
    return GpuFilter::Bilinear;
}

void Send(RenderDevice& device, Entry& entry, Texture2D& texture) {
    const bool hdr = texture.format() == TextureFormat::RGBAHalf || texture.format() == TextureFormat::RGBAFloat;
    const GpuTextureDesc desc{texture.width(), texture.height(),
                              hdr ? GpuTextureFormat::RGBA16F : GpuTextureFormat::RGBA8, FilterOf(texture),
                              texture.wrapMode() == TextureWrapMode::Repeat ? GpuWrap::Repeat : GpuWrap::Clamp};
    // Both buffers are declared outside the branches because data points into one of them until
    // the device call below.
    std::vector<float> floats;
    std::vector<Color32> bytes;
    const void* data = nullptr;
    if (hdr) {
        const std::vector<Color> pixels = texture.GetPixels();
        floats.reserve(pixels.size() * 4);
        for (const Color& p : pixels) {
            floats.insert(floats.end(), {p.r, p.g, p.b, p.a});
        }
        data = floats.data();
    } else if (texture.format() == TextureFormat::RGBA32) {
        data = texture.GetRawTextureData().data();
    } else {
        bytes = texture.GetPixels32();
        data = bytes.data();
    }
    // An existing handle is updated in place, so its number stays the same across uploads.
    if (entry.gpu == 0) {
        entry.gpu = device.CreateTexture(desc, data);
    } else {
        device.UpdateTexture(entry.gpu, desc, data);
    }
    entry.version = texture.version();
}

} // namespace

uint32_t TextureCache::Resolve(Object* texture) {
    if (!IsAlive(texture)) {
        return 0;
    }
    if (auto* gpuOnly = dynamic_cast<Texture*>(texture)) {
        return gpuOnly->GpuTexture();
    }
    if (auto* cpu = dynamic_cast<Texture2D*>(texture)) {
        return Upload(*cpu);
    }
    return 0;
}

uint32_t TextureCache::Upload(Texture2D& texture) {
    RenderDevice* device = RenderDevice::current();
    CacheState* state = StateFor(device);
    if (state == nullptr) {
        return 0;
    }
    Entry& entry = state->entries[texture.GetInstanceID()];
    // A new entry has gpu 0 and is sent at once. The pointer test catches an entry found under
    // this id whose Ref no longer leads to this very texture; its handle is then reused for the
    // new pixels.
    if (entry.gpu == 0 || entry.version != texture.version() || entry.texture.get() != &texture) {
        entry.texture = Ref<Texture2D>(&texture);
        Send(*device, entry, texture);
    }
    return entry.gpu;
}

uint32_t TextureCache::Fallback(DefaultTexture kind) {
    RenderDevice* device = RenderDevice::current();
    CacheState* state = StateFor(device);
    if (state == nullptr) {
        return 0;
    }
    const auto index = static_cast<size_t>(kind);
    // Made on first use and then kept. The kind doubles as the array index, so its value must stay
    // below 3. Kinds other than White and Black give mid grey, 128; alpha is 255 throughout.
    if (state->fallbacks[index] == 0) {
        const uint8_t value = kind == DefaultTexture::White ? 255 : (kind == DefaultTexture::Black ? 0 : 128);
        const uint8_t texel[4] = {value, value, value, 255};
        state->fallbacks[index] = device->CreateTexture({1, 1, GpuTextureFormat::RGBA8, GpuFilter::Point}, texel);
    }
    return state->fallbacks[index];
}

void TextureCache::Sweep() {
    RenderDevice* device = RenderDevice::current();
    CacheState* state = StateFor(device);
    if (state == nullptr) {
        return;
    }
    // A null Ref marks a destroyed texture. The handle is released before its entry goes, since
    // the entry is the cache's record of it. Fallback textures are not swept.
    std::erase_if(state->entries, [device](const auto& item) {
        if (item.second.texture.get() != nullptr) {
            return false;
        }
        device->DestroyTexture(item.second.gpu);
        return true;
    });
}

int TextureCache::size() {
    return static_cast<int>(State().entries.size());
}

} // namespace Engine

#pragma once

#include <cstdint>

#include "engine/render/RenderDevice.h"
#include "engine/render/Texture.h"

namespace Engine {

enum class RenderTextureFormat { ARGB32 = 0, Default = 7, DefaultHDR = 9, ARGBHalf = 2 };
// Colour-space conversion of the target; the engine renders in linear space, so all three store the
// same values and are kept for the pooled descriptor only.
enum class RenderTextureReadWrite { Default = 0, Linear = 1, sRGB = 2 };

struct RenderTextureDescriptor {
    int width = 1;
    int height = 1;
    int depthBufferBits = 24; // 0 = no depth buffer; any other value gives a 24-bit depth buffer
    RenderTextureFormat format = RenderTextureFormat::Default;
    RenderTextureReadWrite readWrite = RenderTextureReadWrite::Default;
    int antiAliasing = 1; // MSAA samples: 1, 2, 4 or 8

    friend bool operator==(const RenderTextureDescriptor&, const RenderTextureDescriptor&) = default;
};

// An off-screen colour (and optional depth) target cameras render into. The GPU target is created on
// first use (or by Create) on the current device and freed by Release or destruction.
class RenderTexture final : public Texture {
public:
    // Throws ArgumentOutOfRangeException for a size below 1 or above 16384, or antiAliasing not 1/2/4/8.
    explicit RenderTexture(const RenderTextureDescriptor& descriptor);
    RenderTexture(int width, int height, int depthBufferBits,
                  RenderTextureFormat format = RenderTextureFormat::Default);
    ~RenderTexture() override;

    // The pool: a released texture with an equal descriptor is handed out again before a new one is
    // made. Textures left released for a few frames are destroyed by CollectTemporaries.
    [[nodiscard]] static RenderTexture* GetTemporary(int width, int height, int depthBufferBits = 0,
                                                     RenderTextureFormat format = RenderTextureFormat::Default,
                                                     RenderTextureReadWrite readWrite = RenderTextureReadWrite::Default,
                                                     int antiAliasing = 1);
    [[nodiscard]] static RenderTexture* GetTemporary(const RenderTextureDescriptor& descriptor);
    // Returns a texture to the pool; null is ignored, a texture not from the pool is logged and ignored.
    static void ReleaseTemporary(RenderTexture* texture);
    // Destroys pooled textures released at least `frames` calls ago; the renderer calls it once a frame.
    static void CollectTemporaries(int frames = 15);
    // Destroys every pooled texture not in use (tests, shutdown).
    static void ClearTemporaryPool();
    [[nodiscard]] static int temporaryCount();

    // The target ReadPixels and direct drawing use; null means the back buffer.
    [[nodiscard]] static RenderTexture* active();
    static void SetActive(RenderTexture* texture);

    [[nodiscard]] int width() const override { return desc.width; }
    [[nodiscard]] int height() const override { return desc.height; }
    [[nodiscard]] const RenderTextureDescriptor& descriptor() const { return desc; }
    [[nodiscard]] RenderTextureFormat format() const { return desc.format; }
    [[nodiscard]] int antiAliasing() const { return desc.antiAliasing; }
    [[nodiscard]] bool hdr() const;

    bool Create();
    void Release();
    [[nodiscard]] bool IsCreated() const;

    // The render target on the current device, created on demand; 0 without a device.
    [[nodiscard]] uint32_t GpuTarget();
    [[nodiscard]] uint32_t GpuTexture() override;

private:
    RenderTextureDescriptor desc;
    uint64_t deviceGeneration = 0;
    uint32_t target = 0;
};

} // namespace Engine

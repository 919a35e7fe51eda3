#pragma once

#include <cstdint>

namespace Engine {

class Material;
class RenderTexture;
class VolumeStack;

// The passes the volume stack drives, run over the finished HDR frame of the screen cameras: bloom
// (threshold, intensity, scatter, tint, dirt), colour adjustments (post exposure, colour filter,
// contrast, saturation), tonemapping and the colour lookup.
class PostProcessing {
public:
    // True when the blended values change the picture at all.
    [[nodiscard]] static bool IsActive(VolumeStack& stack);
    // From `source` into render target `destination` (0 = back buffer) of the given size.
    static void Render(RenderTexture& source, uint32_t destination, int width, int height, VolumeStack& stack);
    // Draws `material` over the whole target with `source` as its _MainTex (a full-screen pass).
    static void Blit(RenderTexture* source, uint32_t destination, int width, int height, Material& material);
};

} // namespace Engine

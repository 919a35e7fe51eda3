#pragma once

#include <cstdint>

#include "engine/render/Shader.h"

namespace Engine {

class Object;
class Texture2D;

// GPU copies of CPU textures on the current device, uploaded again whenever Texture2D::version()
// changed. Copies of destroyed textures are freed by Sweep.
class TextureCache {
public:
    // The GPU texture of a Texture2D or a render texture; 0 for null, a dead object or no device.
    [[nodiscard]] static uint32_t Resolve(Object* texture);
    [[nodiscard]] static uint32_t Upload(Texture2D& texture);
    // A 1x1 texture of the fallback colour.
    [[nodiscard]] static uint32_t Fallback(DefaultTexture kind);
    // Frees the GPU copies of destroyed textures.
    static void Sweep();
    [[nodiscard]] static int size();
};

} // namespace Engine

#pragma once

#include <cstdint>
#include <string>

#include "engine/core/Object.h"
#include "engine/image/Texture2D.h"

namespace Engine {

// A texture that lives on the GPU only (render textures). CPU textures (Texture2D) are uploaded by
// the renderer's texture cache instead.
class Texture : public Object {
public:
    using Object::Object;

    [[nodiscard]] virtual int width() const = 0;
    [[nodiscard]] virtual int height() const = 0;
    [[nodiscard]] FilterMode filterMode() const { return filter; }
    void SetFilterMode(FilterMode mode) { filter = mode; }
    [[nodiscard]] TextureWrapMode wrapMode() const { return wrap; }
    void SetWrapMode(TextureWrapMode mode) { wrap = mode; }

    // The texture on RenderDevice::current(), created or refreshed as needed; 0 without a device.
    [[nodiscard]] virtual uint32_t GpuTexture() = 0;

protected:
    FilterMode filter = FilterMode::Bilinear;
    TextureWrapMode wrap = TextureWrapMode::Repeat;
};

} // namespace Engine

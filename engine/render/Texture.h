#pragma once

#include <cstdint>
#include <string>

#include "engine/core/Object.h"

namespace Engine {

enum class FilterMode { Point = 0, Bilinear = 1, Trilinear = 2 };
enum class TextureWrapMode { Repeat = 0, Clamp = 1 };

// Anything a material can sample. Subclasses own one GPU texture on the current device and refresh
// it when their content changed.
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

#pragma once

#include <array>

#include "engine/render/post/VolumeComponent.h"

namespace Engine {

// A lookup table (same strip layout as ColorLookup) that fades with distance: at the camera it is
// applied with `intensity`, the amount falls off linearly with eye depth and reaches 0 at `endDistance`
// (world units); the sky and anything beyond keep their colours. Applied after ColorLookup. Needs the
// scene depth; off without a texture or at intensity 0.
class DepthColorLookup final : public VolumeComponentOf<DepthColorLookup> {
public:
    TextureParameter texture{};
    FloatParameter intensity{0.0f, 0.0f, 1.0f};
    FloatParameter endDistance{1000.0f, 0.01f, 1e9f};

    [[nodiscard]] std::array<VolumeParameterBase*, 3> Parameters() { return {&texture, &intensity, &endDistance}; }
    [[nodiscard]] bool IsActive() const { return texture.value().get() != nullptr && intensity.value() > 0.0f; }
};

} // namespace Engine

#pragma once

#include <array>

#include "engine/render/post/VolumeComponent.h"

namespace Engine {

// Glow around bright pixels. Pixels brighter than `threshold` (linear, before exposure) are spread over
// a chain of ever smaller copies; `scatter` sets how far (0 tight, 1 wide). The glow is added with
// `intensity` times `tint`, and once more through `dirtTexture` (stretched over the screen) times
// `dirtIntensity`, which shows smudges on a lens only where light falls. `clamp` caps the brightness
// entering the glow so single hot pixels cannot flood it. Off while intensity is 0.
class Bloom final : public VolumeComponentOf<Bloom> {
public:
    FloatParameter threshold{0.9f, 0.0f, 1e9f};
    FloatParameter intensity{0.0f, 0.0f, 1e9f};
    FloatParameter scatter{0.7f, 0.0f, 1.0f};
    ColorParameter tint{Color::white};
    FloatParameter clamp{65472.0f, 0.0f, 65472.0f};
    // Smoother downsampling (more taps) against flicker of small bright features.
    BoolParameter highQualityFiltering{false};
    TextureParameter dirtTexture{};
    FloatParameter dirtIntensity{0.0f, 0.0f, 1e9f};

    [[nodiscard]] std::array<VolumeParameterBase*, 8> Parameters() {
        return {&threshold, &intensity, &scatter, &tint, &clamp, &highQualityFiltering, &dirtTexture, &dirtIntensity};
    }
    [[nodiscard]] bool IsActive() const { return intensity.value() > 0.0f; }
};

} // namespace Engine

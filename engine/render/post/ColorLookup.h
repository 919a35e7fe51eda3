#pragma once

#include <array>

#include "engine/render/post/VolumeComponent.h"

namespace Engine {

// Grades the final picture through a lookup table. The texture is a strip of N square slices laid
// side by side: N*N pixels wide and N high (16, 32 or 64 are usual). Slice b holds blue = b/(N-1);
// inside a slice, x is red and y is green (row 0, the bottom row, green 0). An identity table leaves
// colours unchanged. Use bilinear filtering on it. `contribution` blends from the ungraded picture (0)
// to the graded one (1). Off without a texture or at contribution 0.
class ColorLookup final : public VolumeComponentOf<ColorLookup> {
public:
    TextureParameter texture{};
    FloatParameter contribution{1.0f, 0.0f, 1.0f};

    [[nodiscard]] std::array<VolumeParameterBase*, 2> Parameters() { return {&texture, &contribution}; }
    [[nodiscard]] bool IsActive() const { return texture.value().get() != nullptr && contribution.value() > 0.0f; }
};

} // namespace Engine

#pragma once

#include <array>

#include "engine/render/post/VolumeComponent.h"

namespace Engine {

// Grading applied to the linear HDR picture before tonemapping.
// postExposure: exposure value in stops; the picture is multiplied by 2^postExposure.
// contrast, saturation: -100..100, 0 leaves the picture as it is (-100 gives flat grey / no colour).
// colorFilter: multiplies the picture. hueShift: degrees, -180..180, rotates every hue.
class ColorAdjustments final : public VolumeComponentOf<ColorAdjustments> {
public:
    FloatParameter postExposure{0.0f};
    FloatParameter contrast{0.0f, -100.0f, 100.0f};
    ColorParameter colorFilter{Color::white};
    FloatParameter hueShift{0.0f, -180.0f, 180.0f};
    FloatParameter saturation{0.0f, -100.0f, 100.0f};

    [[nodiscard]] std::array<VolumeParameterBase*, 5> Parameters() {
        return {&postExposure, &contrast, &colorFilter, &hueShift, &saturation};
    }
};

} // namespace Engine

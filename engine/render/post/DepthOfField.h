#pragma once

#include <array>

#include "engine/render/post/VolumeComponent.h"

namespace Engine {

enum class DepthOfFieldMode { Off, Gaussian, Bokeh };

// Blur by distance from the scene depth.
// Gaussian: sharp up to gaussianStart, blurring more and more until full blur at gaussianEnd (world
// units) and beyond; the near field stays sharp.
// Bokeh: a thin lens focused at focusDistance (world units) with focalLength (mm) and aperture
// (f-number) on a 24 mm high sensor: the blur disc grows in front of and behind the focus plane.
class DepthOfField final : public VolumeComponentOf<DepthOfField> {
public:
    VolumeParameter<DepthOfFieldMode> mode{DepthOfFieldMode::Off};
    FloatParameter gaussianStart{10.0f, 0.0f, 1e9f};
    FloatParameter gaussianEnd{30.0f, 0.0f, 1e9f};
    FloatParameter focusDistance{10.0f, 0.1f, 1e9f};
    FloatParameter aperture{5.6f, 1.0f, 32.0f};
    FloatParameter focalLength{50.0f, 1.0f, 300.0f};

    [[nodiscard]] std::array<VolumeParameterBase*, 6> Parameters() {
        return {&mode, &gaussianStart, &gaussianEnd, &focusDistance, &aperture, &focalLength};
    }
    [[nodiscard]] bool IsActive() const { return mode.value() != DepthOfFieldMode::Off; }
};

} // namespace Engine

#pragma once

#include <array>

#include "engine/render/post/VolumeComponent.h"

namespace Engine {

// How the HDR picture is brought into [0, 1] for display. None clamps each channel; Neutral is a soft
// curve that keeps hues; ACES is the filmic curve (contrast, warm highlights).
enum class TonemappingMode { None, Neutral, ACES };

class Tonemapping final : public VolumeComponentOf<Tonemapping> {
public:
    VolumeParameter<TonemappingMode> mode{TonemappingMode::None};

    [[nodiscard]] std::array<VolumeParameterBase*, 1> Parameters() { return {&mode}; }
};

} // namespace Engine

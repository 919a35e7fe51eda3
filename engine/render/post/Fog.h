#pragma once

#include <array>

#include "engine/render/post/VolumeComponent.h"

namespace Engine {

// Ground fog from the scene depth: a layer that is densest at world height 0 and thins out
// exponentially upwards, integrated along each view ray, so low streets far away fade into `color`
// while the sky above stays mostly clear.
// density: how thick the fog is at height 0 (0 = none; 10 means 1% of the light lost per world unit).
// height: the height, in world units, over which the density falls to 1/e of its ground value.
// fade: 0 shows the fog in full, 1 removes it.
// Unlike the other components, fog is drawn only when some contributing volume holds an active Fog
// component: its defaults describe a visible fog, so an absent component must not switch it on.
class Fog final : public VolumeComponentOf<Fog> {
public:
    FloatParameter density{10.0f, 0.0f, 1e9f};
    FloatParameter height{10.0f, 1.0f, 1e9f};
    FloatParameter fade{0.0f, 0.0f, 1.0f};
    ColorParameter color{Color(0.75f, 0.8f, 0.88f, 1.0f)};

    [[nodiscard]] std::array<VolumeParameterBase*, 4> Parameters() { return {&density, &height, &fade, &color}; }
};

} // namespace Engine

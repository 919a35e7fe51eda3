#pragma once

#include "engine/render/post/VolumeComponent.h"

namespace Engine {

enum class TonemappingMode { None = 0, Neutral = 1, ACES = 2 };

// Light above the threshold spreads into a glow; the dirt texture modulates the glow over the screen.
class Bloom final : public VolumeComponentOf<Bloom> {
public:
    ClampedFloatParameter threshold{this, 0.9f, 0.0f};
    ClampedFloatParameter intensity{this, 0.0f, 0.0f};
    ClampedFloatParameter scatter{this, 0.7f, 0.0f, 1.0f};
    ColorParameter tint{this, Color::white};
    TextureParameter dirtTexture{this, {}};
    ClampedFloatParameter dirtIntensity{this, 0.0f, 0.0f};
};

class ColorAdjustments final : public VolumeComponentOf<ColorAdjustments> {
public:
    FloatParameter postExposure{this, 0.0f}; // stops: +1 doubles the linear colour
    ClampedFloatParameter contrast{this, 0.0f, -100.0f, 100.0f};
    ColorParameter colorFilter{this, Color::white};
    ClampedFloatParameter hueShift{this, 0.0f, -180.0f, 180.0f};
    ClampedFloatParameter saturation{this, 0.0f, -100.0f, 100.0f};
};

// A colour grading lookup strip (width = size², height = size) mixed in by contribution.
class ColorLookup final : public VolumeComponentOf<ColorLookup> {
public:
    TextureParameter texture{this, {}};
    ClampedFloatParameter contribution{this, 0.0f, 0.0f, 1.0f};
};

// A second lookup that fades in with distance from the camera, fully applied at endDistance.
class DepthColorLookup final : public VolumeComponentOf<DepthColorLookup> {
public:
    TextureParameter texture{this, {}};
    ClampedFloatParameter endDistance{this, 1000.0f, 0.0f};
    ClampedFloatParameter intensity{this, 0.0f, 0.0f, 1.0f};
};

// Height-and-distance fog over the frame: curve shapes the falloff, range is the distance scale.
class VolumetricFog final : public VolumeComponentOf<VolumetricFog> {
public:
    ClampedFloatParameter curve{this, 10.0f, 0.0f};
    ClampedFloatParameter range{this, 10.0f, 1.0f};
    ClampedFloatParameter strength{this, 0.0f, 0.0f, 1.0f};
    ColorParameter color{this, Color(0.7f, 0.75f, 0.8f, 1.0f)};
};

class DepthOfField final : public VolumeComponentOf<DepthOfField> {
public:
    ClampedFloatParameter focusDistance{this, 10.0f, 0.1f};
    ClampedFloatParameter aperture{this, 5.6f, 1.0f, 32.0f};
};

class Tonemapping final : public VolumeComponentOf<Tonemapping> {
public:
    VolumeParameter<TonemappingMode> mode{this, TonemappingMode::None};
};

} // namespace Engine

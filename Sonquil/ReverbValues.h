#pragma once

#include <array>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Object.h"

namespace Engine {
class AudioMixer;
class AudioMixerGroup;
} // namespace Engine

namespace Sonquil {

// The 19 reverb values both reverb drivers write, in this order: the 14 of the mixer's SFX reverb in its
// units (millibels, seconds, ratio, hertz, percent), then five auxiliary values whose meaning the mixer
// asset decides.
enum class ReverbValue {
    DryLevel,
    Room,
    RoomHf,
    RoomLf,
    DecayTime,
    DecayHfRatio,
    Reflections,
    ReflectionsDelay,
    Reverb,
    ReverbDelay,
    HfReference,
    LfReference,
    Diffusion,
    Density,
    Aux1,
    Aux2,
    Aux3,
    Aux4,
    Aux5,
};

inline constexpr int ReverbValueCount = 19;
inline constexpr int SfxReverbValueCount = 14;

using ReverbValues = std::array<float, ReverbValueCount>;

// No reverb at all: the dry sound as it is, Room and Reflections silent.
inline constexpr ReverbValues NeutralReverb{0,    -10000, 0,   0,   1,   0.5f, -10000, 0.02f, 0, 0.04f,
                                            5000, 250,    100, 100, 500, 0,    0,      1,     0};

// The exposed mixer parameter each value is written to ("Reverb.DryLevel", ..., "Reverb.Aux5").
[[nodiscard]] std::string_view ReverbParameterName(ReverbValue value);
[[nodiscard]] inline std::string_view ReverbParameterName(int index) {
    return ReverbParameterName(static_cast<ReverbValue>(index));
}

// Exposes the 14 SFX reverb values under their parameter names on `group`'s reverb (added if missing).
// The auxiliary values are left to the mixer asset.
void ExposeReverbParameters(Engine::AudioMixer& mixer, Engine::AudioMixerGroup& group);

// An authored set of the 19 values.
class ReverbPreset : public Engine::Object {
public:
    explicit ReverbPreset(std::string name = "ReverbPreset") : Engine::Object(std::move(name)) {}

    ReverbValues values{-200, -225, -500, -430, 0.95f, 0.55f, -1200, 0.03f, -230, 0.02f,
                        4800, 280,  50,   60,   500,   0,     0,     1,     0};
};

} // namespace Sonquil

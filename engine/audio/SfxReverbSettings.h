#pragma once

#include <array>
#include <string_view>

namespace Engine {

// The parameters of the mixer's SFX reverb, in the units sound designers know from I3DL2 reverbs:
// levels in millibels (hundredths of a decibel; -10000 is silence), times in seconds, reference
// frequencies in hertz, diffusion and density in percent.
enum class ReverbParameter {
    DryLevel,     // -10000..0 mB, the untouched signal
    Room,         // -10000..0 mB, everything the room adds
    RoomHF,       // -10000..0 mB, room level above the HF reference
    RoomLF,       // -10000..0 mB, room level below the LF reference
    DecayTime,    // 0.1..20 s, late reverb decay to -60 dB at low and mid frequencies
    DecayHFRatio, // 0.1..2, high-frequency decay time over DecayTime
    Reflections,  // -10000..1000 mB, early reflections
    ReflectDelay, // 0..0.3 s, from the dry sound to the first reflection
    Reverb,       // -10000..2000 mB, late reverb
    ReverbDelay,  // 0..0.1 s, from the first reflection to the late reverb
    HFReference,  // 20..20000 Hz
    LFReference,  // 20..1000 Hz
    Diffusion,    // 0..100 %, echo density of the late reverb
    Density,      // 0..100 %, modal density of the late reverb
};

inline constexpr int ReverbParameterCount = 14;

struct ReverbParameterInfo {
    std::string_view name; // also the suffix of the parameter in a mixer ("Reverb.DecayTime")
    float minimum;
    float maximum;
    float defaultValue;
};

// Ranges and defaults per parameter, indexed by ReverbParameter. The defaults leave the dry signal
// alone and add nothing (Room at -10000).
[[nodiscard]] const ReverbParameterInfo& InfoOf(ReverbParameter parameter);

// All 14 values, indexed by ReverbParameter; starts at the defaults.
struct SfxReverbSettings {
    SfxReverbSettings();

    [[nodiscard]] float Get(ReverbParameter parameter) const { return values[static_cast<int>(parameter)]; }
    // Clamps to the parameter's range; returns the stored value.
    float Set(ReverbParameter parameter, float value);

    std::array<float, ReverbParameterCount> values{};
};

} // namespace Engine

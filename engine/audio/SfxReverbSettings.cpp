/*
 * Keeps the range and default of each reverb parameter in one table, from which a new settings
 * object takes its values and Set takes the limits for what it stores.
 */
#include "engine/audio/SfxReverbSettings.h"

#include <algorithm>
#include <cmath>

namespace Engine {

namespace {

// Rows are found by the enum's numeric value, so their order must follow ReverbParameter exactly;
// a swapped pair would give both parameters the wrong limits.
constexpr std::array<ReverbParameterInfo, ReverbParameterCount> Infos{{
    {"DryLevel", -10000.0f, 0.0f, 0.0f},
    {"Room", -10000.0f, 0.0f, -10000.0f},
    {"RoomHF", -10000.0f, 0.0f, 0.0f},
    {"RoomLF", -10000.0f, 0.0f, 0.0f},
    {"DecayTime", 0.1f, 20.0f, 1.0f},
    {"DecayHFRatio", 0.1f, 2.0f, 0.5f},
    {"Reflections", -10000.0f, 1000.0f, -10000.0f},
    {"ReflectDelay", 0.0f, 0.3f, 0.02f},
    {"Reverb", -10000.0f, 2000.0f, 0.0f},
    {"ReverbDelay", 0.0f, 0.1f, 0.04f},
    {"HFReference", 20.0f, 20000.0f, 5000.0f},
    {"LFReference", 20.0f, 1000.0f, 250.0f},
    {"Diffusion", 0.0f, 100.0f, 100.0f},
    {"Density", 0.0f, 100.0f, 100.0f},
}};

} // namespace

const ReverbParameterInfo& InfoOf(ReverbParameter parameter) {
    return Infos[static_cast<std::size_t>(parameter)];
}

SfxReverbSettings::SfxReverbSettings() {
    for (int i = 0; i < ReverbParameterCount; ++i) {
        values[static_cast<std::size_t>(i)] = Infos[static_cast<std::size_t>(i)].defaultValue;
    }
}

float SfxReverbSettings::Set(ReverbParameter parameter, float value) {
    const ReverbParameterInfo& info = InfoOf(parameter);
    float& slot = values[static_cast<std::size_t>(parameter)];
    // A NaN would poison the reverb's feedback loop for good; keep the old value instead.
    if (!std::isnan(value)) {
        // Asking for a DecayTime of 50 stores and returns 20; an infinity ends up at the nearer
        // bound too.
        slot = std::clamp(value, info.minimum, info.maximum);
    }
    return slot;
}

} // namespace Engine

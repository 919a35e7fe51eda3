/*
 * Maps reverb value indices to mixer parameter names and exposes the SFX part of them on a mixer
 * group. The name table, the ReverbValue enum and the engine's own parameter order must stay
 * aligned, since one index is used for all three.
 */
#include "Sonquil/ReverbValues.h"

#include "engine/audio/AudioMixer.h"
#include "engine/audio/SfxReverbSettings.h"

namespace Sonquil {

std::string_view ReverbParameterName(ReverbValue value) {
    static constexpr std::array<std::string_view, ReverbValueCount> Names{
        "Reverb.DryLevel",     "Reverb.Room",        "Reverb.RoomHF",       "Reverb.RoomLF",  "Reverb.DecayTime",
        "Reverb.DecayHFRatio", "Reverb.Reflections", "Reverb.ReflectDelay", "Reverb.Reverb",  "Reverb.ReverbDelay",
        "Reverb.HFReference",  "Reverb.LFReference", "Reverb.Diffusion",    "Reverb.Density", "Reverb.Aux1",
        "Reverb.Aux2",         "Reverb.Aux3",        "Reverb.Aux4",         "Reverb.Aux5"};
    // A negative index cast to size_t becomes huge, so -1 fails the same bounds check as 19 and
    // yields an empty name.
    const auto index = static_cast<std::size_t>(value);
    return index < Names.size() ? Names[index] : std::string_view{};
}

void ExposeReverbParameters(Engine::AudioMixer& mixer, Engine::AudioMixerGroup& group) {
    group.AddReverb();
    for (int i = 0; i < SfxReverbValueCount; ++i) {
        Engine::MixerParameterTarget target;
        target.kind = Engine::MixerParameterTarget::Kind::Reverb;
        // The engine's reverb parameters come in the same order as the first 14 values.
        target.reverb = static_cast<Engine::ReverbParameter>(i);
        mixer.ExposeParameter(std::string(ReverbParameterName(i)), group, target);
    }
}

} // namespace Sonquil

#pragma once

#include "Sonquil/GainValue.h"
#include "Sonquil/Modulator.h"

namespace Sonquil {

class Sound;

// The values a voice's sound modulates: its volume level, the second volume level, pitch, pan, spatial
// blend and spread. Each frame the voice reads them off the sound's modulators with itself as the
// parameter source; unmodulated properties keep the sound's base values. Main thread.
class VoiceModulation {
public:
    // Back to a fresh voice's values (levels 1, pitch 1, the rest 0).
    void Reset();

    // The volume modulator's level in 0..1, moved from the current one by the sound's smoothing rate.
    void UpdateVolume(const Sound& sound, IParameterSource& parameters, float dt);
    // With `modulated` the five per-frame modulators, each smoothed by its rate; without, the base
    // values and a second volume level of 1, unsmoothed. An infinite dt takes the new values at once.
    void Apply(const Sound& sound, IParameterSource& parameters, bool modulated, float dt);
    // The per-frame modulator of `target` (the second volume modulator for Volume), clamped to it; false,
    // with the target's neutral value, when it is None or its result is meant for another target.
    [[nodiscard]] static bool TryGetModulatedValue(const Sound& sound, IParameterSource& parameters,
                                                   ModulatorTarget target, float& value);
    // The second volume modulator can move the level away from 1, so it is a factor of the voice's gain.
    [[nodiscard]] static bool ModulatesVolume(const Sound& sound);

    // Shared with the gain product of the voice.
    [[nodiscard]] GainValue& volumeGain() { return volume; }
    [[nodiscard]] GainValue& modulationGain() { return modulation; }
    [[nodiscard]] float volumeLevel() const { return volume.current(); }
    [[nodiscard]] float modulationLevel() const { return modulation.current(); }
    [[nodiscard]] float pitch() const { return currentPitch; }
    [[nodiscard]] float pan() const { return currentPan; }
    [[nodiscard]] float spatialBlend() const { return currentSpatialBlend; }
    [[nodiscard]] float spread() const { return currentSpread; }

private:
    GainValue volume{1.0f, "Voice volume"};
    GainValue modulation{1.0f, "Voice modulation"};
    float currentPitch = 1.0f;
    float currentPan = 0.0f;
    float currentSpatialBlend = 0.0f;
    float currentSpread = 0.0f;
};

} // namespace Sonquil

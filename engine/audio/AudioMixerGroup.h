#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/audio/SfxReverbSettings.h"
#include "engine/core/Object.h"

namespace Engine {

class AudioMixer;
class AudioSource;

namespace detail {
class AudioSystem;
class SfxReverb;
} // namespace detail

// A bus in an AudioMixer: sources and child groups mix into it, then its fader (volume in dB) and its
// reverb, if it has one, apply, and the result goes to its parent (the master group goes to the output).
// Owned by its mixer; hold it by pointer only while the mixer lives, or by Ref.
class AudioMixerGroup final : public Object {
public:
    ~AudioMixerGroup() override;

    [[nodiscard]] AudioMixer& audioMixer() const { return *mixer; }
    // Null for the master group.
    [[nodiscard]] AudioMixerGroup* parent() const { return parentGroup; }

    // Fader in decibels, -80 (silence) .. 20.
    [[nodiscard]] float volume() const { return volumeDb; }
    void SetVolume(float decibels);

    // Gives the group its SFX reverb (once; later calls do nothing). The reverb starts at its defaults.
    void AddReverb();
    [[nodiscard]] bool hasReverb() const { return reverbAdded; }
    // Clamped to the parameter's range. A group without reverb ignores it.
    void SetReverbParameter(ReverbParameter parameter, float value);
    [[nodiscard]] float GetReverbParameter(ReverbParameter parameter) const { return reverb.Get(parameter); }
    [[nodiscard]] const SfxReverbSettings& reverbSettings() const { return reverb; }

private:
    friend class AudioMixer;
    friend class AudioSource;
    friend class detail::AudioSystem;

    AudioMixerGroup(std::string name, AudioMixer& mixer, AudioMixerGroup* parent);

    AudioMixer* mixer;
    AudioMixerGroup* parentGroup;
    float volumeDb = 0.0f;
    bool reverbAdded = false;
    SfxReverbSettings reverb;

    // The audio system's view: bus slot and reverb processor, valid for one boot (epoch).
    int slot = -1;
    std::uint64_t slotEpoch = 0;
    std::shared_ptr<detail::SfxReverb> processor;
};

} // namespace Engine

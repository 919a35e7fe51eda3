/*
 * Keeps a mixer bus's fader and reverb settings as plain values and hands its audio-system
 * resources back on destruction. The setters only store; the destructor is what issues a command
 * here.
 */
#include "engine/audio/AudioMixerGroup.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/detail/AudioSystem.h"
#include "engine/audio/detail/SfxReverb.h"

namespace Engine {

AudioMixerGroup::AudioMixerGroup(std::string name, AudioMixer& mixer, AudioMixerGroup* parent)
    : Object(std::move(name)), mixer(&mixer), parentGroup(parent) {}

AudioMixerGroup::~AudioMixerGroup() {
    MarkDestroyed();
    detail::AudioSystem* system = detail::AudioSystem::current();
    if (system == nullptr || slotEpoch != detail::AudioSystem::epoch() || slot < 0) {
        return;
    }
    // Detaching comes first, so the mixer is told to drop its pointer before the processor is
    // retired.
    if (processor) {
        detail::Command detach;
        detach.type = detail::CommandType::AttachReverb;
        detach.group = static_cast<std::int16_t>(slot);
        detach.reverb = nullptr;
        system->Issue(detach);
    }
    // The bus slot and the reverb stay the mixer's until it has moved past this group.
    system->Retire(std::move(processor), [system, freed = slot] { system->ReleaseGroupSlot(freed); });
}

void AudioMixerGroup::SetVolume(float decibels) {
    // NaN would pass through std::clamp, so it is ignored and the old volume stays; 30 becomes 20.
    if (!std::isnan(decibels)) {
        volumeDb = std::clamp(decibels, -80.0f, 20.0f);
    }
}

void AudioMixerGroup::AddReverb() {
    reverbAdded = true;
}

void AudioMixerGroup::SetReverbParameter(ReverbParameter parameter, float value) {
    if (reverbAdded) {
        reverb.Set(parameter, value);
    }
}

} // namespace Engine

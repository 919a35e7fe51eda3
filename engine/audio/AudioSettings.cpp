/*
 * Static front for the one current AudioSystem, through which each call reaches the running
 * output. Boot and Shutdown swap that instance; the getters look it up afresh and fall back to
 * defaults when there is none. RenderBlocks works only with an offline device, and throws
 * otherwise.
 */
#include "engine/audio/AudioSettings.h"

#include "engine/audio/detail/AudioSystem.h"
#include "engine/audio/detail/MixEngine.h"
#include "engine/audio/offline/OfflineAudioDevice.h"
#include "engine/core/Exceptions.h"

namespace Engine {

using detail::AudioSystem;

int ChannelsOf(AudioSpeakerMode mode) {
    switch (mode) {
    case AudioSpeakerMode::Mono:
        return 1;
    case AudioSpeakerMode::Quad:
        return 4;
    case AudioSpeakerMode::Surround:
        return 5;
    case AudioSpeakerMode::Mode5point1:
        return 6;
    case AudioSpeakerMode::Mode7point1:
        return 8;
    case AudioSpeakerMode::Raw:
    case AudioSpeakerMode::Stereo:
    case AudioSpeakerMode::Prologic:
        break;
    }
    // Any value outside the enum also ends up here as stereo.
    return 2;
}

void AudioSettings::Boot(AudioDriver driver, const AudioConfiguration& configuration) {
    // Cleared first because make_unique builds the new system before SetCurrent sees it; otherwise
    // two would exist at once. If construction throws, nothing is booted.
    AudioSystem::SetCurrent(nullptr);
    AudioSystem::SetCurrent(std::make_unique<AudioSystem>(driver, configuration));
}

void AudioSettings::Shutdown() {
    AudioSystem::SetCurrent(nullptr);
}

bool AudioSettings::isBooted() {
    return AudioSystem::current() != nullptr;
}

AudioDriver AudioSettings::driver() {
    const AudioSystem* system = AudioSystem::current();
    return system != nullptr ? system->driver() : AudioDriver::Offline;
}

double AudioSettings::dspTime() {
    const AudioSystem* system = AudioSystem::current();
    return system != nullptr ? system->dspTime() : 0.0;
}

int AudioSettings::outputSampleRate() {
    return GetConfiguration().sampleRate;
}

AudioSpeakerMode AudioSettings::speakerMode() {
    return GetConfiguration().speakerMode;
}

void AudioSettings::GetDSPBufferSize(int& bufferLength, int& numBuffers) {
    bufferLength = GetConfiguration().dspBufferSize;
    numBuffers = 4;
}

AudioConfiguration AudioSettings::GetConfiguration() {
    const AudioSystem* system = AudioSystem::current();
    // Before Boot the defaults answer, so outputSampleRate gives 48000.
    return system != nullptr ? system->configuration() : AudioConfiguration{};
}

bool AudioSettings::Reset(const AudioConfiguration& configuration) {
    AudioSystem* system = AudioSystem::current();
    return system != nullptr && system->Reset(configuration);
}

Event<bool>& AudioSettings::OnAudioConfigurationChanged() {
    // Belongs to no AudioSystem, so subscriptions outlast Shutdown and a later Boot.
    static Event<bool> event;
    return event;
}

OfflineAudioDevice* AudioSettings::offlineDevice() {
    const AudioSystem* system = AudioSystem::current();
    return system != nullptr ? system->offlineDevice() : nullptr;
}

void AudioSettings::RenderBlocks(int blocks) {
    AudioSystem* system = AudioSystem::current();
    OfflineAudioDevice* device = system != nullptr ? system->offlineDevice() : nullptr;
    if (device == nullptr) {
        throw InvalidOperationException("RenderBlocks needs the offline audio driver (AudioSettings::Boot(Offline))");
    }
    // Must precede rendering, or the blocks would be mixed without the sources' latest parameters.
    system->Sync();
    device->RenderBlocks(blocks);
}

} // namespace Engine

/*
 * Checks the authored voice and source counts against each other, and sizes filter blocks from the
 * speaker mode and DSP buffer length.
 */
#include "Sonquil/AudioHubSettings.h"

#include <string>

#include "Sonquil/AudioUtility.h"
#include "engine/core/Debug.h"

namespace Sonquil {

void AudioHubSettings::Validate() const {
    if (voiceCount < sourceCount) {
        Engine::Debug::LogError("Audio hub settings have " + std::to_string(voiceCount) + " voices but " +
                                    std::to_string(sourceCount) + " sources; every source needs a voice",
                                this);
    }
}

// Quad with a 1024-frame buffer gives 4 * 1024 = 4096 floats.
int FilterBlockSize(Engine::AudioSpeakerMode mode, int dspBufferLength) {
    return AudioUtility::SpeakerModeChannels(mode) * dspBufferLength;
}

} // namespace Sonquil

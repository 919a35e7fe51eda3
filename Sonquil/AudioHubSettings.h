#pragma once

#include "engine/audio/AudioSettings.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector3.h"

namespace Engine {
class GameObject;
}

namespace Sonquil {

class AcousticsSettings;
class ParameterSet;
class SoundBank;

// What the hub does when the game window loses focus.
enum class FocusMode { None = 0, FocusGain = 1, PauseVoices = 2 };

// The hub's start-up settings, an authored asset.
class AudioHubSettings : public Engine::Object {
public:
    explicit AudioHubSettings(std::string name = "AudioHubSettings") : Engine::Object(std::move(name)) {}

    // Cloned once per pooled source; without one the pool makes plain sources.
    Engine::Ref<Engine::GameObject> sourcePrefab;
    Engine::Ref<Engine::GameObject> listenerRigPrefab;
    int sourceCount = 32;
    int voiceCount = 128; // real and virtual voices together
    bool listenerFollowsCamera = false;
    Engine::Ref<SoundBank> bank;
    int historyCapacity = 150;
    Engine::AudioSpeakerMode speakerMode = Engine::AudioSpeakerMode::Stereo;
    FocusMode focusMode = FocusMode::None;
    Engine::Vector3 groundNormal{0.0f, 1.0f, 0.0f};
    // Parameter values every voice falls back to for ids nothing else answers.
    Engine::Ref<ParameterSet> globalParameters;
    // Reverb from zones or from the room around the listener; none: no reverb driver at all.
    Engine::Ref<AcousticsSettings> acoustics;

    // Logs one error when there are fewer voices than sources; nothing is corrected. Run at load and after
    // an edit.
    void Validate() const;
};

// Floats in one DSP block of every output channel: the buffer a voice's filter host works in.
[[nodiscard]] int FilterBlockSize(Engine::AudioSpeakerMode mode, int dspBufferLength);

} // namespace Sonquil

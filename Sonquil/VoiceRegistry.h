#pragma once

#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/core/Ref.h"

namespace Engine {
class AudioClip;
}

namespace Sonquil {

class Sound;
class Voice;

// The live voices of each sound, in the order they began, and each sound's last start. Main thread.
class VoiceRegistry {
public:
    // Live voices of `sound`; `voices`, when given, receives them in start order.
    int CountVoices(const Sound& sound, std::vector<Voice*>* voices = nullptr) const;
    // True when `sound` never started or at least its cooldown passed since its last start (both in
    // single precision, as the cooldown is authored).
    [[nodiscard]] bool CooldownPassed(const Sound& sound, float now) const;
    void AddSoundVoice(const Sound& sound, Voice& voice, float now);
    void RemoveSoundVoice(const Sound& sound, const Voice& voice);

    // Banks' claims on clip samples: each LoadClips counts one claim per clip and loads it; a clip whose
    // last claim goes is unloaded (sources playing it keep their samples).
    void LoadClips(const std::vector<std::shared_ptr<Engine::AudioClip>>& clips);
    void UnloadClips(const std::vector<std::shared_ptr<Engine::AudioClip>>& clips);
    [[nodiscard]] int ClaimsOn(const Engine::AudioClip& clip) const;

private:
    struct Entry {
        std::vector<Engine::Ref<Voice>> voices;
        float lastStart = 0.0f;
        bool started = false;
    };
    std::unordered_map<int, Entry> sounds; // by the sound's instance id
    std::unordered_map<const Engine::AudioClip*, int> claims;
};

} // namespace Sonquil

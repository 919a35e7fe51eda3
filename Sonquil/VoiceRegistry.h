#pragma once

#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Ref.h"

namespace Engine {
class AudioClip;
}

namespace Sonquil {

class Sound;
class SoundListContainer;
class Voice;

// The live voices of each sound and list container, in the order they began, and their last starts; and
// which clips' samples are in use, so that samples nobody played for a while are dropped. Main thread.
class VoiceRegistry {
public:
    // Seconds a clip's samples stay loaded after their last use ended.
    static constexpr float DefaultUnloadDelay = 60.0f;

    // Live voices of `sound`; `voices`, when given, receives them in start order.
    int CountVoices(const Sound& sound, std::vector<Voice*>* voices = nullptr) const;
    // True when `sound` never started or at least its cooldown passed since its last start (both in
    // single precision, as the cooldown is authored).
    [[nodiscard]] bool CooldownPassed(const Sound& sound, float now) const;
    void AddSoundVoice(const Sound& sound, Voice& voice, float now);
    void RemoveSoundVoice(const Sound& sound, const Voice& voice);

    // The same for the voices a list container started; the cooldown is the container's.
    int CountListVoices(const SoundListContainer& list, std::vector<Voice*>* voices = nullptr) const;
    [[nodiscard]] bool ListCooldownPassed(const SoundListContainer& list, float now) const;
    void AddListVoice(const SoundListContainer& list, Voice& voice, float now);
    void RemoveListVoice(const SoundListContainer& list, const Voice& voice);

    // The same for the voices a parameter layer set started (no cooldown).
    int CountLayerVoices(const Engine::Object& set, std::vector<Voice*>* voices = nullptr) const;
    void AddLayerVoice(const Engine::Object& set, Voice& voice, float now);
    void RemoveLayerVoice(const Engine::Object& set, const Voice& voice);
    // A voice's source took `clip` (once per source) or gave it up. The last use ending starts the
    // clip's idle time; UpdateClipMemory unloads it once idle longer than the unload delay.
    void RegisterClipUse(const std::shared_ptr<Engine::AudioClip>& clip);
    void ReleaseClipUse(const std::shared_ptr<Engine::AudioClip>& clip);
    // A source plays it or a bank claims it.
    [[nodiscard]] bool IsClipInUse(const Engine::AudioClip& clip) const;
    // Off until the hub turns it on, so a registry made for a test keeps its clips.
    void EnableClipUnloading() { unloadingEnabled = true; }
    // 0 or less: the default.
    void SetUnloadDelay(float seconds) { unloadDelay = seconds > 0.0f ? seconds : DefaultUnloadDelay; }
    [[nodiscard]] float UnloadDelayValue() const { return unloadDelay; }
    // Once per frame with the scaled frame time: idle clips age only while the game's time runs, and
    // while any watched clip is still loading (for under 10 s) nothing is unloaded.
    void UpdateClipMemory(float dt, float timeScale);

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
    struct TrackedClip {
        std::weak_ptr<Engine::AudioClip> clip;
        const Engine::AudioClip* key = nullptr;
        float idle = 0.0f; // 0 while in use; above 0 the seconds since the last use ended, plus 0.1
    };
    static int CountLive(const Entry& entry, std::vector<Voice*>* voices);
    static void AddTo(Entry& entry, Voice& voice, float now);
    static void RemoveFrom(Entry& entry, const Voice& voice);
    TrackedClip& Track(const std::shared_ptr<Engine::AudioClip>& clip);

    std::unordered_map<int, Entry> sounds;          // by the sound's instance id
    std::unordered_map<int, Entry> lists;           // by the container's instance id
    std::unordered_map<int, Entry> layerSets;       // by the set's instance id
    std::vector<const Engine::AudioClip*> clipUses; // one per source playing the clip; kept alive by the voice
    std::vector<TrackedClip> tracked;
    bool unloadingEnabled = false;
    float unloadDelay = DefaultUnloadDelay;
    std::unordered_map<const Engine::AudioClip*, int> claims;
};

} // namespace Sonquil

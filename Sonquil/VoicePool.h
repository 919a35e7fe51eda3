#pragma once

#include <deque>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/scene/Behaviour.h"

namespace Engine {
class AudioSource;
class GameObject;
class Transform;
} // namespace Engine

namespace Sonquil {

class Voice;

// The hub's voices and the engine sources they borrow. Voices and sources are made once and reused in
// first-in first-out order; when no source is free, a voice may take the source of a less important one,
// which plays on without a source. Main thread.
class VoicePool final : public Engine::Behaviour {
public:
    // Makes `voiceCount` voices under `voicesParent` and `sourceCount` disabled sources under
    // `sourcesParent`, cloned from `sourcePrefab` (or plain sources without one), and the probe voice.
    void Initialize(Engine::GameObject* sourcePrefab, int sourceCount, Engine::Transform& sourcesParent, int voiceCount,
                    Engine::Transform& voicesParent);

    // Null (with an information line) when every voice plays.
    [[nodiscard]] Voice* GetVoice();
    // A voice that still plays is released instead (which brings it back here once idle).
    void ReturnVoice(Voice& voice);
    // A free source for `voice`, null when none is free.
    [[nodiscard]] Engine::AudioSource* TakeSource(Voice& voice);
    // Only when no source is free: the source of the least important holder (as of the last
    // SortSources), when it is less important than `voice`, or as important and started earlier.
    [[nodiscard]] Engine::AudioSource* AcquireSource(Voice& voice);
    // Takes a lent source back; the voice has already stopped and cleared it.
    void ReleaseSource(Engine::AudioSource& source, Voice& voice);
    // Puts the least important holder first; only while no source is free.
    void SortSources();

    // A voice never handed out, used to estimate how loud a new voice would be.
    [[nodiscard]] Voice* probeVoice() const { return probe.get(); }
    [[nodiscard]] const std::vector<Engine::Ref<Voice>>& activeVoices() const { return active; }
    [[nodiscard]] int freeSourceCount() const { return static_cast<int>(freeSources.size()); }

private:
    bool initialized = false;
    std::deque<Engine::Ref<Voice>> freeVoices;
    std::vector<Engine::Ref<Voice>> active;
    std::vector<Engine::Ref<Voice>> owners; // owners[i] holds used[i]
    std::vector<Engine::Ref<Engine::AudioSource>> used;
    std::deque<Engine::Ref<Engine::AudioSource>> freeSources;
    Engine::Ref<Voice> probe;
};

} // namespace Sonquil

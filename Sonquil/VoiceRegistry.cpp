/*
 * Keeps count of which voices play each sound, list and layer set, and decides when a clip's
 * samples can leave memory. The three voice tables work alike: entries are keyed by instance id,
 * made on the first add and kept after the last voice leaves, so a cooldown outlasts its voices.
 * Clips are held in memory for two separate reasons, claims from LoadClips and uses from
 * RegisterClipUse. When the last use ends the clip begins to age, and UpdateClipMemory unloads it
 * once it is old enough and unclaimed.
 */
#include "Sonquil/VoiceRegistry.h"

#include <algorithm>

#include "Sonquil/Sound.h"
#include "Sonquil/SoundListContainer.h"
#include "Sonquil/Voice.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Debug.h"

namespace Sonquil {

namespace {

// A clip still loading this long after it went idle holds every unload back, since its samples may be
// about to arrive and a voice waiting for them would otherwise be dropped mid-load.
constexpr float LoadingGraceSeconds = 10.0f;
// Added when a clip's last use ends, so a clip that just went idle reads as idle (above 0) at once.
constexpr float IdleStart = 0.1f;

} // namespace

// Destroyed voices are passed over but stay in the entry until the next RemoveFrom. A given list
// is emptied first, so it holds just this entry's voices.
int VoiceRegistry::CountLive(const Entry& entry, std::vector<Voice*>* voices) {
    if (voices != nullptr) {
        voices->clear();
    }
    int count = 0;
    for (const auto& ref : entry.voices) {
        if (Voice* voice = ref.get()) {
            ++count;
            if (voices != nullptr) {
                voices->push_back(voice);
            }
        }
    }
    return count;
}

// Adding a voice that is already listed does not count it twice, but it does restart the cooldown.
void VoiceRegistry::AddTo(Entry& entry, Voice& voice, float now) {
    const bool known = std::any_of(entry.voices.begin(), entry.voices.end(),
                                   [&](const Engine::Ref<Voice>& ref) { return ref.get() == &voice; });
    if (!known) {
        entry.voices.emplace_back(&voice);
    }
    entry.lastStart = now;
    // Tells a real start from an entry that was never started, whose lastStart means nothing.
    entry.started = true;
}

void VoiceRegistry::RemoveFrom(Entry& entry, const Voice& voice) {
    // Also sweeps out references to destroyed voices, which would never match a voice by address.
    std::erase_if(entry.voices, [&](const Engine::Ref<Voice>& ref) { return ref.get() == &voice || !ref; });
}

int VoiceRegistry::CountVoices(const Sound& sound, std::vector<Voice*>* voices) const {
    // Uses find rather than the index operator, so asking about a sound does not create an entry
    // for it.
    const auto found = sounds.find(sound.GetInstanceID());
    if (found == sounds.end()) {
        if (voices != nullptr) {
            voices->clear();
        }
        return 0;
    }
    return CountLive(found->second, voices);
}

bool VoiceRegistry::CooldownPassed(const Sound& sound, float now) const {
    const auto found = sounds.find(sound.GetInstanceID());
    if (found == sounds.end() || !found->second.started) {
        return true;
    }
    // With a cooldown of 0.5 and a last start at 10.0, a request at 10.25 is refused and one at
    // 10.5 passes.
    return now - found->second.lastStart >= sound.cooldown;
}

void VoiceRegistry::AddSoundVoice(const Sound& sound, Voice& voice, float now) {
    AddTo(sounds[sound.GetInstanceID()], voice, now);
}

void VoiceRegistry::RemoveSoundVoice(const Sound& sound, const Voice& voice) {
    if (const auto found = sounds.find(sound.GetInstanceID()); found != sounds.end()) {
        RemoveFrom(found->second, voice);
    }
}

int VoiceRegistry::CountListVoices(const SoundListContainer& list, std::vector<Voice*>* voices) const {
    const auto found = lists.find(list.GetInstanceID());
    if (found == lists.end()) {
        if (voices != nullptr) {
            voices->clear();
        }
        return 0;
    }
    return CountLive(found->second, voices);
}

bool VoiceRegistry::ListCooldownPassed(const SoundListContainer& list, float now) const {
    const auto found = lists.find(list.GetInstanceID());
    if (found == lists.end() || !found->second.started) {
        return true;
    }
    return now - found->second.lastStart >= list.cooldown;
}

void VoiceRegistry::AddListVoice(const SoundListContainer& list, Voice& voice, float now) {
    AddTo(lists[list.GetInstanceID()], voice, now);
}

void VoiceRegistry::RemoveListVoice(const SoundListContainer& list, const Voice& voice) {
    if (const auto found = lists.find(list.GetInstanceID()); found != lists.end()) {
        RemoveFrom(found->second, voice);
    }
}

// Layer sets are keyed by the instance id of any engine object, in a table apart from sounds and
// lists.
int VoiceRegistry::CountLayerVoices(const Engine::Object& set, std::vector<Voice*>* voices) const {
    const auto found = layerSets.find(set.GetInstanceID());
    if (found == layerSets.end()) {
        if (voices != nullptr) {
            voices->clear();
        }
        return 0;
    }
    return CountLive(found->second, voices);
}

void VoiceRegistry::AddLayerVoice(const Engine::Object& set, Voice& voice, float now) {
    AddTo(layerSets[set.GetInstanceID()], voice, now);
}

void VoiceRegistry::RemoveLayerVoice(const Engine::Object& set, const Voice& voice) {
    if (const auto found = layerSets.find(set.GetInstanceID()); found != layerSets.end()) {
        RemoveFrom(found->second, voice);
    }
}

// Finds the clip's entry or adds one with no idle time. Callers use the returned reference at
// once, before the list changes again.
VoiceRegistry::TrackedClip& VoiceRegistry::Track(const std::shared_ptr<Engine::AudioClip>& clip) {
    const auto found =
        std::find_if(tracked.begin(), tracked.end(), [&](const TrackedClip& t) { return t.key == clip.get(); });
    if (found != tracked.end()) {
        return *found;
    }
    tracked.push_back({clip, clip.get(), 0.0f});
    return tracked.back();
}

void VoiceRegistry::RegisterClipUse(const std::shared_ptr<Engine::AudioClip>& clip) {
    if (!clip) {
        return;
    }
    // One entry per use, so a clip played by three voices is listed three times and needs three
    // releases.
    clipUses.push_back(clip.get());
    // An idle time of 0 marks the clip as in use and stops its ageing, even if it was close to
    // being unloaded.
    Track(clip).idle = 0.0f;
}

void VoiceRegistry::ReleaseClipUse(const std::shared_ptr<Engine::AudioClip>& clip) {
    if (!clip) {
        return;
    }
    const auto found = std::find(clipUses.begin(), clipUses.end(), clip.get());
    if (found == clipUses.end()) {
        Engine::Debug::LogWarning("Clip " + clip->name() + " was given up more often than it was used");
        return;
    }
    clipUses.erase(found);
    // Samples already dropped (a bank let go while it played) have nothing left to age.
    if (std::find(clipUses.begin(), clipUses.end(), clip.get()) != clipUses.end() ||
        clip->loadState() == Engine::AudioDataLoadState::Unloaded) {
        return;
    }
    TrackedClip& entry = Track(clip);
    entry.idle += IdleStart;
}

bool VoiceRegistry::IsClipInUse(const Engine::AudioClip& clip) const {
    return ClaimsOn(clip) > 0 || std::find(clipUses.begin(), clipUses.end(), &clip) != clipUses.end();
}

void VoiceRegistry::UpdateClipMemory(float dt, float timeScale) {
    if (!unloadingEnabled) {
        return;
    }
    bool loading = false;
    // This pass runs before any ageing, because a single loading clip found here holds back all
    // unloads in the loop below.
    std::erase_if(tracked, [&](const TrackedClip& entry) {
        const std::shared_ptr<Engine::AudioClip> clip = entry.clip.lock();
        if (!clip || clip->loadState() == Engine::AudioDataLoadState::Unloaded) {
            return true;
        }
        if (clip->loadState() == Engine::AudioDataLoadState::Loading) {
            // Such a clip is no longer tracked. With an unloadDelay of 30 that happens once it has
            // been idle for more than 40 seconds.
            if (entry.idle > unloadDelay + LoadingGraceSeconds) {
                return true;
            }
            // A loading clip that is in use has an idle time of 0 and so holds unloads back too;
            // from 10 seconds of idling on it no longer does.
            loading = loading || entry.idle < LoadingGraceSeconds;
        }
        return false;
    });
    // While time stands still clips do not age, so a long pause does not unload what was playing
    // shortly before.
    if (timeScale == 0.0f) {
        return;
    }
    for (TrackedClip& entry : tracked) {
        if (!(entry.idle > 0.0f)) {
            continue;
        }
        entry.idle += dt;
        const std::shared_ptr<Engine::AudioClip> clip = entry.clip.lock();
        // The unload call comes last so that it runs only when all other conditions hold. After a
        // successful unload the entry stays until a later update finds the clip Unloaded.
        if (!loading && entry.idle > unloadDelay && ClaimsOn(*clip) == 0 &&
            clip->loadState() == Engine::AudioDataLoadState::Loaded && !clip->UnloadAudioData()) {
            entry.key = nullptr; // made in code: there is no file to reload it from, so it keeps its samples
        }
    }
    // Marked entries are erased only now, since erasing inside the loop would upset its iteration.
    // The next use of the clip tracks it anew.
    std::erase_if(tracked, [](const TrackedClip& entry) { return entry.key == nullptr; });
}
void VoiceRegistry::LoadClips(const std::vector<std::shared_ptr<Engine::AudioClip>>& clips) {
    for (const auto& clip : clips) {
        if (clip) {
            // Every occurrence is a claim, so a clip in two banks, or twice in one list, must be
            // given up as often as it was loaded.
            ++claims[clip.get()];
            clip->LoadAudioData();
        }
    }
}

void VoiceRegistry::UnloadClips(const std::vector<std::shared_ptr<Engine::AudioClip>>& clips) {
    for (const auto& clip : clips) {
        // A null clip is mapped to the same end result as an unclaimed one, so one test skips
        // both.
        const auto found = clip ? claims.find(clip.get()) : claims.end();
        if (found == claims.end()) {
            continue;
        }
        // With two claims the first call leaves one and the samples stay; the second removes the
        // entry and unloads at once, without waiting for unloadDelay or checking for uses.
        if (--found->second <= 0) {
            claims.erase(found);
            clip->UnloadAudioData();
        }
    }
}

int VoiceRegistry::ClaimsOn(const Engine::AudioClip& clip) const {
    const auto found = claims.find(&clip);
    return found != claims.end() ? found->second : 0;
}

} // namespace Sonquil

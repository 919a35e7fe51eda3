#include "Sonquil/VoiceRegistry.h"

#include <algorithm>

#include "Sonquil/Sound.h"
#include "Sonquil/Voice.h"
#include "engine/audio/AudioClip.h"

namespace Sonquil {

int VoiceRegistry::CountVoices(const Sound& sound, std::vector<Voice*>* voices) const {
    if (voices != nullptr) {
        voices->clear();
    }
    const auto found = sounds.find(sound.GetInstanceID());
    if (found == sounds.end()) {
        return 0;
    }
    int count = 0;
    for (const auto& ref : found->second.voices) {
        if (Voice* voice = ref.get()) {
            ++count;
            if (voices != nullptr) {
                voices->push_back(voice);
            }
        }
    }
    return count;
}

bool VoiceRegistry::CooldownPassed(const Sound& sound, float now) const {
    const auto found = sounds.find(sound.GetInstanceID());
    if (found == sounds.end() || !found->second.started) {
        return true;
    }
    return now - found->second.lastStart >= sound.cooldown;
}

void VoiceRegistry::AddSoundVoice(const Sound& sound, Voice& voice, float now) {
    Entry& entry = sounds[sound.GetInstanceID()];
    const bool known = std::any_of(entry.voices.begin(), entry.voices.end(),
                                   [&](const Engine::Ref<Voice>& ref) { return ref.get() == &voice; });
    if (!known) {
        entry.voices.emplace_back(&voice);
    }
    entry.lastStart = now;
    entry.started = true;
}

void VoiceRegistry::RemoveSoundVoice(const Sound& sound, const Voice& voice) {
    const auto found = sounds.find(sound.GetInstanceID());
    if (found == sounds.end()) {
        return;
    }
    auto& voices = found->second.voices;
    std::erase_if(voices, [&](const Engine::Ref<Voice>& ref) { return ref.get() == &voice || !ref; });
}

void VoiceRegistry::LoadClips(const std::vector<std::shared_ptr<Engine::AudioClip>>& clips) {
    for (const auto& clip : clips) {
        if (clip) {
            ++claims[clip.get()];
            clip->LoadAudioData();
        }
    }
}

void VoiceRegistry::UnloadClips(const std::vector<std::shared_ptr<Engine::AudioClip>>& clips) {
    for (const auto& clip : clips) {
        const auto found = clip ? claims.find(clip.get()) : claims.end();
        if (found == claims.end()) {
            continue;
        }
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

/*
 * Plays one randomly chosen item of a sound list and keeps the list's own voices counted. PlayLeaf
 * is the path of a play: it passes the voice limit and the cooldown, picks an item, folds the
 * list's delay and volume into the options, hands them to the hub and then sets a pitch override
 * on the returned voice. Handlers on that voice add it to and take it from the hub's registry, the
 * same one the limit and cooldown checks ask. The remembered last pick links one choice to the
 * next.
 */
#include "Sonquil/SoundListContainer.h"

#include <algorithm>

#include "Sonquil/AudioHub.h"
#include "Sonquil/AudioUtility.h"
#include "Sonquil/MixValue.h"
#include "Sonquil/Sound.h"
#include "Sonquil/Voice.h"
#include "Sonquil/VoicePool.h"
#include "engine/audio/AudioSettings.h"
#include "engine/core/Debug.h"
#include "engine/math/Random.h"

namespace Sonquil {

namespace {

constexpr float MinPitch = 0.1f;
constexpr float MaxPitch = 3.0f;

// The cooldown test and the voice registrations both take their time here, so they stay on the one
// DSP clock.
float Now() {
    return static_cast<float>(Engine::AudioSettings::dspTime());
}

} // namespace

Sound* SoundListContainer::ChooseNext() {
    if (items.empty()) {
        return nullptr;
    }
    // A single item is returned without touching lastPick and without a log, even when its slot is
    // null.
    if (items.size() == 1) {
        return items.front().get();
    }
    const int count = static_cast<int>(items.size());
    int index = AudioUtility::SharedRandom().Range(0, count);
    // One draw is already made, so the loop adds at most four. With two items and even odds, a
    // repeat survives all five draws once in 32 plays. A lastPick of -1 equals no index, so the
    // first draw then stands.
    for (int draw = 1; draw < RepeatDraws && index == lastPick; ++draw) {
        index = AudioUtility::SharedRandom().Range(0, count);
    }
    Sound* item = items[static_cast<std::size_t>(index)].get();
    if (item != nullptr) {
        lastPick = index;
    } else {
        Engine::Debug::LogError("Sound list " + name() + " has no sound at index " + std::to_string(index), this);
    }
    return item;
}

std::vector<Sound*> SoundListContainer::GetLeafSounds() {
    std::vector<Sound*> leaves;
    CollectLeaves(leaves);
    return leaves;
}

void SoundListContainer::CollectLeaves(std::vector<Sound*>& out) {
    for (const auto& item : items) {
        AddLeaf(out, item.get());
    }
}

bool SoundListContainer::Contains(const SoundAssetBase* other) const {
    // The null test comes first because an empty slot also yields null and would otherwise match a
    // null argument.
    return other != nullptr && std::any_of(items.begin(), items.end(),
                                           [other](const Engine::Ref<Sound>& item) { return item.get() == other; });
}

bool SoundListContainer::AdmitForLimit(const PlayOptions& options) {
    AudioHub* hub = AudioHub::Instance();
    std::vector<Voice*> voices;
    // The count also fills `voices` for the search below. With a limit of 3, a play passes while 2
    // voices are counted and must steal once there are 3.
    if (voiceLimit <= 0 || hub == nullptr || hub->registry().CountListVoices(*this, &voices) < voiceLimit) {
        return true;
    }
    const auto mode = static_cast<StealMode>(stealMode);
    if (mode != StealMode::Quietest && mode != StealMode::Oldest) {
        return false;
    }
    Voice* candidate = nullptr;
    for (Voice* voice : voices) {
        // A voice already fading is on its way out, so stopping it again would make no new room.
        if (voice->IsFadingOut()) {
            continue;
        }
        // The strict comparison keeps the earlier voice in the registry's order when two tie.
        const bool better =
            candidate == nullptr || (mode == StealMode::Quietest ? voice->volume() < candidate->volume()
                                                                 : voice->startTime() < candidate->startTime());
        if (better) {
            candidate = voice;
        }
    }
    if (mode == StealMode::Quietest) {
        // The first item stands for the list: which item plays is not drawn yet.
        Sound* first = items.empty() ? nullptr : items.front().get();
        Voice* probe = hub->pool().probeVoice();
        const float estimate =
            first != nullptr && probe != nullptr ? probe->EstimateStartVolume(*first, options) : 0.0f;
        // The new play must be strictly louder than the quietest voice: an estimate of 0.6 robs a
        // voice at 0.5, while 0.5 against 0.5 is refused. With no first item or no probe the
        // estimate is 0, which beats no voice at 0 or above.
        if (candidate == nullptr || !(estimate > candidate->volume())) {
            return false;
        }
    }
    if (candidate != nullptr) {
        candidate->Stop(StealFadeSeconds);
    }
    return true;
}

// The options come by value, so the delay and gain added here stay with this one play and do not
// reach the caller's copy.
Voice* SoundListContainer::PlayLeaf(SoundListContainer& container, PlayOptions options) {
    AudioHub* hub = AudioHub::Instance();
    if (hub == nullptr || !container.AdmitForLimit(options)) {
        return nullptr;
    }
    if (container.cooldown > 0.0f && !hub->registry().ListCooldownPassed(container, Now())) {
        return nullptr;
    }
    Sound* sound = container.ChooseNext();
    if (!Engine::IsAlive(sound)) {
        return nullptr;
    }
    // With an item delay of 0.1 and a container delay of 0.2, a play passing 0 waits 0.3, and one
    // passing 0.5 waits 0.6.
    const double base = options.delay > 0.0 ? options.delay : static_cast<double>(container.defaultDelay);
    // The item's own delay always adds, even to an explicit one.
    options.delay = static_cast<double>(sound->defaultDelay) + base;
    float volume = container.minVolume;
    if (container.minVolume != container.maxVolume) {
        volume = Engine::Random::Range(container.minVolume, container.maxVolume);
    }
    options.gains.emplace_back(MixValue(std::clamp(volume, 0.0f, 1.0f), "List volume"));
    Voice* voice = AudioHub::Play(sound, options);
    if (voice == nullptr) {
        return nullptr;
    }
    float pitch = container.minPitch;
    if (container.minPitch != container.maxPitch) {
        pitch = Engine::Random::Range(container.minPitch, container.maxPitch);
    }
    pitch = std::clamp(pitch, MinPitch, MaxPitch);
    if (pitch != 1.0f) {
        voice->SetOverride(VoiceParameter::Pitch, pitch);
    }
    // The handlers can outlive the container, so they hold a Ref and test it, and look the hub up
    // anew on each call.
    const Engine::Ref<SoundListContainer> list(&container);
    const auto add = [list](Voice& v) {
        AudioHub* h = AudioHub::Instance();
        if (const SoundListContainer* c = list.get(); c != nullptr && h != nullptr) {
            h->registry().AddListVoice(*c, v, Now());
        }
    };
    const auto remove = [list](Voice& v) {
        AudioHub* h = AudioHub::Instance();
        if (const SoundListContainer* c = list.get(); c != nullptr && h != nullptr) {
            h->registry().RemoveListVoice(*c, v);
        }
    };
    // Counted from its start; a resumed voice starts again and counts again, so a pause and resume does
    // not leave the container's limit short of a playing voice.
    voice->Started.Add(add);
    // A voice already playing here had its start before the handler was attached, so it is counted
    // by hand.
    if (voice->state() == VoiceState::Playing) {
        add(*voice);
    }
    voice->Paused.Add(remove);
    voice->Finished.Add(remove);
    return voice;
}

void SoundListContainer::Validate() {
    // Rounding comes before the comparisons, so they judge the stored values: a minimum of 0.804
    // and a maximum of 0.8 both become 0.8.
    minVolume = AudioUtility::RoundClamp01(minVolume, 2);
    maxVolume = AudioUtility::RoundClamp01(maxVolume, 2);
    minPitch = AudioUtility::RoundClamp(minPitch, MinPitch, MaxPitch, 2);
    maxPitch = AudioUtility::RoundClamp(maxPitch, MinPitch, MaxPitch, 2);
    if (minVolume > maxVolume) {
        minVolume = maxVolume;
    }
    if (maxPitch < minPitch) {
        minPitch = maxPitch;
    }
}

} // namespace Sonquil

/*
 * Plays a sound built from an intro, a loop and an outro, and answers which sounds such an asset
 * holds. Play sends the intro and the loop through Start, which files each voice in a slot table
 * shared with the voices' handlers. Arm then hangs a handler on the voice whose stop is to bring
 * in the outro, and that handler goes through Start as well. Stop disarms before it stops a voice,
 * because stopping an armed voice is what starts the outro.
 */
#include "Sonquil/IntroLoopOutroSound.h"

#include <array>

#include "Sonquil/SoundPlayer.h"
#include "Sonquil/Voice.h"

namespace Sonquil {

// Shared with the voices' handlers, which hold it weakly: a handler that fires after the instance went
// finds nothing.
struct IntroLoopOutroState::Slots {
    // Indexed by Part, so the order is intro, loop, outro.
    std::array<Engine::Ref<Voice>, 3> voices;
    Engine::Ref<Voice> armed; // the voice whose Stopping starts the outro
    // Has a meaning only while armed is set, which is why Disarm tests armed first.
    Engine::EventToken armedToken{};
};

// Compares the parts and what they hold, not this asset itself.
bool IntroLoopOutroSound::Contains(const SoundAssetBase* other) const {
    for (const auto* part : {intro.get(), loop.get(), outro.get()}) {
        if (part != nullptr && IsOrContains(part, other)) {
            return true;
        }
    }
    return false;
}

void IntroLoopOutroSound::CollectLeaves(std::vector<Sound*>& out) {
    for (SoundAssetBase* part : {intro.get(), loop.get(), outro.get()}) {
        for (Sound* leaf : Flatten(part)) {
            AddLeaf(out, leaf);
        }
    }
}

IntroLoopOutroState::IntroLoopOutroState() : slots(std::make_shared<Slots>()) {}

IntroLoopOutroState::~IntroLoopOutroState() {
    Disarm();
}

// Null before the first play and again once the voice has finished, so test the result each time
// and do not keep it.
Voice* IntroLoopOutroState::introVoice() const {
    return slots->voices[static_cast<std::size_t>(Part::Intro)].get();
}
Voice* IntroLoopOutroState::loopVoice() const {
    return slots->voices[static_cast<std::size_t>(Part::Loop)].get();
}
Voice* IntroLoopOutroState::outroVoice() const {
    return slots->voices[static_cast<std::size_t>(Part::Outro)].get();
}

bool IntroLoopOutroState::IsIntroPlaying() const {
    const Voice* v = introVoice();
    return v != nullptr && v->IsPlaying();
}
bool IntroLoopOutroState::IsLoopPlaying() const {
    const Voice* v = loopVoice();
    return v != nullptr && v->IsPlaying();
}
bool IntroLoopOutroState::IsOutroPlaying() const {
    const Voice* v = outroVoice();
    return v != nullptr && v->IsPlaying();
}

// Static and given the slots, so that the Stopping handler can call it with only the slots it has
// locked.
Voice* IntroLoopOutroState::Start(const std::shared_ptr<Slots>& slots, const Engine::Object* part,
                                  const PlayOptions& options, Part slot, const Track& track) {
    Voice* voice = SoundPlayer::Play(const_cast<Engine::Object*>(part), options);
    auto& held = slots->voices[static_cast<std::size_t>(slot)];
    // Stored before the null test: a play that fails also clears the voice of an earlier play from
    // the slot.
    held = voice;
    if (voice == nullptr) {
        return nullptr;
    }
    // Calling an empty std::function would throw.
    if (track) {
        track(*voice);
    }
    // Pooled voices come back for other sounds: the slot lets go of this one when it ends.
    voice->Finished.Add([weak = std::weak_ptr<Slots>(slots), slot](Voice& finished) {
        if (const auto alive = weak.lock()) {
            auto& current = alive->voices[static_cast<std::size_t>(slot)];
            // A newer play may have refilled the slot before the old voice ends; only the voice
            // still held there may clear it.
            if (current.get() == &finished) {
                current = nullptr;
            }
        }
    });
    return voice;
}

void IntroLoopOutroState::Arm(const std::shared_ptr<Slots>& slots, Voice& voice, Part slot,
                              const Engine::Ref<SoundAssetBase>& outro, const PlayOptions& options,
                              const Track& track) {
    PlayOptions outroOptions = options;
    outroOptions.fadeIn = -1.0f;
    slots->armed = &voice;
    // The handler may run long after Play has returned, so it captures copies and no references.
    slots->armedToken =
        voice.Stopping.Add([weak = std::weak_ptr<Slots>(slots), slot, outro, outroOptions, track](Voice& stopping) {
            const auto alive = weak.lock();
            if (!alive) {
                return;
            }
            alive->armed = nullptr;
            // A voice that a later play has replaced in its slot starts no outro.
            if (alive->voices[static_cast<std::size_t>(slot)].get() == &stopping) {
                if (const SoundAssetBase* part = outro.get()) {
                    Start(alive, part, outroOptions, Part::Outro, track);
                }
            }
        });
}

// Does nothing when no voice is armed, so it can be called repeatedly.
void IntroLoopOutroState::Disarm() {
    if (Voice* voice = slots->armed.get()) {
        voice->Stopping.Remove(slots->armedToken);
    }
    slots->armed = nullptr;
}

void IntroLoopOutroState::Play(const IntroLoopOutroSound& asset, const PlayOptions& options, const Track& track) {
    PlayOptions introOptions = options;
    // The caller's fade-in is meant for the loop alone; a negative value leaves the intro its own.
    introOptions.fadeIn = -1.0f;
    // The delay is zeroed for the intro, the loop and, through Arm, the outro alike, so it cannot
    // shift one part against another.
    introOptions.delay = 0.0;
    if (const SoundAssetBase* part = asset.intro.get()) {
        Voice* voice = Start(slots, part, introOptions, Part::Intro, track);
        // The intro carries the outro only when the asset has no loop; otherwise the end of the
        // intro would bring in the outro while the loop still plays.
        if (voice != nullptr && !asset.loop && asset.outro) {
            Arm(slots, *voice, Part::Intro, asset.outro, introOptions, track);
        }
    }
    if (const SoundAssetBase* part = asset.loop.get()) {
        PlayOptions loopOptions = options;
        loopOptions.delay = 0.0;
        Voice* voice = Start(slots, part, loopOptions, Part::Loop, track);
        if (voice != nullptr && asset.outro) {
            Arm(slots, *voice, Part::Loop, asset.outro, introOptions, track);
        }
    }
}

void IntroLoopOutroState::Stop(bool stopIntro, bool skipOutro, float fadeOut) {
    // A stop that skips the outro disarms it whichever part holds it, so a stopped emitter never hears an
    // outro later (when the intro stops itself near its end, say).
    if (skipOutro) {
        Disarm();
    }
    // Without a loop and with stopIntro false, the intro plays on; unless skipOutro disarmed it,
    // the outro then waits for a later stop of the intro.
    if (Voice* intro = introVoice(); stopIntro && intro != nullptr && intro->state() != VoiceState::Idle) {
        intro->Stop(-1.0f);
    }
    if (Voice* loop = loopVoice(); loop != nullptr && loop->state() != VoiceState::Idle) {
        loop->Stop(fadeOut);
    }
    // Disarm has already run when skipOutro is set, so this concerns only an outro that started
    // earlier.
    if (Voice* outro = outroVoice(); skipOutro && outro != nullptr && outro->state() != VoiceState::Idle) {
        outro->Stop(-1.0f);
    }
}

} // namespace Sonquil

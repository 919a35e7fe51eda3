/*
 * Starts any kind of sound asset from one call and silences all active voices from another. Play
 * finds the asset's kind by dynamic casts, from the most specific to the most general, and passes
 * it to the list, the hub or the layer set's own instance. PlayAt instead wraps the asset in a new
 * instance that the caller owns. The class keeps no state; voices live in the hub's pool.
 */
#include "Sonquil/SoundPlayer.h"

#include <vector>

#include "Sonquil/AudioHub.h"
#include "Sonquil/ParameterLayerSet.h"
#include "Sonquil/RandomAreaContainer.h"
#include "Sonquil/ScatterContainer.h"
#include "Sonquil/Sound.h"
#include "Sonquil/SoundAssetBase.h"
#include "Sonquil/SoundListContainer.h"
#include "Sonquil/Voice.h"
#include "Sonquil/VoicePool.h"
#include "engine/core/Debug.h"

namespace Sonquil {

std::unique_ptr<SoundInstance> SoundPlayer::PlayAt(SoundAssetBase* asset, Engine::Vector3 position,
                                                   Engine::Object* owner, Engine::Transform* follow, float fadeIn,
                                                   SoundInstance::ParameterCallback callback, bool suppress) {
    if (suppress) {
        return nullptr;
    }
    auto instance = std::make_unique<SoundInstance>(asset, owner, std::move(callback));
    instance->Play(position, owner, follow, fadeIn);
    return instance;
}

Voice* SoundPlayer::Play(Engine::Object* asset, const PlayOptions& options, bool suppress) {
    if (suppress) {
        return nullptr;
    }
    // Chosen before the liveness test so that the missing-sound warning can still point at the
    // owner.
    Engine::Object* context = Engine::IsAlive(options.owner.get()) ? options.owner.get() : asset;
    if (!Engine::IsAlive(asset)) {
        Engine::Debug::LogWarning("There is no sound to play", context);
        return nullptr;
    }
    // Lists must be tested before ISoundSource, which they also implement. Through that branch a
    // list would still pick an item, but would skip its limit, cooldown, delay and random volume
    // and pitch.
    if (auto* list = dynamic_cast<SoundListContainer*>(asset)) {
        if (dynamic_cast<ScatterContainer*>(list) != nullptr || dynamic_cast<RandomAreaContainer*>(list) != nullptr) {
            Engine::Debug::LogWarning("List " + asset->name() + " is meant for timed playback; playing it once",
                                      context);
        }
        return SoundListContainer::PlayLeaf(*list, options);
    }
    if (auto* source = dynamic_cast<ISoundSource*>(asset)) {
        return AudioHub::Play(source->GetPlayable(), options);
    }
    if (auto* layered = dynamic_cast<ParameterLayerSet*>(asset)) {
        // Its layers play through the set's own instance, which keeps their voices.
        layered->GetInstance().Play(options.position, options.owner.get(), options.follow.get(), options.fadeIn);
        // Null here does not mean that nothing was started: the layers' voices belong to the set's
        // instance, and there is no single voice to return.
        return nullptr;
    }
    Engine::Debug::LogWarning("Cannot play " + asset->name() + ": it is not a sound or a sound list", context);
    return nullptr;
}

void SoundPlayer::StopAll() {
    AudioHub* hub = AudioHub::Instance();
    if (hub == nullptr) {
        return;
    }
    // Releasing takes a voice off the active list, so work on a copy.
    const std::vector<Engine::Ref<Voice>> voices = hub->pool().activeVoices();
    for (auto it = voices.rbegin(); it != voices.rend(); ++it) {
        // The copy can go stale while the loop runs, so a voice that is gone or already idle is
        // passed over.
        if (Voice* voice = it->get(); voice != nullptr && voice->state() != VoiceState::Idle) {
            voice->Release();
        }
    }
}

} // namespace Sonquil

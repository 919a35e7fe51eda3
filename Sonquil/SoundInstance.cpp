/*
 * Plays an asset of any supported kind and keeps the resulting voices under one control. The
 * constructor chooses the mode from the asset's type: intro-loop-outro parts, a layer set, a timed
 * mode, or a single voice per play. PlayWithValue fills one PlayOptions and hands it to that mode,
 * and the voices then pass through ApplyOverrides and Track into liveVoices. Gains, overrides,
 * Pause and Resume work on that list, and each voice's finished handler takes it out again.
 */
#include "Sonquil/SoundInstance.h"

#include <algorithm>

#include "Sonquil/AudioHub.h"
#include "Sonquil/IntroLoopOutroSound.h"
#include "Sonquil/ParameterLayerSet.h"
#include "Sonquil/RandomAreaContainer.h"
#include "Sonquil/ScatterContainer.h"
#include "Sonquil/Sound.h"
#include "Sonquil/SoundAssetBase.h"
#include "Sonquil/SoundListContainer.h"
#include "Sonquil/TimedPlayback.h"
#include "engine/audio/AudioSettings.h"
#include "engine/core/Debug.h"
#include "engine/scene/Transform.h"

namespace Sonquil {

namespace {

// The registry counts a layer voice while it plays: from its start (now, or when a delay runs out) until
// it pauses or ends.
void TrackLayerVoice(const ParameterLayerSet& set, Voice& voice, bool delayed) {
    // The handlers outlive this call and perhaps the set, so they hold a Ref and check it each
    // time. The const_cast is needed because the Ref is to a non-const Object.
    const Engine::Ref<Engine::Object> setRef(const_cast<ParameterLayerSet*>(&set));
    const auto add = [setRef](Voice& v) {
        AudioHub* hub = AudioHub::Instance();
        if (const Engine::Object* s = setRef.get(); s != nullptr && hub != nullptr) {
            hub->registry().AddLayerVoice(*s, v, static_cast<float>(Engine::AudioSettings::dspTime()));
        }
    };
    const auto remove = [setRef](Voice& v) {
        AudioHub* hub = AudioHub::Instance();
        if (const Engine::Object* s = setRef.get(); s != nullptr && hub != nullptr) {
            hub->registry().RemoveLayerVoice(*s, v);
        }
    };
    // A delayed voice is counted when Started fires; one without a delay is counted here directly.
    if (delayed) {
        voice.Started.Add(add);
    } else {
        add(voice);
    }
    // A voice that pauses and later finishes reaches the handler twice, so RemoveLayerVoice has to
    // accept a voice it no longer counts.
    voice.Paused.Add(remove);
    voice.Finished.Add(remove);
}

} // namespace

// Tests the asset's type from the special kinds to the general one. Intro-loop-outro sounds and
// layer sets return before the ISoundSource test, while random-area and scatter lists must pass it
// before they get a timed mode. A rejected asset leaves playedAsset empty, so IsValid is false and
// later plays return without doing anything.
SoundInstance::SoundInstance(SoundAssetBase* asset, Engine::Object* owner, ParameterCallback callback)
    : ownerRef(owner), parameterCallback(std::move(callback)), self(std::make_shared<SoundInstance*>(this)) {
    overrides.fill(UnsetOverride);
    if (!Engine::IsAlive(asset)) {
        Engine::Debug::LogError("A sound instance was made without a sound", owner);
        return;
    }
    if (auto* threePart = dynamic_cast<IntroLoopOutroSound*>(asset)) {
        playedAsset = threePart;
        parts = std::make_unique<IntroLoopOutroState>();
        return;
    }
    if (auto* layered = dynamic_cast<ParameterLayerSet*>(asset)) {
        playedAsset = layered;
        return;
    }
    if (dynamic_cast<ISoundSource*>(asset) == nullptr) {
        Engine::Debug::LogError("Sound asset " + asset->name() + " cannot be played as one sound", owner);
        return;
    }
    playedAsset = asset;
    if (dynamic_cast<RandomAreaContainer*>(asset) != nullptr || dynamic_cast<ScatterContainer*>(asset) != nullptr) {
        timed = std::make_unique<TimedPlayback>(*this);
    }
}

// Defined here because the header only forward-declares the types behind `parts` and `timed`, and
// unique_ptr needs them complete to delete them.
SoundInstance::~SoundInstance() = default;

void SoundInstance::Adopt(Voice& voice) {
    ApplyOverrides(voice);
    Track(voice);
}

void SoundInstance::HubFrameUpdate(float dt) {
    if (timed) {
        timed->UpdateFrame(dt);
    }
}

void SoundInstance::HubSlowUpdate(float elapsed) {
    static_cast<void>(elapsed);
    if (timed) {
        timed->UpdateSlow();
    }
}

SoundAssetBase* SoundInstance::asset() const {
    return playedAsset.get();
}

bool SoundInstance::IsValid() const {
    return playedAsset.get() != nullptr;
}

void SoundInstance::Play(Engine::Vector3 position, Engine::Object* owner, Engine::Transform* follow, float fadeIn) {
    // A layer set played this way evaluates its layers at 0.
    PlayWithValue(position, 0.0f, owner, follow, fadeIn);
}

void SoundInstance::PlayWithValue(Engine::Vector3 position, float layerValue, Engine::Object* owner,
                                  Engine::Transform* follow, float fadeIn) {
    SoundAssetBase* asset = playedAsset.get();
    if (asset == nullptr) {
        return;
    }
    PlayOptions options;
    options.position = position;
    options.owner = Engine::IsAlive(owner) ? owner : ownerRef.get();
    options.follow = follow;
    options.fadeIn = fadeIn;
    // A copy of the gains held now; a gain added later reaches live voices through AddGain
    // instead.
    options.gains = extraGains;
    options.parameterCallback = parameterCallback;
    if (auto* layered = dynamic_cast<ParameterLayerSet*>(asset)) {
        PlayLayers(*layered, options, layerValue);
        return;
    }
    if (timed) {
        // A new run: the old one's voices fade with their own fade-outs, and the mode starts again.
        timed->Stop(false);
        StopVoices(-1.0f);
        // The timed mode receives just the transform to follow and the owner; the position and
        // fade-in of this call are not passed on.
        timed->Start(follow, options.owner.get());
        return;
    }
    if (const auto* threePart = dynamic_cast<const IntroLoopOutroSound*>(asset); threePart != nullptr && parts) {
        // A new play fades the old loop and outro out without an outro of their own; an old intro runs out.
        parts->Stop(false, true, -1.0f);
        // The parts call back only while their state lives, and the state lives inside this instance.
        parts->Play(*threePart, options, [this](Voice& voice) {
            // Tracking the part voices lets Pause, gains and overrides reach them, although
            // stopping them goes through `parts`.
            ApplyOverrides(voice);
            Track(voice);
        });
        return;
    }
    Voice* voice = nullptr;
    // A list that gets here has passed the constructor's ISoundSource test, so it must be
    // recognised first or it would be played as a bare leaf. The caller's fade-in is replaced
    // because the list brings its own.
    if (auto* list = dynamic_cast<SoundListContainer*>(asset)) {
        options.fadeIn = -1.0f;
        voice = SoundListContainer::PlayLeaf(*list, std::move(options));
    } else if (auto* source = dynamic_cast<ISoundSource*>(asset)) {
        Sound* sound = source->GetPlayable();
        if (!Engine::IsAlive(sound)) {
            return;
        }
        voice = AudioHub::Play(sound, options);
    }
    if (voice != nullptr) {
        ApplyOverrides(*voice);
        Track(*voice);
    }
}

// Starts one voice for each layer that EvaluateLayer accepts at `value`. A layer without a live
// asset, or whose play is refused, is skipped and the others still play.
void SoundInstance::PlayLayers(ParameterLayerSet& set, const PlayOptions& base, float value) {
    for (int i = 0; i < static_cast<int>(set.layers.size()); ++i) {
        MixValue gain;
        if (!set.EvaluateLayer(i, value, gain)) {
            continue;
        }
        const ParameterLayer& layer = set.layers[static_cast<std::size_t>(i)];
        SoundAssetBase* asset = layer.asset.get();
        if (asset == nullptr) {
            continue;
        }
        // A fresh copy per layer, since otherwise the gains and delay of one layer would carry
        // over into the next.
        PlayOptions options = base;
        options.fadeIn = -1.0f;
        options.gains.insert(options.gains.begin(), gain); // the layer's gain first, then the instance's
        Voice* voice = nullptr;
        if (auto* list = dynamic_cast<SoundListContainer*>(asset)) {
            options.delay = static_cast<double>(list->defaultDelay + layer.delay);
            voice = SoundListContainer::PlayLeaf(*list, options);
        } else if (auto* source = dynamic_cast<ISoundSource*>(asset)) {
            Sound* sound = source->GetPlayable();
            if (!Engine::IsAlive(sound)) {
                continue;
            }
            // The sound's default delay applies by itself only when the passed delay is 0 or less,
            // so it is added here: a layer delay of 0.25 s and a default of 0.5 s start the voice
            // after 0.75 s.
            options.delay = static_cast<double>(layer.delay + sound->defaultDelay);
            voice = AudioHub::Play(sound, options);
        } else {
            Engine::Debug::LogError("Layer " + std::to_string(i) + " of " + set.name() +
                                        " is neither a sound nor a sound list and is skipped",
                                    &set);
            continue;
        }
        if (voice == nullptr) {
            continue;
        }
        ApplyOverrides(*voice);
        Track(*voice);
        TrackLayerVoice(set, *voice, options.delay > 0.0);
    }
}

void SoundInstance::Track(Voice& voice) {
    // Appending keeps start order, which StopVoices relies on to stop the last started voice
    // first.
    liveVoices.emplace_back(&voice);
    voice.Finished.Add([weak = std::weak_ptr<SoundInstance*>(self)](Voice& finished) {
        if (const auto alive = weak.lock()) {
            // liveVoices can therefore shrink in the middle of a call that ends a voice, and code
            // walking the list has to allow for that.
            std::erase_if((*alive)->liveVoices, [&](const Engine::Ref<Voice>& ref) { return ref.get() == &finished; });
        }
    });
}

void SoundInstance::StopParts(bool stopIntro, bool skipOutro, float fadeOut) {
    if (parts) {
        parts->Stop(stopIntro, skipOutro, fadeOut);
        return;
    }
    Stop(fadeOut);
}

void SoundInstance::Stop(float fadeOut) {
    if (parts) {
        // The parts stop their own voices, so StopVoices is not run as well; it would also cut a
        // playing intro.
        parts->Stop(false, true, fadeOut);
        return;
    }
    if (timed) {
        timed->Stop(true);
    }
    StopVoices(fadeOut);
}

void SoundInstance::StopVoices(float fadeOut) {
    // A voice that releases at once leaves the list from its finished handler, so walk from the back.
    for (std::size_t i = liveVoices.size(); i-- > 0;) {
        // One Stop may end several voices. If stopping index 2 of three leaves a single entry,
        // index 1 is past the end and is skipped, and the walk goes on to index 0.
        if (i >= liveVoices.size()) {
            continue;
        }
        if (Voice* voice = liveVoices[i].get(); voice != nullptr && voice->state() != VoiceState::Idle) {
            voice->Stop(fadeOut);
        }
    }
}

void SoundInstance::Pause() {
    if (timed) {
        timed->Pause();
    }
    for (std::size_t i = liveVoices.size(); i-- > 0;) {
        if (Voice* voice = liveVoices[i].get(); voice != nullptr && voice->state() != VoiceState::Idle) {
            voice->Pause(true);
        }
    }
}

void SoundInstance::Resume() {
    if (timed) {
        timed->Resume();
    }
    // Walks a copy, so a voice that leaves liveVoices during Resume cannot invalidate the loop.
    // Voices in any state but Waiting are left alone.
    const std::vector<Engine::Ref<Voice>> voices = liveVoices;
    for (const auto& ref : voices) {
        if (Voice* voice = ref.get(); voice != nullptr && voice->state() == VoiceState::Waiting) {
            voice->Resume();
        }
    }
}

bool SoundInstance::IsPlaying() const {
    // Reads the voice list alone: a paused voice still counts, and a timed mode with no voice in
    // the list does not. A destroyed asset gives false even while voices sound.
    return IsValid() && !liveVoices.empty();
}

bool SoundInstance::IsActive() const {
    if (!IsPlaying()) {
        return false;
    }
    return std::any_of(liveVoices.begin(), liveVoices.end(), [](const Engine::Ref<Voice>& ref) {
        const Voice* voice = ref.get();
        return voice != nullptr && !voice->IsFadingOut();
    });
}

void SoundInstance::AddGain(GainSlot gain) {
    extraGains.push_back(gain);
    for (const auto& ref : liveVoices) {
        if (Voice* voice = ref.get()) {
            voice->AddGain(gain);
        }
    }
}

void SoundInstance::RemoveGain(const GainSlot& gain) {
    const auto found =
        std::find_if(extraGains.begin(), extraGains.end(), [&](const GainSlot& held) { return SameGain(held, gain); });
    // Erases one match, so a gain added twice needs two removals. Live voices are asked below even
    // when the instance held no such gain.
    if (found != extraGains.end()) {
        extraGains.erase(found);
    }
    for (const auto& ref : liveVoices) {
        if (Voice* voice = ref.get()) {
            voice->RemoveGain(gain);
        }
    }
}

void SoundInstance::SetOverride(VoiceParameter parameter, float value) {
    // Storing UnsetOverride makes ApplyOverrides pass over this parameter for later voices, while
    // the loop below hands the marker to the live ones.
    overrides[static_cast<std::size_t>(parameter)] = value;
    for (const auto& ref : liveVoices) {
        if (Voice* voice = ref.get()) {
            voice->SetOverride(parameter, value);
        }
    }
}

void SoundInstance::ApplyOverrides(Voice& voice) const {
    for (int i = 0; i < VoiceParameterCount; ++i) {
        // Values at or below the marker count as unset, and so does NaN, which fails the
        // comparison; the voice then keeps its own value.
        if (overrides[static_cast<std::size_t>(i)] > UnsetOverride) {
            voice.SetOverride(static_cast<VoiceParameter>(i), overrides[static_cast<std::size_t>(i)]);
        }
    }
}

bool SoundInstance::TryGetParameter(int id, float& value) const {
    // Cleared first, so the caller reads 0 rather than an old value when there is no callback.
    value = 0.0f;
    return parameterCallback ? parameterCallback(id, value) : false;
}

} // namespace Sonquil

/*
 * Keeps one background track going through the audio hub and plays named cues beside it. SetTrack
 * remembers the asset and PlayMusic starts a voice for it; when that voice finishes,
 * OnTrackFinished starts the track again. A refused play leaves the track remembered but without a
 * voice, and the hub's slow update then tries again. The finish handler must come off before a
 * voice is stopped on purpose, or its end would restart the music. Initialize has to run first: it
 * starts the hub, makes the owning object and ties the bus volumes to the settings.
 */
#include "Ostrane.Kavi7/audio/SoundtrackService.h"

#include <algorithm>
#include <string>
#include <vector>

#include "Ostrane.Kavi7/app/GameSettings.h"
#include "Sonquil/AudioHub.h"
#include "Sonquil/GainValue.h"
#include "Sonquil/Sound.h"
#include "Sonquil/SoundAssetBase.h"
#include "Sonquil/SoundBank.h"
#include "Sonquil/SoundPlayer.h"
#include "Sonquil/Voice.h"
#include "engine/audio/AudioClip.h"
#include "engine/scene/Destroy.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneRegistry.h"
#include "engine/scene/Transform.h"

namespace Ostrane::Kavi7::Audio {

using Sonquil::AudioBus;
using Sonquil::AudioHub;

SoundtrackService::SoundtrackService(SoundtrackServiceConfig serviceConfig) : config(std::move(serviceConfig)) {}

SoundtrackService::~SoundtrackService() {
    // The hub, the voice's finish handler and the general volume's handler point back at this
    // service, so they are detached before it is gone. Without Initialize there are no settings
    // and no object, and those steps are skipped.
    AudioHub::Unregister(static_cast<int>(Sonquil::HubUpdateKind::Slow), this);
    ForgetVoice();
    if (gameSettings != nullptr) {
        gameSettings->BusOneVolume().Changed().Remove(busOneToken);
        gameSettings->GeneralVolume().Changed().Remove(generalToken);
    }
    if (Engine::GameObject* object = root.get()) {
        Engine::Destroy(object);
    }
}

void SoundtrackService::Initialize(App::IGameSettings& settings) {
    SetLogPrefix("Soundtrack", "audio");
    Sonquil::AudioHubSettings* hubSettings = config.hubSettings.get();
    // Missing hub settings are reported but do not stop the rest: the object, the volumes and the
    // hub registration are still set up.
    if (hubSettings == nullptr) {
        LogError("No audio hub settings: the game plays no sound");
    } else {
        AudioHub::Initialize(*hubSettings);
    }
    Engine::GameObject* object = Engine::GameObject::Create("Soundtrack");
    // Kept across scene loads, so the owner of the music does not go with a scene.
    Engine::DontDestroyOnLoad(object);
    root = object;

    gameSettings = &settings;
    // With a general volume of 0.8 and a music volume of 0.5, buses 0, 2, 3, 4 and 5 are set to
    // 0.8 and bus 1 to 0.5.
    SetVolume(AudioBus::Bus0, settings.GeneralVolume().Value());
    AudioHub::SetBusVolume(AudioBus::Bus1, settings.BusOneVolume().Value());
    busOneToken = settings.BusOneVolume().Changed().Add([](float v) { AudioHub::SetBusVolume(AudioBus::Bus1, v); });
    generalToken = settings.GeneralVolume().Changed().Add([this](float v) { SetVolume(AudioBus::Bus0, v); });
    AudioHub::Register(static_cast<int>(Sonquil::HubUpdateKind::Slow), this);
    Log("Soundtrack service started");
}

Engine::Object* SoundtrackService::Owner() const {
    if (Engine::GameObject* object = root.get()) {
        return &object->transform();
    }
    return nullptr;
}

Sonquil::AudioHub* SoundtrackService::Hub() {
    return AudioHub::Instance();
}

Sonquil::Voice* SoundtrackService::currentVoice() const {
    Sonquil::Voice* v = voice.get();
    // An idle voice counts as none, so callers can get null although the handle still points at a
    // voice.
    return v != nullptr && v->state() != Sonquil::VoiceState::Idle ? v : nullptr;
}

void SoundtrackService::SetVolume(AudioBus kind, float volume) {
    if (kind == AudioBus::Bus0) {
        for (const AudioBus bus : {AudioBus::Bus0, AudioBus::Bus2, AudioBus::Bus3, AudioBus::Bus4, AudioBus::Bus5}) {
            AudioHub::SetBusVolume(bus, volume);
        }
    } else if (kind == AudioBus::Bus1) {
        AudioHub::SetBusVolume(AudioBus::Bus1, volume);
    } else {
        LogError("No volume of kind " + std::to_string(static_cast<int>(kind)) + "; 0 is general, 1 music");
    }
}

float SoundtrackService::GetBusVolume(AudioBus bus) const {
    const Sonquil::GainValue* gain = AudioHub::GetBus(bus);
    return gain != nullptr ? gain->current() : 0.0f;
}

// Lets go of the voice without stopping it. The handler is removed while the token still belongs
// to this voice; after that its end no longer reaches OnTrackFinished.
void SoundtrackService::ForgetVoice() {
    if (Sonquil::Voice* v = voice.get()) {
        v->Finished.Remove(finishedToken);
    }
    voice = nullptr;
    finishedToken = {};
}

void SoundtrackService::SetTrack(Engine::Object* asset) {
    if (!Engine::IsAlive(asset)) {
        return;
    }
    if (asset == track.get()) {
        if (currentVoice() != nullptr) {
            LogWarning("Track " + asset->name() + " is already playing");
            return;
        }
        PlayMusic(asset);
        return;
    }
    if (Sonquil::Voice* old = currentVoice()) {
        ForgetVoice(); // its fade-out must not replay the old track
        old->Stop(-1.0f);
    }
    // Needed for a voice that went idle, which the branch above passes over.
    ForgetVoice();
    // Stored before the play, so a refused start can be tried again by the slow update.
    track = asset;
    PlayMusic(asset);
}

void SoundtrackService::PlayMusic(Engine::Object* asset) {
    ForgetVoice();
    Sonquil::Sound* sound = Sonquil::SoundAssetBase::ToPlayable(asset);
    if (sound == nullptr) {
        return;
    }
    Sonquil::PlayOptions options;
    options.owner = Owner();
    Sonquil::Voice* started = AudioHub::Play(sound, options);
    if (started == nullptr) {
        return;
    }
    voice = started;
    finishedToken = started->Finished.Add([this](Sonquil::Voice&) { OnTrackFinished(); });
}

void SoundtrackService::OnTrackFinished() {
    // Finished drops its handlers after raising; the token is spent.
    voice = nullptr;
    finishedToken = {};
    PlayMusic(track.get());
}

namespace {

// Whether a refused play of `asset` may be worth another try: a broken asset (not a sound, or a sound
// without clip or route) would only log the same error every second.
bool CanPlay(Engine::Object* asset) {
    auto* source = dynamic_cast<Sonquil::ISoundSource*>(asset);
    if (source == nullptr || !Engine::IsAlive(asset)) {
        return false;
    }
    const std::vector<Sonquil::Sound*> leaves = source->GetLeafSounds();
    // all_of is true for an empty range, hence the separate check for a source without sounds. A
    // clip that is still loading passes; a failed load rules the asset out.
    return !leaves.empty() && std::all_of(leaves.begin(), leaves.end(), [](const Sonquil::Sound* sound) {
        return sound->clip && sound->output && sound->clip->loadState() != Engine::AudioDataLoadState::Failed;
    });
}

} // namespace

void SoundtrackService::HubSlowUpdate(float elapsed) {
    static_cast<void>(elapsed);
    if (track && currentVoice() == nullptr && CanPlay(track.get())) {
        PlayMusic(track.get());
    }
}

void SoundtrackService::SetPaused(bool paused) {
    Sonquil::Voice* v = currentVoice();
    if (v == nullptr) {
        return;
    }
    // Acts just when the state has to change, so pausing twice or resuming a playing track does
    // nothing.
    if (paused && v->IsPlaying()) {
        v->Pause(true);
    } else if (!paused && !v->IsPlaying()) {
        v->Resume();
    }
}

void SoundtrackService::PlayOneShot(std::string_view name) {
    if (name.empty()) {
        return;
    }
    AudioHub* hub = AudioHub::Instance();
    // A missing hub, settings or bank ends as a null sound and gives the same warning as an
    // unknown name.
    const Sonquil::AudioHubSettings* hubSettings = hub != nullptr ? hub->settings() : nullptr;
    const Sonquil::SoundBank* bank = hubSettings != nullptr ? hubSettings->bank.get() : nullptr;
    Sonquil::Sound* sound = bank != nullptr ? bank->Find(std::string(name)) : nullptr;
    if (sound == nullptr) {
        LogWarning("No sound for the cue " + std::string(name));
        return;
    }
    const Engine::GameObject* object = root.get();
    // Nobody adjusts a cue once fired: the instance goes and the voice plays out.
    static_cast<void>(Sonquil::SoundPlayer::PlayAt(sound, object != nullptr ? object->transform().position()
                                                                            : Engine::Vector3::zero));
}

} // namespace Ostrane::Kavi7::Audio

#pragma once

#include <string_view>

#include "Ostrane.Kavi7/app/IWindowService.h"
#include "Ostrane.Kavi7/app/LoggingServiceBase.h"
#include "Sonquil/AudioBus.h"
#include "Sonquil/IHubUpdatable.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"

namespace Engine {
class GameObject;
class Object;
} // namespace Engine

namespace Sonquil {
class AudioHub;
class AudioHubSettings;
class Voice;
} // namespace Sonquil

namespace Ostrane::Kavi7::App {
class IGameSettings;
}

namespace Ostrane::Kavi7::Audio {

struct SoundtrackServiceConfig {
    // The hub starts from these; they must outlive the service.
    Engine::Ref<Sonquil::AudioHubSettings> hubSettings;
};

// The game's one service over the audio library: starts the audio hub, keeps the buses at the stored
// volumes (the music volume on bus 1, the general volume on the others), plays the cues the rest of the
// game asks for by name and keeps one background track going, replaying it whenever its voice ends.
// Main thread.
class SoundtrackService final : public App::LoggingServiceBase,
                                public App::IAudioCuePlayer,
                                public Sonquil::IHubUpdatable {
public:
    explicit SoundtrackService(SoundtrackServiceConfig config);
    ~SoundtrackService() override;
    SoundtrackService(const SoundtrackService&) = delete;
    SoundtrackService& operator=(const SoundtrackService&) = delete;

    // Starts the hub, applies both stored volumes and follows their changes. `settings` must outlive the
    // service.
    void Initialize(App::IGameSettings& settings);

    // A missing name does nothing; an unknown one is warned about.
    void PlayOneShot(std::string_view name) override;
    // Stops the current track with its own fade-out and plays `asset` in its place. The current track
    // again warns and changes nothing while it plays; when its play was refused or its voice is gone it
    // is played again.
    void SetTrack(Engine::Object* asset) override;
    // Pauses or resumes the current track where it is.
    void SetPaused(bool paused);
    // Bus0 sets the general buses (0, 2, 3, 4, 5), Bus1 the music bus; anything else is an error.
    void SetVolume(Sonquil::AudioBus kind, float volume);
    // The bus's current gain; 0 with the hub's error for a bus without a gain or before Initialize.
    [[nodiscard]] float GetBusVolume(Sonquil::AudioBus bus) const;

    [[nodiscard]] Engine::Object* currentTrack() const { return track.get(); }
    // Null while no voice of the track plays (refused, or between its end and its replay).
    [[nodiscard]] Sonquil::Voice* currentVoice() const;
    [[nodiscard]] static Sonquil::AudioHub* Hub();

    // About once a second: a track whose voice is gone is played again, so a play refused while the
    // output was not running yet does not leave the game silent for good.
    void HubSlowUpdate(float elapsed) override;

private:
    void PlayMusic(Engine::Object* asset);
    void OnTrackFinished();
    void ForgetVoice();
    [[nodiscard]] Engine::Object* Owner() const;

    SoundtrackServiceConfig config;
    App::IGameSettings* gameSettings = nullptr;
    Engine::EventToken busOneToken;
    Engine::EventToken generalToken;
    Engine::Ref<Engine::GameObject> root; // owner and place of every sound the service plays
    Engine::Ref<Engine::Object> track;
    Engine::Ref<Sonquil::Voice> voice;
    Engine::EventToken finishedToken;
};

} // namespace Ostrane::Kavi7::Audio

#pragma once

#include <array>
#include <functional>
#include <memory>
#include <vector>

#include "Sonquil/GainSlot.h"
#include "Sonquil/IHubUpdatable.h"
#include "Sonquil/PlayOptions.h"
#include "Sonquil/Voice.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector3.h"

namespace Engine {
class Object;
class Transform;
} // namespace Engine

namespace Sonquil {

class IntroLoopOutroState;
class ParameterLayerSet;
class TimedPlayback;
class SoundAssetBase;

// The run-time play state of one sound asset for one owner: what an emitter or a caller holds to start,
// stop, pause and adjust a sound of any kind as one thing. It keeps the voices it started until they
// finish, pushes its overrides and extra gains into them, and answers their parameter queries through
// its callback. Dropping an instance leaves its voices playing to their end (a fired cue is not cut
// off); they are simply no longer adjusted. Main thread.
class SoundInstance : public IHubUpdatable {
public:
    // Answers a parameter by id; false when it has no such parameter.
    using ParameterCallback = Sonquil::ParameterCallback;

    // Logs an error with `owner` as context, and keeps no asset, for a missing asset or one that cannot
    // be played as one thing (a switch, which game code queries for the asset to play).
    SoundInstance(SoundAssetBase* asset, Engine::Object* owner, ParameterCallback callback = {});
    ~SoundInstance() override;
    SoundInstance(const SoundInstance&) = delete;
    SoundInstance& operator=(const SoundInstance&) = delete;

    // Starts one voice of the asset: a leaf as itself, a list as one of its items (the list keeps its
    // own fade-in). Earlier voices play on. `owner` falls back to the instance's; a negative fade-in
    // means the sound's own. A refused play leaves the instance as it was.
    void Play(Engine::Vector3 position, Engine::Object* owner = nullptr, Engine::Transform* follow = nullptr,
              float fadeIn = -1.0f);
    // The same with the value a parameter layer set picks and weights its layers by (other assets ignore
    // it). A layer set's plays add voices; nothing is stopped first.
    void PlayWithValue(Engine::Vector3 position, float layerValue, Engine::Object* owner = nullptr,
                       Engine::Transform* follow = nullptr, float fadeIn = -1.0f);
    // Stops every voice, last started first, over `fadeOut` seconds (negative: each sound's own). An
    // intro-loop-outro sound stops as an emitter stops it: the loop fades, no outro follows, and a
    // playing intro runs out.
    void Stop(float fadeOut = -1.0f);
    // For an intro-loop-outro sound: the intro stops too with `stopIntro`, and the outro plays unless
    // `skipOutro`. For any other sound the same as Stop(fadeOut).
    void StopParts(bool stopIntro, bool skipOutro, float fadeOut);
    // The part voices of an intro-loop-outro sound; null for any other asset.
    [[nodiscard]] const IntroLoopOutroState* introLoopOutro() const { return parts.get(); }
    // Pauses every voice (their sources go back to the pool); Resume plays them on from there.
    void Pause();
    void Resume();

    [[nodiscard]] bool IsValid() const;
    // Some voice of this instance has not finished.
    [[nodiscard]] bool IsPlaying() const;
    // Playing, and not every voice is fading out.
    [[nodiscard]] bool IsActive() const;

    // An extra factor for every live voice and every later play; RemoveGain takes the first equal one
    // back off.
    void AddGain(GainSlot gain);
    void RemoveGain(const GainSlot& gain);
    [[nodiscard]] const std::vector<GainSlot>& gains() const { return extraGains; }

    // Written into every live voice at once and into each later one; UnsetOverride clears it on them.
    void SetOverride(VoiceParameter parameter, float value);
    [[nodiscard]] float GetOverride(VoiceParameter parameter) const {
        return overrides[static_cast<std::size_t>(parameter)];
    }
    // Copies the set overrides into `voice`.
    void ApplyOverrides(Voice& voice) const;

    // Takes a voice started for this instance into its list, with its overrides (the timed modes do).
    void Adopt(Voice& voice);
    // The timed mode of a random-area or scatter list; null for other assets.
    [[nodiscard]] const TimedPlayback* timedPlayback() const { return timed.get(); }
    // The hub drives the timed modes through these.
    void HubFrameUpdate(float dt) override;
    void HubSlowUpdate(float elapsed) override;

    // The callback's answer; false and 0 without one.
    bool TryGetParameter(int id, float& value) const;
    // Handed to every voice the instance starts, which asks it for the parameters its play does not know.
    [[nodiscard]] const ParameterCallback& parameterSource() const { return parameterCallback; }

    // The voices started here that have not finished, in start order. Valid until the next play, stop
    // or hub update.
    [[nodiscard]] const std::vector<Engine::Ref<Voice>>& voices() const { return liveVoices; }
    [[nodiscard]] SoundAssetBase* asset() const;

private:
    void Track(Voice& voice);
    void StopVoices(float fadeOut);
    void PlayLayers(ParameterLayerSet& set, const PlayOptions& base, float value);

    Engine::Ref<SoundAssetBase> playedAsset;
    Engine::Ref<Engine::Object> ownerRef;
    ParameterCallback parameterCallback;
    std::vector<Engine::Ref<Voice>> liveVoices;
    std::vector<GainSlot> extraGains;
    std::array<float, VoiceParameterCount> overrides{};
    std::unique_ptr<IntroLoopOutroState> parts;
    std::unique_ptr<TimedPlayback> timed;
    // Voices' finished handlers hold a weak copy, so a voice ending after the instance went finds nothing.
    std::shared_ptr<SoundInstance*> self;
};

} // namespace Sonquil

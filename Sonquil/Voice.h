#pragma once

#include <array>
#include <memory>
#include <vector>

#include "Sonquil/GainSlot.h"
#include "Sonquil/GainValue.h"
#include "Sonquil/IHubUpdatable.h"
#include "Sonquil/Modulator.h"
#include "Sonquil/ParameterSourceRef.h"
#include "Sonquil/PlayOptions.h"
#include "Sonquil/VoiceModulation.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/scene/Behaviour.h"

namespace Engine {
class AudioClip;
class AudioSource;
class Transform;
} // namespace Engine

namespace Sonquil {

class BusChannel;
class Sound;

enum class VoiceState { Idle = 0, Playing = 1, Waiting = 2 };

// The source parameters a voice can override one by one.
enum class VoiceParameter { Volume = 0, Pitch = 1, Pan = 2, SpatialBlend = 3, Spread = 4 };
inline constexpr int VoiceParameterCount = 5;
// An override at or below this is unset.
inline constexpr float UnsetOverride = -2.0f;

// One pooled playing instance of a sound. While audible it borrows an engine source from the pool; while
// silent, or after its source was stolen, it runs on its own DSP timeline so that a source picked up
// later resumes at the right position. It answers its sound's modulators: first from the play's
// parameters and callback, then from where it is (distances, screen position, occlusion), then from the
// hub's global parameters. Made by the VoicePool and reused sound after sound; main thread.
class Voice final : public Engine::Behaviour, public IHubUpdatable, public IParameterSource {
public:
    // A voice quieter than this (its volume gain) gives its source up.
    static constexpr float AudibleThreshold = 0.001f;

    // Starts `sound` with `options`; false (with an error) for an unpooled voice, a dead sound, a sound
    // without clip or route. A false Setup leaves the voice idle for the pool.
    bool Setup(Sound& sound, const PlayOptions& options);
    // Starts now (delay <= 0) or after `delay` DSP seconds; a started voice restarts its source at its
    // play position.
    bool Play(double delay);
    // Keeps the play position, or the remaining delay of a pending start. With releaseSource the source
    // goes back to the pool, else it stays reserved (stopped).
    void Pause(bool releaseSource);
    // Plays on from where Pause left it; false with a warning unless waiting.
    bool Resume();
    // Fades out over `fadeOut` seconds (negative: the voice's default) and then releases; without a fade,
    // or when not playing, releases at once.
    void Stop(float fadeOut);
    // Back to the pool: Finished is raised once the state is Idle, before the sound and source go.
    void Release();

    // An extra factor of the volume from now on (a shared gain is held once); RemoveGain drops the first
    // equal one. Both take effect at the next update.
    void AddGain(GainSlot slot);
    void RemoveGain(const GainSlot& slot);

    // The level a voice of `sound` played with `options` would start at: the sound's volume modulator read
    // at the play's position with the play's parameters, in 0..1. For the pool's probe voice, which stays
    // idle and keeps nothing of the play.
    [[nodiscard]] float EstimateStartVolume(Sound& sound, const PlayOptions& options);

    // The play's parameters, its callback, then the voice's own: 0 listener distance, 10/20 screen
    // position (off screen: by direction from the camera's ground point), 30 camera distance, 40 listener
    // body distance, 70 occlusion, 90 ground distance; any other id from the hub's global parameters.
    // False with 0 when unknown; a built-in that cannot be computed (no camera, body or occlusion) is
    // reported once per play, never in the first frame.
    bool TryGetParameter(ParameterId id, float& value) override;
    [[nodiscard]] std::string ParameterSourceName() const override;

    // Per-voice replacements of the sound's parameters; -2 or less is unset. A set volume replaces the
    // whole gain product but the bus (clamped into 0..1 after the bus); pitch is at least 0.1, pan
    // -1..1, spatial blend 0..1, spread 0..360 degrees. Written to the source at once; cleared on reuse.
    void SetOverride(VoiceParameter parameter, float value);
    [[nodiscard]] float GetOverride(VoiceParameter parameter) const {
        return overrides[static_cast<std::size_t>(parameter)];
    }

    // Stopping and Finished drop their handlers after raising; all four are emptied when the voice is
    // reused.
    Engine::Event<Voice&> Started;
    Engine::Event<Voice&> Paused;
    Engine::Event<Voice&> Stopping;
    Engine::Event<Voice&> Finished;

    [[nodiscard]] VoiceState state() const { return voiceState; }
    [[nodiscard]] bool IsPlaying() const { return voiceState == VoiceState::Playing; }
    [[nodiscard]] bool IsPooled() const { return pooled; }
    [[nodiscard]] Sound* sound() const { return currentSound.get(); }
    [[nodiscard]] Engine::AudioSource* source() const;
    [[nodiscard]] bool IsAudible() const { return IsPlaying() && source() != nullptr; }
    // A fade-out runs, or the fade level is exactly 0 (a fade-in that has not begun is not a fade-out).
    [[nodiscard]] bool IsFadingOut() const;
    [[nodiscard]] float volume() const { return modulation.volumeLevel(); }
    [[nodiscard]] float fadeLevel() const { return fadeGain.current(); }
    // The second volume modulator's level (1 when the sound has none).
    [[nodiscard]] float modulationLevel() const { return modulation.modulationLevel(); }
    // The modulated values written to the source unless overridden.
    [[nodiscard]] float pitch() const { return modulation.pitch(); }
    [[nodiscard]] float pan() const { return modulation.pan(); }
    [[nodiscard]] float spatialBlend() const { return modulation.spatialBlend(); }
    [[nodiscard]] float spread() const { return modulation.spread(); }
    [[nodiscard]] float combinedGain() const { return combined; }
    [[nodiscard]] float playTime() const { return playSeconds; }
    [[nodiscard]] float fadeTimer() const { return fadeSeconds; }
    [[nodiscard]] double scheduledStart() const { return scheduledStartTime; }
    [[nodiscard]] double startTime() const { return startDspTime; }
    [[nodiscard]] int priority() const { return voicePriority; }
    [[nodiscard]] Engine::Object* owner() const { return ownerRef.get(); }

    void HubFrameUpdate(float dt) override;
    void HubSlowUpdate(float elapsed) override;

    // Pool only.
    void InitPooled();
    void AttachSource(Engine::AudioSource* source);
    // Gives the source back (stopped and reset); with returnToPool it goes to the free sources.
    void ReleaseSource(bool returnToPool);

private:
    bool ApplySound(float fadeIn, const std::shared_ptr<Engine::AudioClip>& clipOverride,
                    const std::vector<GainSlot>& extraGains);
    void JoinGroups(const Sound& sound);
    bool PlayNow();
    bool PlaySourceScheduled();
    void BeginPlaying();
    void OnScheduledStart();
    bool EnsureSource();
    void GoVirtual();
    void Devirtualize();
    void Reset(bool unregister);
    void UpdateVoice(float dt);
    bool UpdateFade(float dt);
    bool UpdateTimeline();
    void WriteSource();
    void WriteParameters(Engine::AudioSource& source) const;
    [[nodiscard]] float SourceVolume() const;
    void UseClip(Engine::AudioSource& source);
    void DropClipUse();
    [[nodiscard]] float ComputeGain() const;
    void ReportMissingParameter(ParameterId id);
    [[nodiscard]] float ClipLength() const;
    [[nodiscard]] bool IsVirtual() const { return isVirtual; }
    [[nodiscard]] bool KeepsSource() const;

    bool pooled = false;
    Engine::Ref<Engine::AudioSource> sourceRef;
    Engine::Ref<Sound> currentSound;
    VoiceState voiceState = VoiceState::Idle;
    int voicePriority = 128;
    std::vector<GainSlot> gainSources; // no duplicates of a shared gain
    Engine::Ref<Engine::Object> ownerRef;
    Engine::Ref<Engine::Transform> follow;
    std::shared_ptr<Engine::AudioClip> clip;
    Engine::Ref<BusChannel> output;
    Engine::Ref<GainValue> busGain;
    std::array<float, VoiceParameterCount> overrides{};
    std::shared_ptr<Engine::AudioClip> clipInUse; // the clip this voice's source counts as a use of
    bool loop = false;
    float combined = 1.0f;
    GainValue fadeGain{1.0f, "Voice fade"};
    VoiceModulation modulation;
    bool modulated = true; // the per-frame modulators run
    ParameterSourceRef parameters;
    ParameterCallback parameterCallback;
    bool missingParameterReported = false;
    float playSeconds = -1.0f;
    float timeOffset = 0.0f; // the virtual timeline's position at start time
    float previousPlaySeconds = -1.0f;
    float fadeSeconds = 0.0f; // < 0: fade-in left (negated); > 0: fade-out left
    float fadeInDuration = -1.0f;
    float fadeOutDuration = -1.0f;
    double scheduledStartTime = 0.0; // < 0: minus the delay left when paused before the start
    double scheduledEndTime = 0.0;
    double startDspTime = 0.0;
    bool isVirtual = false;
};

} // namespace Sonquil

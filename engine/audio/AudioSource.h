#pragma once

#include <cstdint>
#include <memory>

#include "engine/audio/AudioMixerGroup.h"
#include "engine/audio/detail/VelocityTracker.h"
#include "engine/core/Ref.h"
#include "engine/math/AnimationCurve.h"
#include "engine/math/Vector3.h"
#include "engine/scene/Behaviour.h"

namespace Engine {

class AudioClip;

namespace detail {
class AudioSystem;
struct ClipData;
struct VoiceParams;
struct ListenerPose;
enum class CommandType : std::uint8_t;
} // namespace detail

// How a 3D source fades with distance to the listener.
enum class AudioRolloffMode {
    Logarithmic = 0, // minDistance / distance, distance clamped to [minDistance, maxDistance]
    Linear = 1,      // 1 up to minDistance, falling in a straight line to 0 at maxDistance
    Custom = 2,      // customRolloffCurve at distance / maxDistance
};

// What an AudioSource is set to; cloning a source copies it whole.
struct AudioSourceSettings {
    std::shared_ptr<AudioClip> clip;
    Ref<AudioMixerGroup> outputAudioMixerGroup; // none: straight to the output
    float volume = 1.0f;                        // 0..1
    float pitch = 1.0f;                         // -3..3; negative plays backwards
    bool loop = false;
    int priority = 128;        // 0 (most important)..256; kept for the game, the mixer plays every voice
    float panStereo = 0.0f;    // -1 left .. 1 right, for the 2D part
    float spatialBlend = 0.0f; // 0 fully 2D .. 1 fully 3D
    float spread = 0.0f;       // 0..360 degrees: 180 plays from the middle, 360 from the opposite side
    float dopplerLevel = 0.0f; // 0..5; off by default: pooled sources jump between places
    bool mute = false;
    bool playOnAwake = true;
    AudioRolloffMode rolloffMode = AudioRolloffMode::Logarithmic;
    float minDistance = 1.0f;
    float maxDistance = 500.0f;
    AnimationCurve customRolloffCurve;
};

// Plays a clip into the mixer. Parameter changes reach the mixer once per frame, after the late updates,
// ramped over one block. The gain of a channel is
//   volume * ((1 - spatialBlend) * pan2D + spatialBlend * attenuation(distance) * pan3D)
// with the balance law pan(p) = (min(1, 1 - p), min(1, 1 + p)) for left and right, p being panStereo in
// 2D and, in 3D, the side of the source seen from the listener (the x of the unit direction in the
// listener's frame) times cos(spread / 2).
class AudioSource final : public Behaviour {
public:
    AudioSource();
    ~AudioSource() override;

    [[nodiscard]] const AudioSourceSettings& GetSettings() const { return settings; }
    // Replaces every setting (clamped like the setters).
    void SetSettings(AudioSourceSettings value);

    [[nodiscard]] const std::shared_ptr<AudioClip>& clip() const { return settings.clip; }
    // A new clip applies to the next Play; the playing sound goes on.
    void SetClip(std::shared_ptr<AudioClip> clip) { settings.clip = std::move(clip); }
    [[nodiscard]] AudioMixerGroup* outputAudioMixerGroup() const { return settings.outputAudioMixerGroup.get(); }
    void SetOutputAudioMixerGroup(AudioMixerGroup* group);
    [[nodiscard]] float volume() const { return settings.volume; }
    void SetVolume(float value);
    [[nodiscard]] float pitch() const { return settings.pitch; }
    void SetPitch(float value);
    [[nodiscard]] bool loop() const { return settings.loop; }
    void SetLoop(bool value) { settings.loop = value; }
    [[nodiscard]] int priority() const { return settings.priority; }
    void SetPriority(int value);
    [[nodiscard]] float panStereo() const { return settings.panStereo; }
    void SetPanStereo(float value);
    [[nodiscard]] float spatialBlend() const { return settings.spatialBlend; }
    void SetSpatialBlend(float value);
    [[nodiscard]] float spread() const { return settings.spread; }
    void SetSpread(float value);
    [[nodiscard]] float dopplerLevel() const { return settings.dopplerLevel; }
    void SetDopplerLevel(float value);
    [[nodiscard]] bool mute() const { return settings.mute; }
    void SetMute(bool value) { settings.mute = value; }
    [[nodiscard]] bool playOnAwake() const { return settings.playOnAwake; }
    void SetPlayOnAwake(bool value) { settings.playOnAwake = value; }
    [[nodiscard]] AudioRolloffMode rolloffMode() const { return settings.rolloffMode; }
    void SetRolloffMode(AudioRolloffMode mode) { settings.rolloffMode = mode; }
    [[nodiscard]] float minDistance() const { return settings.minDistance; }
    void SetMinDistance(float value);
    [[nodiscard]] float maxDistance() const { return settings.maxDistance; }
    void SetMaxDistance(float value);

    // Starts the clip from time() at the next block; a playing sound restarts. A clip that is not loaded
    // starts loading and plays once it has. On a disabled source: a warning and nothing.
    void Play();
    // Starts on exactly the output sample of `dspTime` (AudioSettings::dspTime); a time already past
    // starts at once.
    void PlayScheduled(double dspTime);
    // Moves the start of a sound that waits for its scheduled start; no effect once it plays.
    void SetScheduledStartTime(double dspTime);
    // Ends the sound on exactly the output sample of `dspTime`.
    void SetScheduledEndTime(double dspTime);
    // Silent at once; time goes back to 0.
    void Stop();
    void Pause();
    void UnPause();

    // True from Play or PlayScheduled (also while waiting for the start or for the clip to load) until
    // Stop, the clip's end, the scheduled end, disabling, or an output reset. False while paused.
    [[nodiscard]] bool isPlaying() const;

    // Play position in seconds or frames of the clip. Before playing it is the offset the next Play
    // starts from. Setting it while playing seeks; it is clamped to [0, length).
    [[nodiscard]] float time() const;
    void SetTime(float seconds);
    [[nodiscard]] int timeSamples() const;
    void SetTimeSamples(int samples);

    void OnEnable() override;
    void OnDisable() override;

    Component* CloneInto(GameObject& target, CloneMap& map) const override;

private:
    friend class detail::AudioSystem;

    void Start(std::int64_t startFrame);
    void Launch(std::shared_ptr<const detail::ClipData> data, std::int64_t startFrame);
    // Queues a command for this source's voice; 0 when there is no voice. Returns the command's number.
    std::uint64_t Issue(detail::CommandType type, std::int64_t sample = -1, double position = 0.0);
    [[nodiscard]] bool HasVoice() const;
    [[nodiscard]] double PositionFrames() const;
    [[nodiscard]] double ClampedOffset(double frames) const;
    void ForgetVoice();
    // Called by the audio system at the end of each frame.
    void WriteParams(detail::VoiceParams& params, const detail::ListenerPose& listener, float deltaTime);
    void StartPendingLoad();

    AudioSourceSettings settings;

    // Main-thread view of the voice.
    int voice = -1;
    std::uint64_t voiceEpoch = 0;
    std::uint32_t playSequence = 0;
    bool requested = false; // Play/PlayScheduled and not stopped since
    bool paused = false;
    bool awaitingData = false; // Play came before the clip's samples
    std::int64_t awaitingStart = -1;
    std::int64_t awaitingEnd = -1;
    double offsetFrames = 0.0; // the next Play's start position
    double seekFrames = 0.0;
    std::uint64_t seekCommand = 0; // time() reports seekFrames until the mixer took this command
    std::shared_ptr<const detail::ClipData> playing;
    detail::VelocityTracker motion;
};

} // namespace Engine

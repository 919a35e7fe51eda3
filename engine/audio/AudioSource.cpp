/*
 * Drives one mixer voice from the main thread: playback calls become numbered commands, while
 * volume, pan and distance settings are only stored until WriteParams turns them into channel
 * gains and pitch. Play and PlayScheduled meet in Start, which either launches the clip at once or
 * leaves the request for StartPendingLoad to finish when the samples arrive. Launch takes a voice,
 * stamps the sound with a new play sequence and issues Play. Sample data handed to the mixer is
 * released through Retire while a system runs.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioFilter.h"
#include "engine/audio/AudioMixerGroup.h"
#include "engine/audio/detail/AudioSystem.h"
#include "engine/audio/detail/ClipData.h"
#include "engine/audio/detail/MixEngine.h"
#include "engine/core/Debug.h"
#include "engine/math/Mathf.h"
#include "engine/runtime/Time.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace Engine {

using detail::AudioSystem;
using detail::CommandType;

namespace {

constexpr float SpeedOfSound = 343.0f;

// Pan 0 gives both sides 1; pan 0.5 leaves the right at 1 and lowers the left to 0.5.
float Balance(float pan, bool left) {
    return left ? std::min(1.0f, 1.0f - pan) : std::min(1.0f, 1.0f + pan);
}

// With distances 1 and 5, a source 3 away gets (5 - 3) / (5 - 1) = 0.5 in linear mode and 1 / 3 in
// logarithmic mode. Past maxDistance the logarithmic gain stops falling, here at 0.2, rather than
// reaching 0.
float Attenuation(const AudioSourceSettings& s, float distance) {
    switch (s.rolloffMode) {
    case AudioRolloffMode::Linear:
        if (distance <= s.minDistance) {
            return 1.0f;
        }
        return std::clamp((s.maxDistance - distance) / (s.maxDistance - s.minDistance), 0.0f, 1.0f);
    case AudioRolloffMode::Custom:
        return std::clamp(s.customRolloffCurve.Evaluate(distance / s.maxDistance), 0.0f, 1.0f);
    case AudioRolloffMode::Logarithmic:
        break;
    }
    // Without a minimum the quotient below would be 0, or 0 / 0 at the listener's own position, so
    // only that exact spot is heard.
    if (s.minDistance <= 0.0f) {
        return distance <= 0.0f ? 1.0f : 0.0f;
    }
    return s.minDistance / std::clamp(distance, s.minDistance, s.maxDistance);
}

} // namespace

AudioSource::AudioSource() {
    // The list is static, so a source made before Boot is registered too. The destructor must take
    // it out again, as the list holds raw pointers.
    AudioSystem::Sources().push_back(this);
}

AudioSource::~AudioSource() {
    ForgetVoice();
    std::erase(AudioSystem::Sources(), this);
}

void AudioSource::SetSettings(AudioSourceSettings value) {
    settings = std::move(value);
    // Each setter clamps the value just stored. The minimum distance goes before the maximum
    // because the maximum is limited against it.
    SetVolume(settings.volume);
    SetPitch(settings.pitch);
    SetPriority(settings.priority);
    SetPanStereo(settings.panStereo);
    SetSpatialBlend(settings.spatialBlend);
    SetSpread(settings.spread);
    SetDopplerLevel(settings.dopplerLevel);
    SetMinDistance(settings.minDistance);
    SetMaxDistance(settings.maxDistance);
}

void AudioSource::SetOutputAudioMixerGroup(AudioMixerGroup* group) {
    settings.outputAudioMixerGroup = Ref<AudioMixerGroup>(group);
}

void AudioSource::SetVolume(float value) {
    settings.volume = std::isnan(value) ? 0.0f : std::clamp(value, 0.0f, 1.0f);
}
void AudioSource::SetPitch(float value) {
    settings.pitch = std::isnan(value) ? 1.0f : std::clamp(value, -3.0f, 3.0f);
}
void AudioSource::SetPriority(int value) {
    settings.priority = std::clamp(value, 0, 256);
}
void AudioSource::SetPanStereo(float value) {
    settings.panStereo = std::isnan(value) ? 0.0f : std::clamp(value, -1.0f, 1.0f);
}
void AudioSource::SetSpatialBlend(float value) {
    settings.spatialBlend = std::isnan(value) ? 0.0f : std::clamp(value, 0.0f, 1.0f);
}
void AudioSource::SetSpread(float value) {
    settings.spread = std::isnan(value) ? 0.0f : std::clamp(value, 0.0f, 360.0f);
}
void AudioSource::SetDopplerLevel(float value) {
    settings.dopplerLevel = std::isnan(value) ? 0.0f : std::clamp(value, 0.0f, 5.0f);
}
void AudioSource::SetMinDistance(float value) {
    settings.minDistance = std::isnan(value) ? 1.0f : std::max(value, 0.0f);
    // Pushes the maximum up when the minimum overtakes it: a minimum of 600 with a maximum of 500
    // makes the maximum 600.01.
    settings.maxDistance = std::max(settings.maxDistance, settings.minDistance + 0.01f);
}
void AudioSource::SetMaxDistance(float value) {
    settings.maxDistance = std::isnan(value) ? 500.0f : std::max(value, settings.minDistance + 0.01f);
}

bool AudioSource::HasVoice() const {
    // A voice index means something only within the boot that gave it out; after another Boot the
    // same number could belong to a different source.
    return voice >= 0 && voiceEpoch == AudioSystem::epoch() && AudioSystem::current() != nullptr;
}

std::uint64_t AudioSource::Issue(CommandType type, std::int64_t sample, double position) {
    AudioSystem* system = AudioSystem::current();
    if (system == nullptr || !HasVoice()) {
        return 0;
    }
    detail::Command command;
    command.type = type;
    command.voice = voice;
    command.sample = sample;
    command.position = position;
    command.playSequence = playSequence;
    // A raw pointer: `playing` must be set before Play is issued, and let go through Retire while
    // the mixer may still read it.
    command.clip = playing.get();
    return system->Issue(command);
}

void AudioSource::ForgetVoice() {
    AudioSystem* system = AudioSystem::current();
    if (HasVoice()) {
        system->ReleaseVoice(voice);
    }
    if (system != nullptr && playing) {
        system->Retire(std::move(playing));
    }
    // Covers the case with no system, where nothing was retired and the samples can be dropped
    // directly.
    playing.reset();
    voice = -1;
}

void AudioSource::Play() {
    Start(-1);
}

void AudioSource::PlayScheduled(double dspTime) {
    const AudioSystem* system = AudioSystem::current();
    // Clamped to 0 because -1 is the mark for an unscheduled start; a negative time must not turn
    // into that.
    Start(system != nullptr ? std::max<std::int64_t>(system->FrameAt(dspTime), 0) : -1);
}

void AudioSource::Start(std::int64_t startFrame) {
    if (!isActiveAndEnabled()) {
        Debug::LogWarning("Cannot play a disabled audio source", this);
        return;
    }
    const std::shared_ptr<AudioClip>& clip = settings.clip;
    if (!clip) {
        return;
    }
    requested = true;
    paused = false;
    // Drops an end time left from an earlier request, so it cannot cut this sound short.
    awaitingEnd = -1;
    if (clip->loadState() != AudioDataLoadState::Loaded) {
        clip->LoadAudioData();
        awaitingData = true;
        awaitingStart = startFrame;
        return;
    }
    awaitingData = false;
    Launch(clip->data(), startFrame);
}

void AudioSource::Launch(std::shared_ptr<const detail::ClipData> data, std::int64_t startFrame) {
    AudioSystem* system = AudioSystem::current();
    if (system == nullptr) {
        return;
    }
    // Stop keeps the voice, so a source normally acquires one only for its first sound in a boot.
    // A negative index means none was free, and the request is dropped.
    if (!HasVoice()) {
        voice = system->AcquireVoice();
        voiceEpoch = AudioSystem::epoch();
        motion.Forget();
        if (voice < 0) {
            Debug::LogWarning("Every audio voice is taken; this source stays silent", this);
            requested = false;
            return;
        }
    }
    // The old samples stay alive until the mixer has taken the Play that replaces them.
    std::shared_ptr<const detail::ClipData> previous = std::move(playing);
    playing = std::move(data);
    playSequence = system->NextPlaySequence();
    motion.Forget(); // a fresh sound has no speed yet, wherever the source was before
    // The stored offset is used once: after SetTime(2) on a 48000 Hz clip this Play starts at
    // frame 96000, and the following one at 0 unless the time is set again.
    seekFrames = ClampedOffset(offsetFrames);
    seekCommand = Issue(CommandType::Play, startFrame, seekFrames);
    offsetFrames = 0.0;
    if (previous) {
        system->Retire(std::move(previous));
    }
}

void AudioSource::StartPendingLoad() {
    if (!awaitingData || !requested) {
        return;
    }
    const std::shared_ptr<AudioClip>& clip = settings.clip;
    // A clip removed while the source was waiting counts as a failed load, which ends the request
    // instead of leaving it pending.
    const AudioDataLoadState state = clip ? clip->loadState() : AudioDataLoadState::Failed;
    if (state == AudioDataLoadState::Loading) {
        return;
    }
    awaitingData = false;
    if (state != AudioDataLoadState::Loaded) {
        requested = false; // the clip's load failed (and logged): nothing to play
        return;
    }
    // Launch must come before the end and pause commands, since Issue stamps them with the play
    // sequence and voice that Launch sets.
    Launch(clip->data(), awaitingStart);
    if (awaitingEnd >= 0) {
        Issue(CommandType::SetEnd, awaitingEnd);
    }
    if (paused) {
        Issue(CommandType::Pause); // paused while the clip was loading
    }
}

void AudioSource::SetScheduledStartTime(double dspTime) {
    const AudioSystem* system = AudioSystem::current();
    if (system == nullptr || !requested) {
        return;
    }
    const std::int64_t frame = std::max<std::int64_t>(system->FrameAt(dspTime), 0);
    if (awaitingData) {
        awaitingStart = frame;
    } else {
        Issue(CommandType::SetStart, frame);
    }
}

void AudioSource::SetScheduledEndTime(double dspTime) {
    const AudioSystem* system = AudioSystem::current();
    if (system == nullptr || !requested) {
        return;
    }
    const std::int64_t frame = std::max<std::int64_t>(system->FrameAt(dspTime), 0);
    if (awaitingData) {
        awaitingEnd = frame;
    } else {
        Issue(CommandType::SetEnd, frame);
    }
}

void AudioSource::Stop() {
    if (requested) {
        // Issued before `playing` is moved away, because the command carries its pointer and the
        // samples must outlive it.
        Issue(CommandType::Stop);
    }
    if (AudioSystem* system = AudioSystem::current(); system != nullptr && playing) {
        system->Retire(std::move(playing));
    }
    playing.reset();
    requested = false;
    paused = false;
    awaitingData = false;
    offsetFrames = 0.0;
    seekCommand = 0;
}

void AudioSource::Pause() {
    // Also true while the clip loads; the flag is then what counts, and StartPendingLoad sends the
    // pause after the launch.
    if (isPlaying()) {
        paused = true;
        Issue(CommandType::Pause);
    }
}

void AudioSource::UnPause() {
    if (paused) {
        paused = false;
        Issue(CommandType::UnPause);
    }
}

bool AudioSource::isPlaying() const {
    if (!requested || paused) {
        return false;
    }
    if (awaitingData) {
        return true;
    }
    AudioSystem* system = AudioSystem::current();
    if (system == nullptr) {
        return true; // no output: the sound counts as playing until stopped
    }
    // Comparing sequences keeps an old ending from hiding a new sound: if play 7 has ended and
    // play 8 was just issued, the mixer still reports 7 and the source counts as playing.
    return HasVoice() && system->mixer().EndedSequence(voice) != playSequence;
}

double AudioSource::ClampedOffset(double frames) const {
    const double length = settings.clip ? static_cast<double>(settings.clip->samples()) : 0.0;
    // Written as a negated test so that NaN also gives 0. In a clip of 48000 frames, 50000 becomes
    // 47999.
    if (!(frames > 0.0) || length <= 0.0) {
        return 0.0;
    }
    return std::min(frames, length - 1.0); // the last frame: a seek never lands past the end
}

double AudioSource::PositionFrames() const {
    if (!requested || awaitingData) {
        return offsetFrames;
    }
    AudioSystem* system = AudioSystem::current();
    if (system == nullptr || !HasVoice()) {
        return offsetFrames;
    }
    // Until the mixer takes the command, its position still belongs to the time before the seek or
    // restart, so the requested frame is reported instead.
    if (seekCommand != 0 && !system->CommandTaken(seekCommand)) {
        return seekFrames;
    }
    if (system->mixer().EndedSequence(voice) == playSequence) {
        return 0.0;
    }
    return system->mixer().VoicePosition(voice);
}

float AudioSource::time() const {
    const int rate = settings.clip ? settings.clip->frequency() : 0;
    return rate > 0 ? static_cast<float>(PositionFrames() / rate) : 0.0f;
}

int AudioSource::timeSamples() const {
    return static_cast<int>(PositionFrames());
}

void AudioSource::SetTime(float seconds) {
    const int rate = settings.clip ? settings.clip->frequency() : 0;
    if (rate > 0 && !std::isnan(seconds)) {
        const double frames = ClampedOffset(static_cast<double>(seconds) * rate);
        // While the clip is loading there is nothing to seek, so the value becomes the offset that
        // Launch picks up.
        if (requested && !awaitingData && HasVoice()) {
            seekFrames = frames;
            seekCommand = Issue(CommandType::Seek, -1, frames);
        } else {
            offsetFrames = frames;
        }
    }
}

void AudioSource::SetTimeSamples(int samples) {
    const double frames = ClampedOffset(static_cast<double>(samples));
    if (requested && !awaitingData && HasVoice()) {
        seekFrames = frames;
        seekCommand = Issue(CommandType::Seek, -1, frames);
    } else {
        offsetFrames = frames;
    }
}

void AudioSource::OnEnable() {
    if (settings.playOnAwake && settings.clip) {
        Play();
    }
}

void AudioSource::OnDisable() {
    Stop();
}

void AudioSource::WriteParams(detail::VoiceParams& params, const detail::ListenerPose& listener, float deltaTime) {
    const AudioSourceSettings& s = settings;
    const float volume = s.mute ? 0.0f : s.volume;
    float left = (1.0f - s.spatialBlend) * Balance(s.panStereo, true);
    float right = (1.0f - s.spatialBlend) * Balance(s.panStereo, false);
    float pitch = s.pitch;

    const Vector3 position = transform().position();
    // Updated even for a fully 2D source, so the tracker keeps following the position if
    // spatialBlend is raised later.
    const Vector3 velocity = motion.Update(position, deltaTime, Time::frameCount());
    if (s.spatialBlend > 0.0f) {
        const Vector3 offset = position - listener.position;
        const float distance = offset.magnitude();
        const Vector3 local = listener.inverseRotation * offset;
        // At the listener's position there is no direction to divide out, so the source sits in
        // the middle.
        float side = distance > 1e-5f ? local.x / distance : 0.0f;
        side *= std::cos(s.spread * 0.5f * Mathf::Deg2Rad);
        // With blend 0.5, pan 0 and spread 0, a source directly to the right at attenuation 0.5
        // adds 0.25 to the right only: 0.5 left and 0.75 right, before volume.
        const float gain = s.spatialBlend * Attenuation(s, distance);
        left += gain * Balance(side, true);
        right += gain * Balance(side, false);

        if (s.dopplerLevel > 0.0f && distance > 1e-5f) {
            const Vector3 direction = offset / distance; // listener to source
            // Limiting both speeds to 0.9 of the speed of sound keeps the divisor below positive.
            // A source receding at 34.3 from a still listener gives 343 / 377.3, about 0.91 of the
            // pitch at full blend and level 1.
            const float away = std::clamp(Vector3::Dot(velocity, direction), -0.9f * SpeedOfSound, 0.9f * SpeedOfSound);
            const float toward =
                std::clamp(Vector3::Dot(listener.velocity, direction), -0.9f * SpeedOfSound, 0.9f * SpeedOfSound);
            const float shift = (SpeedOfSound + toward) / (SpeedOfSound + away);
            pitch *= std::clamp(1.0f + s.dopplerLevel * s.spatialBlend * (shift - 1.0f), 0.1f, 10.0f);
        }
    }

    // Only the first two channels are ever filled, so on wider layouts the others stay silent.
    params.gains.fill(0.0f);
    if (listener.channels == 1) {
        params.gains[0] = volume * 0.5f * (left + right);
    } else {
        params.gains[0] = volume * left;
        params.gains[1] = volume * right;
    }
    params.pitch = pitch;
    params.loop = s.loop;
    params.group = -1;
    if (const AudioMixerGroup* group = s.outputAudioMixerGroup.get()) {
        // A slot from an earlier boot is not used; the group then stays -1, as for a source
        // without one.
        if (group->slotEpoch == AudioSystem::epoch() && group->slot >= 0) {
            params.group = static_cast<std::int16_t>(group->slot);
        }
    }
    params.filterCount = 0;
    for (AudioFilter* filter : GetComponents<AudioFilter>()) {
        // Filters fill the slots in component order, and those beyond the limit are left out.
        // Disabled ones take no slot.
        if (params.filterCount >= detail::MaxFiltersPerVoice || !filter->isActiveAndEnabled()) {
            continue;
        }
        const int slot = filter->AttachFilter();
        if (slot >= 0) {
            params.filters[params.filterCount++] = static_cast<std::uint16_t>(slot);
        }
    }
}

Component* AudioSource::CloneInto(GameObject& target, CloneMap&) const {
    auto* copy = target.AddComponent<AudioSource>();
    // Only the settings are copied; voice, position and pending requests stay the new source's
    // own.
    copy->settings = settings;
    return copy;
}

} // namespace Engine

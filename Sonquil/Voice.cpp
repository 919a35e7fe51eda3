/*
 * Runs one sound from Setup to Release, with or without an engine source behind it. Setup gathers
 * the play's gains, fades and modulation, then calls Play, which starts at once or at a DSP time.
 * From then on the hub's frame or slow update enters UpdateVoice, which moves the fade and the
 * position on, reruns the modulators and writes the result to a held source. playSeconds links the
 * two ways of running: it is read from the source while one is held, counted from the DSP clock
 * otherwise, and used to seek the next source. Release raises Finished, clears the play's state
 * and then returns the voice to the pool.
 */
#include "Sonquil/Voice.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "Sonquil/AudioBus.h"
#include "Sonquil/AudioHub.h"
#include "Sonquil/AudioUtility.h"
#include "Sonquil/Sound.h"
#include "Sonquil/SoundGroup.h"
#include "Sonquil/VoiceOcclusion.h"
#include "Sonquil/VoiceParameters.h"
#include "Sonquil/VoicePool.h"
#include "Sonquil/VoiceRegistry.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSettings.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Debug.h"
#include "engine/runtime/Time.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace Sonquil {

namespace {

// Start times and the virtual position are measured on the audio clock that PlayScheduled takes,
// so they can be compared directly with a scheduled source.
double Now() {
    return Engine::AudioSettings::dspTime();
}

// The first values of a play are taken as they are, not smoothed from a fresh voice's.
constexpr float Unsmoothed = std::numeric_limits<float>::infinity();

// Raises and forgets: handlers of a stop or an end are meant for this play only.
void RaiseOnce(Engine::Event<Voice&>& event, Voice& voice) {
    event.Invoke(voice);
    event.Clear();
}

} // namespace

Engine::AudioSource* Voice::source() const {
    return sourceRef.get();
}

bool Voice::IsFadingOut() const {
    return fadeSeconds > 0.0f || (fadeSeconds == 0.0f && fadeGain.current() == 0.0f);
}

bool Voice::KeepsSource() const {
    const Sound* s = currentSound.get();
    return s != nullptr && s->keepSource;
}

float Voice::ClipLength() const {
    return clip ? clip->length() : 0.0f;
}

// Must run before the voice is used: the overrides array is created with zeros, which count as set
// values, and Reset fills it with UnsetOverride. Nothing is registered with the hub yet, hence the
// false.
void Voice::InitPooled() {
    pooled = true;
    Reset(false);
}

bool Voice::Setup(Sound& sound, const PlayOptions& options) {
    if (!pooled) {
        Engine::Debug::LogError("Voice " + gameObject().name() + " is not from the pool and cannot play", this);
        return false;
    }
    if (!sound.IsAlive()) {
        Engine::Debug::LogError("Voice " + gameObject().name() + " was given a destroyed sound", this);
        return false;
    }
    // Parameters, callback and position go in before ApplySound, because the modulators evaluated
    // there ask this voice for them through TryGetParameter.
    ownerRef = options.owner;
    follow = options.follow;
    currentSound = &sound;
    parameters = options.parameters ? options.parameters : sound.defaultParameters;
    parameterCallback = options.parameterCallback;
    if (!follow) {
        transform().SetPosition(options.position);
    }
    if (!ApplySound(options.fadeIn, options.clipOverride, options.gains)) {
        // ApplySound can fail only before it registers with the hub, but Play runs after that, so
        // both failures use the full Reset. Handing the voice back to the pool is left to the
        // caller.
        Reset(true);
        return false;
    }
    const double delay = options.delay > 0.0 ? options.delay : static_cast<double>(sound.defaultDelay);
    if (!Play(delay)) {
        Reset(true);
        return false;
    }
    return true;
}

// A shared gain is held once because ComputeGain multiplies every slot: a gain of 0.5 added twice
// would count as 0.25. Null shared gains are dropped; slots of another kind are appended without a
// duplicate check.
void Voice::AddGain(GainSlot slot) {
    if (const auto* shared = std::get_if<Engine::Ref<GainValue>>(&slot)) {
        const GainValue* gain = shared->get();
        if (gain == nullptr) {
            return;
        }
        for (const GainSlot& held : gainSources) {
            const auto* other = std::get_if<Engine::Ref<GainValue>>(&held);
            if (other != nullptr && other->get() == gain) {
                return;
            }
        }
    }
    gainSources.push_back(std::move(slot));
}

void Voice::RemoveGain(const GainSlot& slot) {
    const auto found = std::find_if(gainSources.begin(), gainSources.end(),
                                    [&](const GainSlot& held) { return SameGain(held, slot); });
    if (found != gainSources.end()) {
        gainSources.erase(found);
    }
}

// Builds the play's state in dependency order: the clip before the random start that needs its
// length, the position before the modulators that may read it, and the volume level before Play,
// which decides by it whether to take a source. Hub registration comes last, so the early failure
// leaves nothing registered.
bool Voice::ApplySound(float fadeIn, const std::shared_ptr<Engine::AudioClip>& clipOverride,
                       const std::vector<GainSlot>& extraGains) {
    Sound& sound = *currentSound.get();
    BusChannel* channel = sound.output.get();
    if ((!clipOverride && !sound.clip) || channel == nullptr) {
        Engine::Debug::LogError("Voice " + gameObject().name() + " cannot play sound " + sound.name() +
                                    ": it needs a clip and an output channel",
                                &sound);
        return false;
    }
    clip = clipOverride ? clipOverride : sound.clip;
    output = channel;
    loop = sound.loop;
    voicePriority = sound.priority;

    AddGain(Engine::Ref<GainValue>(sound.volume.get()));
    AddGain(Engine::Ref<GainValue>(&fadeGain));
    AddGain(Engine::Ref<GainValue>(&modulation.volumeGain()));
    if (GainValue* bus = AudioHub::GetBus(channel->bus)) {
        busGain = bus;
        AddGain(Engine::Ref<GainValue>(bus));
    }
    AddGain(Engine::Ref<GainValue>(channel->gain.get()));
    if (AudioHub* hub = AudioHub::Instance()) {
        AddGain(Engine::Ref<GainValue>(&hub->gains().master()));
        AddGain(Engine::Ref<GainValue>(&hub->gains().focus()));
    }
    for (const GainSlot& extra : extraGains) {
        AddGain(extra);
    }
    VoiceOcclusion::Attach(*this, sound);
    JoinGroups(sound);

    // A fade-in of 0 is a real choice and switches the sound's own fade-in off; only a negative
    // value falls back to it.
    fadeInDuration = fadeIn >= 0.0f ? fadeIn : sound.fadeIn;
    fadeOutDuration = sound.fadeOut;
    if (fadeInDuration > 0.0f) {
        fadeGain.SetCurrent(0.0f);
        fadeSeconds = -fadeInDuration;
    }
    if (sound.randomStart) {
        // Dividing by 2^32 maps the draw onto a fraction of the clip: a draw of 1073741824 gives
        // 0.25, so an 8 second clip starts at 2 seconds. EnsureSource later seeks the source to
        // playSeconds.
        const double r = AudioUtility::SharedRandom().NextUInt() / 4294967296.0;
        timeOffset = static_cast<float>(ClipLength() * r);
        playSeconds = timeOffset;
    }
    if (const Engine::Transform* target = follow.get()) {
        transform().SetPosition(target->position());
    }
    modulation.UpdateVolume(sound, *this, Unsmoothed);
    if (VoiceModulation::ModulatesVolume(sound)) {
        AddGain(Engine::Ref<GainValue>(&modulation.modulationGain()));
    }
    modulated = sound.HasActiveModulators();
    modulation.Apply(sound, *this, modulated, Unsmoothed);
    combined = ComputeGain();
    AudioHub::Register(static_cast<int>(HubUpdateKind::Frame), this);
    return true;
}

void Voice::JoinGroups(const Sound& sound) {
    for (const auto& ref : sound.groups) {
        SoundGroup* group = ref.get();
        if (group == nullptr) {
            continue;
        }
        AddGain(Engine::Ref<GainValue>(&group->volumeGain()));
        // A group with a volume cap gets the voice and contributes its cap gain. One that only
        // limits voice count or spacing just gets the voice, and one with no limits contributes
        // nothing but its volume gain.
        if (group->volumeCap > 0.0f) {
            group->AddVoice(*this);
            AddGain(Engine::Ref<GainValue>(&group->capGain()));
        } else if (group->maxVoices > 0 || group->minInterval > 0.0f) {
            group->AddVoice(*this);
        }
    }
}

bool Voice::Play(double delay) {
    Sound* sound = currentSound.get();
    if (sound == nullptr) {
        Engine::Debug::LogError("Voice " + gameObject().name() + " has no live sound to play", this);
        return false;
    }
    // Silence is judged by the modulated volume level alone, not the combined gain, so a fade-in
    // that begins at gain 0 or a muted bus does not cost the voice its source.
    const bool silent = modulation.volumeLevel() < AudibleThreshold && !sound->keepSource;
    if (!(delay > 0.0)) {
        if (!IsVirtual()) {
            if (silent) {
                GoVirtual();
            } else {
                // The result is ignored on purpose of the timeline: a voice that got no source
                // still begins playing, and UpdateTimeline tries again on later updates.
                PlayNow();
            }
        }
        BeginPlaying();
        return true;
    }
    scheduledStartTime = Now() + delay;
    if (!IsVirtual()) {
        if (silent) {
            GoVirtual();
        } else {
            PlaySourceScheduled();
        }
    }
    // The source starts by itself at the scheduled time; the hub callback then moves the voice
    // from Waiting to Playing. Until that happens UpdateVoice advances neither fade nor position.
    voiceState = VoiceState::Waiting;
    if (AudioHub* hub = AudioHub::Instance()) {
        // A Ref, not this: the voice may be reused before the callback runs, which then finds nothing to do.
        Engine::Ref<Voice> self(this);
        hub->scheduler().Schedule(static_cast<int>(DspSchedulerEventType::FrameUpdate), scheduledStartTime,
                                  [self](double) {
                                      if (Voice* voice = self.get()) {
                                          voice->OnScheduledStart();
                                      }
                                  });
    }
    return true;
}

bool Voice::PlayNow() {
    if (!EnsureSource()) {
        return false;
    }
    source()->Play();
    return true;
}

bool Voice::PlaySourceScheduled() {
    if (!EnsureSource()) {
        return false;
    }
    source()->PlayScheduled(scheduledStartTime);
    return true;
}

void Voice::BeginPlaying() {
    // Handlers run before the state becomes Playing, so they still see the voice as Idle or
    // Waiting.
    Started.Invoke(*this);
    voiceState = VoiceState::Playing;
    startDspTime = Now();
    scheduledStartTime = 0.0;
    // The virtual timeline counts from here, so it starts at the position playing resumes from: a later
    // steal or silence then carries on at the right place instead of jumping back.
    timeOffset = std::max(playSeconds, 0.0f);
    if (AudioHub* hub = AudioHub::Instance()) {
        // Pairs with RemoveSoundVoice in Pause and Release, so a paused voice is not listed for
        // its sound and a resumed one is listed again with its new start time.
        hub->registry().AddSoundVoice(*currentSound.get(), *this, static_cast<float>(startDspTime));
    }
}

void Voice::OnScheduledStart() {
    // Filters out callbacks that no longer apply. A paused start is negative and a begun one is 0.
    // A start moved by pause and resume is later than the old callback: due at 12, paused at 10
    // and resumed at 11, it is now due at 13, so the callback for 12 does nothing.
    if (scheduledStartTime > 0.0 && Now() >= scheduledStartTime && voiceState == VoiceState::Waiting) {
        BeginPlaying();
    }
}

void Voice::Pause(bool releaseSource) {
    if (voiceState == VoiceState::Idle) {
        Engine::Debug::LogWarning("Voice " + gameObject().name() + " is not playing and cannot pause", this);
        return;
    }
    bool changed = false;
    if (voiceState == VoiceState::Playing) {
        if (AudioHub* hub = AudioHub::Instance()) {
            hub->registry().RemoveSoundVoice(*currentSound.get(), *this);
        }
        // Read before ReleaseSource below stops and resets the source, which would lose the
        // position.
        if (Engine::AudioSource* s = source()) {
            playSeconds = s->time();
        }
        timeOffset = playSeconds;
        voiceState = VoiceState::Waiting;
        changed = true;
    }
    if (scheduledStartTime > 0.0 && scheduledStartTime > Now()) {
        // Stores the remaining delay negated, which marks the start as paused: at time 10 with a
        // start due at 12.5 this gives -2.5, and Resume plays with a delay of 2.5.
        scheduledStartTime = Now() - scheduledStartTime;
        changed = true;
    }
    if (changed) {
        Paused.Invoke(*this);
    }
    // Runs even when nothing changed, so a second Pause with releaseSource can still give up a
    // source that the first one kept reserved.
    if (releaseSource || source() != nullptr) {
        ReleaseSource(releaseSource);
    }
}

bool Voice::Resume() {
    if (voiceState != VoiceState::Waiting) {
        Engine::Debug::LogWarning("Voice " + gameObject().name() + " is not paused and cannot resume", this);
        return false;
    }
    const double delay = scheduledStartTime < 0.0 ? -scheduledStartTime : 0.0;
    return Play(delay);
}

void Voice::Stop(float fadeOut) {
    RaiseOnce(Stopping, *this);
    if (fadeOut >= 0.0f) {
        fadeOutDuration = fadeOut;
    }
    if (voiceState != VoiceState::Playing || !(fadeOutDuration > 0.0f)) {
        Release();
        return;
    }
    const float level = fadeGain.current();
    // Scaling by the current level lets the fade go on from where the gain stands: a loop at level
    // 0.5 with a 2 second fade-out gets 1 second, and UpdateFade's 1 / 2 starts at 0.5 again. A
    // voice that does not loop is also limited to what is left of its clip.
    fadeSeconds = loop ? level * fadeOutDuration : std::min(fadeOutDuration, ClipLength() - playSeconds) * level;
    if (!(fadeSeconds > 0.0f)) {
        Release(); // nothing left of the clip to fade over
    }
}

void Voice::Release() {
    if (!pooled) {
        Engine::Debug::LogError("Voice " + gameObject().name() + " is not from the pool", this);
        return;
    }
    if (voiceState == VoiceState::Idle) {
        Engine::Debug::LogWarning("Voice " + gameObject().name() + " was released twice", this);
        return;
    }
    AudioHub* hub = AudioHub::Instance();
    if (hub != nullptr && currentSound) {
        hub->registry().RemoveSoundVoice(*currentSound.get(), *this);
    }
    // Set before Finished is raised, so a handler that calls Stop or Release on this voice ends at
    // the Idle check above instead of releasing it again.
    voiceState = VoiceState::Idle;
    RaiseOnce(Finished, *this);
    // Reset leaves sourceRef and clipInUse alone, so ReleaseSource can still find the source and
    // give back its clip use. ReturnVoice comes last, when the voice holds nothing of this play.
    Reset(true);
    ReleaseSource(true);
    if (hub != nullptr) {
        hub->pool().ReturnVoice(*this);
    }
}

void Voice::Reset(bool unregister) {
    voiceState = VoiceState::Idle;
    voicePriority = 128;
    playSeconds = -1.0f;
    timeOffset = 0.0f;
    previousPlaySeconds = -1.0f;
    fadeSeconds = 0.0f;
    fadeInDuration = -1.0f;
    fadeOutDuration = -1.0f;
    fadeGain.SetCurrent(1.0f);
    modulation.Reset();
    modulated = true;
    parameters = nullptr;
    parameterCallback = nullptr;
    missingParameterReported = false;
    gainSources.clear();
    combined = 1.0f;
    currentSound = nullptr;
    ownerRef = nullptr;
    follow = nullptr;
    transform().SetLocalPosition(Engine::Vector3::zero);
    clip.reset();
    output = nullptr;
    busGain = nullptr;
    overrides.fill(UnsetOverride);
    loop = false;
    scheduledStartTime = 0.0;
    scheduledEndTime = 0.0;
    startDspTime = 0.0;
    isVirtual = false;
    VoiceOcclusion::Detach(*this);
    Started.Clear();
    Paused.Clear();
    Stopping.Clear();
    Finished.Clear();
    // The voice may be in either list, frame updates or slow updates while virtual, so it leaves
    // both.
    if (unregister) {
        AudioHub::Unregister(static_cast<int>(HubUpdateKind::Frame), this);
        AudioHub::Unregister(static_cast<int>(HubUpdateKind::Slow), this);
    }
}

// Gets a source ready to start at playSeconds. One kept reserved by Pause is reused; otherwise the
// pool's TakeSource is asked first and AcquireSource only if that gives nothing. ReleaseSource
// wipes and disables a source, so everything is written again here.
bool Voice::EnsureSource() {
    AudioHub* hub = AudioHub::Instance();
    if (source() == nullptr && hub != nullptr) {
        sourceRef = hub->pool().TakeSource(*this);
        if (!sourceRef) {
            sourceRef = hub->pool().AcquireSource(*this);
        }
    }
    Engine::AudioSource* s = source();
    if (s == nullptr) {
        return false;
    }
    s->transform().SetPosition(transform().position());
    s->SetEnabled(true);
    const Sound* sound = currentSound.get();
    UseClip(*s);
    s->SetOutputAudioMixerGroup(output ? output->mixerGroup.get() : nullptr);
    s->SetLoop(loop);
    s->SetPriority(voicePriority);
    if (sound != nullptr) {
        s->SetDopplerLevel(sound->dopplerLevel);
    }
    WriteParameters(*s);
    // Comes after SetClip, since the position belongs to the clip. A fresh voice has playSeconds
    // at -1, which becomes 0.
    s->SetTime(std::max(playSeconds, 0.0f));
    return true;
}

void Voice::AttachSource(Engine::AudioSource* s) {
    sourceRef = s;
}

// Stops and clears the source but keeps its rolloff mode and distances. Without returnToPool,
// sourceRef stays set and the source remains reserved for this voice. With no source held the call
// does nothing, so repeating it is harmless.
void Voice::ReleaseSource(bool returnToPool) {
    if (!pooled) {
        Engine::Debug::LogError("Voice " + gameObject().name() + " is not from the pool", this);
        return;
    }
    Engine::AudioSource* s = source();
    if (s == nullptr) {
        return;
    }
    VoiceOcclusion::DropFilter(*this);
    s->Stop();
    DropClipUse();
    Engine::AudioSourceSettings cleared;
    cleared.playOnAwake = false;
    cleared.rolloffMode = s->rolloffMode();
    cleared.minDistance = s->minDistance();
    cleared.maxDistance = s->maxDistance();
    s->SetSettings(std::move(cleared));
    s->SetEnabled(false);
    s->transform().SetLocalPosition(Engine::Vector3::zero);
    if (returnToPool) {
        if (AudioHub* hub = AudioHub::Instance()) {
            hub->pool().ReleaseSource(*s, *this);
        }
        sourceRef = nullptr;
    }
}

// Trades the source for slow updates. The play goes on: startDspTime and timeOffset are untouched,
// and UpdateTimeline derives the position from them.
void Voice::GoVirtual() {
    AudioHub::RecordEvent("Voice went virtual", currentSound.get(), ownerRef.get());
    if (source() != nullptr) {
        ReleaseSource(true);
    }
    isVirtual = true;
    AudioHub::Unregister(static_cast<int>(HubUpdateKind::Frame), this);
    AudioHub::Register(static_cast<int>(HubUpdateKind::Slow), this);
}

void Voice::Devirtualize() {
    AudioHub::RecordEvent("Voice became audible", currentSound.get(), ownerRef.get());
    isVirtual = false;
    // UpdateTimeline may already have taken a source in this same update, and a waiting voice must
    // not sound before its start, so both are left out.
    if (voiceState == VoiceState::Playing && source() == nullptr && EnsureSource()) {
        source()->Play();
    }
    AudioHub::Unregister(static_cast<int>(HubUpdateKind::Slow), this);
    AudioHub::Register(static_cast<int>(HubUpdateKind::Frame), this);
}

void Voice::HubFrameUpdate(float dt) {
    UpdateVoice(dt);
    // UpdateVoice may have released the voice; the Idle check keeps it from being registered
    // again. This test and the one in HubSlowUpdate are both strict, so a level of exactly 0.001
    // changes nothing.
    if (modulation.volumeLevel() < AudibleThreshold && voiceState != VoiceState::Idle && !KeepsSource()) {
        GoVirtual();
    }
}

void Voice::HubSlowUpdate(float elapsed) {
    UpdateVoice(elapsed);
    if (modulation.volumeLevel() > AudibleThreshold && voiceState != VoiceState::Idle && !KeepsSource()) {
        Devirtualize();
    }
}

// The modulator reads its inputs through this voice, so position, parameters and callback are lent
// to it for one evaluation; the latter two are cleared afterwards.
float Voice::EstimateStartVolume(Sound& sound, const PlayOptions& options) {
    const Engine::Transform* target = options.follow.get();
    transform().SetPosition(target != nullptr ? target->position() : options.position);
    parameters = options.parameters ? options.parameters : sound.defaultParameters;
    parameterCallback = options.parameterCallback;
    const float level = sound.volumeModulator.Evaluate(this).value;
    parameters = nullptr;
    parameterCallback = nullptr;
    return Modulator::ClampToTarget(ModulatorTarget::Volume, level);
}

bool Voice::TryGetParameter(ParameterId id, float& value) {
    value = 0.0f;
    if (IParameterSource* provider = parameters.get(); provider != nullptr && provider->TryGetParameter(id, value)) {
        return true;
    }
    // Zeroed again because a source that answered false may still have written to value.
    value = 0.0f;
    if (parameterCallback && parameterCallback(static_cast<int>(id), value)) {
        return true;
    }
    switch (VoiceParameters::TryGet(*this, id, value)) {
    case VoiceParameterResult::Known:
        return true;
    case VoiceParameterResult::Unavailable:
        ReportMissingParameter(id);
        return false;
    case VoiceParameterResult::Unknown:
        return false;
    }
    return false;
}

std::string Voice::ParameterSourceName() const {
    return gameObject().name();
}

// Once per play, and never in the first frame, when cameras and bodies may not be set up yet.
void Voice::ReportMissingParameter(ParameterId id) {
    if (missingParameterReported || Engine::Time::frameCount() <= 1) {
        return;
    }
    missingParameterReported = true;
    const Sound* sound = currentSound.get();
    Engine::Debug::LogError("Voice " + gameObject().name() + " cannot compute parameter " +
                                std::to_string(static_cast<int>(id)) + " for sound " +
                                (sound != nullptr ? sound->name() : std::string("(none)")) +
                                ": it needs a camera, a listener body or occlusion settings that are missing",
                            this);
}

float Voice::ComputeGain() const {
    // With no gains the result is 1. Factors above 1 can make up for lower ones, since only the
    // product is clamped: 2 * 0.4 gives 0.8, while 2 * 0.8 is cut to 1.
    float product = 1.0f;
    for (const GainSlot& slot : gainSources) {
        product *= GainOf(slot);
    }
    return std::clamp(product, 0.0f, 1.0f);
}

// Linear fades in frame time; false when the voice ended.
bool Voice::UpdateFade(float dt) {
    if (fadeSeconds < 0.0f) {
        // Counts up toward 0: a 2 second fade-in starts at -2, and after 0.5 seconds -1.5 / 2 + 1
        // gives a gain of 0.25.
        fadeSeconds += dt;
        if (fadeSeconds > 0.0f) {
            fadeSeconds = 0.0f;
            fadeGain.SetCurrent(1.0f);
        } else {
            fadeGain.SetCurrent(fadeSeconds / fadeInDuration + 1.0f);
        }
        return true;
    }
    if (fadeSeconds > 0.0f) {
        fadeSeconds -= dt;
        if (fadeSeconds < 0.0f) {
            fadeSeconds = 0.0f;
            fadeGain.SetCurrent(0.0f);
        } else {
            fadeGain.SetCurrent(fadeSeconds / fadeOutDuration);
        }
        return true;
    }
    // Reached in the update after a fade-out ran down, so the gain of 0 is written to the source
    // once before the voice is released.
    if (fadeGain.current() == 0.0f) {
        Release();
        return false;
    }
    // Starts the closing fade by itself: a 10 second clip with a 2 second fade-out stops once the
    // position passes 8. The position must also have moved forward since the update before. A
    // running fade returns earlier, so this does not restart it.
    if (!loop && fadeOutDuration > 0.0f && playSeconds > previousPlaySeconds &&
        playSeconds > ClipLength() - fadeOutDuration) {
        Stop(-1.0f);
    } else if (scheduledEndTime > 0.0 && Now() >= scheduledEndTime) {
        Stop(-1.0f);
    }
    return voiceState != VoiceState::Idle;
}

// False when the voice ended.
bool Voice::UpdateTimeline() {
    if (const Engine::AudioSource* s = source()) {
        playSeconds = s->time();
        return true;
    }
    // Resumed at 3 seconds when the clock read 100, the position at 104.5 is 7.5; a 5 second loop
    // wraps that to 2.5. The length check keeps fmod from dividing by 0.
    playSeconds = static_cast<float>(Now() - startDspTime) + timeOffset;
    const float length = ClipLength();
    if (loop && length > 0.0f) {
        playSeconds = std::fmod(playSeconds, length);
    }
    if (playSeconds < length || loop) {
        // A playing voice that should be heard but has no source, because none was free or it was
        // taken, tries again here on each update.
        if (KeepsSource() ? !IsVirtual() : modulation.volumeLevel() > AudibleThreshold) {
            PlayNow();
        }
        return true;
    }
    Release();
    return false;
}

void Voice::UpdateVoice(float dt) {
    if (!pooled) {
        return;
    }
    // Waiting voices are exempt: a pause can leave them a stopped source although their clip has
    // not ended.
    if (const Engine::AudioSource* s = source(); s != nullptr && !s->isPlaying() && voiceState != VoiceState::Waiting) {
        if (AudioHub* hub = AudioHub::Instance()) {
            hub->pool().ReturnVoice(*this); // the clip ended on its source
        }
        return;
    }
    if (voiceState == VoiceState::Idle) {
        return;
    }
    // The order matters from here on. The fade compares the last two positions, so it runs before
    // they move on; either step may release the voice, and then nothing more may be touched.
    if (voiceState == VoiceState::Playing && !UpdateFade(dt)) {
        return;
    }
    // A fade-out already under way is left to finish; calling Stop on every update would keep
    // recomputing it.
    if (!Engine::IsAlive(ownerRef.get()) && !IsFadingOut()) {
        Engine::Debug::LogWarning("Voice " + gameObject().name() + " lost its owner and stops", this);
        AudioHub::RecordEvent("Voice owner destroyed", currentSound.get(), nullptr);
        Stop(-1.0f);
        return;
    }
    previousPlaySeconds = playSeconds;
    if (voiceState == VoiceState::Playing && !UpdateTimeline()) {
        return;
    }
    // Moved before the modulators and occlusion run, so they work from this update's position.
    if (const Engine::Transform* target = follow.get()) {
        transform().SetPosition(target->position());
    }
    if (const Sound* sound = currentSound.get()) {
        modulation.UpdateVolume(*sound, *this, dt);
        modulation.Apply(*sound, *this, modulated, dt);
        voicePriority = sound->priority;
    }
    VoiceOcclusion::Update(*this, dt);
    combined = ComputeGain();
    WriteSource();
}

void Voice::WriteSource() {
    Engine::AudioSource* s = source();
    if (s == nullptr) {
        return;
    }
    s->transform().SetPosition(transform().position());
    WriteParameters(*s);
}

void Voice::SetOverride(VoiceParameter parameter, float value) {
    overrides[static_cast<std::size_t>(parameter)] = value;
    if (Engine::AudioSource* s = source()) {
        WriteParameters(*s);
    }
}

float Voice::SourceVolume() const {
    const float forced = GetOverride(VoiceParameter::Volume);
    // A forced volume skips the fade, master and all other gains except the bus: 0.5 on a bus at
    // 0.4 gives 0.2.
    if (forced > UnsetOverride) {
        const GainValue* bus = busGain.get();
        return std::clamp(forced * (bus != nullptr ? bus->current() : 1.0f), 0.0f, 1.0f);
    }
    return combined;
}

void Voice::WriteParameters(Engine::AudioSource& s) const {
    s.SetVolume(SourceVolume());
    // An override above -2 counts as set and is then clamped: a pan of -1.5 becomes -1, while -2
    // falls back to the modulated value.
    const auto pick = [this](VoiceParameter parameter, float base, float low, float high) {
        const float value = GetOverride(parameter);
        return value > UnsetOverride ? std::clamp(value, low, high) : base;
    };
    s.SetPitch(pick(VoiceParameter::Pitch, modulation.pitch(), 0.1f, std::numeric_limits<float>::max()));
    s.SetPanStereo(pick(VoiceParameter::Pan, modulation.pan(), -1.0f, 1.0f));
    s.SetSpatialBlend(pick(VoiceParameter::SpatialBlend, modulation.spatialBlend(), 0.0f, 1.0f));
    s.SetSpread(pick(VoiceParameter::Spread, modulation.spread(), 0.0f, 360.0f));
}

// Counts one clip use per held clip, however often EnsureSource runs. clipInUse is set only after
// the registry was told, so DropClipUse does not give back a use that was never registered.
void Voice::UseClip(Engine::AudioSource& s) {
    if (clipInUse != clip) {
        DropClipUse();
        if (AudioHub* hub = AudioHub::Instance(); hub != nullptr && clip) {
            hub->registry().RegisterClipUse(clip);
            clipInUse = clip;
        }
    }
    s.SetClip(clip);
}

void Voice::DropClipUse() {
    if (!clipInUse) {
        return;
    }
    if (AudioHub* hub = AudioHub::Instance()) {
        hub->registry().ReleaseClipUse(clipInUse);
    }
    clipInUse.reset();
}

} // namespace Sonquil

/*
 * Runs the main thread's half of the sound output, around a mixer that the device's audio thread
 * drives. PollDevice, early in the frame, replaces a lost device; Sync, late in the frame,
 * publishes a snapshot of groups and voices and then sends the queued commands. Voice and filter
 * slots go back through Retire, which tags them with the snapshot and command counts the mixer
 * must reach, and CollectRetired frees them once it has. The epoch marks slots remembered from an
 * earlier device session as void.
 */
#include "engine/audio/detail/AudioSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioFilter.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/detail/MixEngine.h"
#include "engine/audio/detail/SfxReverb.h"
#include "engine/audio/offline/OfflineAudioDevice.h"
#include "engine/core/Debug.h"
#include "engine/core/Guarded.h"
#include "engine/loop/Application.h"
#include "engine/loop/FrameLoop.h"
#include "engine/runtime/Time.h"
#include "engine/scene/Transform.h"

namespace Engine::detail {

namespace {

std::unique_ptr<AudioSystem>& Instance() {
    static std::unique_ptr<AudioSystem> instance;
    return instance;
}

// Grows at each boot, shutdown and reopen, so a slot number saved along with an older epoch is
// recognised as void without visiting its owner.
std::uint64_t& EpochCounter() {
    static std::uint64_t counter = 1;
    return counter;
}

void RenderThunk(void* user, float* out, int frames) noexcept {
    static_cast<MixEngine*>(user)->Render(out, frames);
}

} // namespace

AudioSystem::AudioSystem(AudioDriver driver, const AudioConfiguration& configuration)
    : requested(driver), config(configuration), engine(std::make_unique<MixEngine>()) {
    ++EpochCounter();
    Open();
    ResetSlots();
    hooks.push_back(FrameLoop::AddHook(
        FramePhase::PollInput,
        [] {
            if (AudioSystem* system = current()) {
                system->PollDevice();
            }
        },
        100));
    hooks.push_back(FrameLoop::AddHook(
        FramePhase::PostLateUpdate,
        [] {
            if (AudioSystem* system = current()) {
                system->Sync();
            }
        },
        1000));
    focusHandler = Application::AddFocusChangedHandler([](bool focused) {
        if (AudioSystem* system = current()) {
            // Like the rest of the game, the sound goes quiet in the background unless it runs there.
            system->SetFocusMuted(!focused && !Application::runInBackground());
        }
    });
}

AudioSystem::~AudioSystem() {
    focusHandler.Reset();
    hooks.clear();
    device.reset(); // joins the audio thread: nothing of ours runs there from here on
    for (AudioSource* source : Sources()) {
        source->ForgetVoice();
        source->requested = false;
    }
    // With the audio thread gone, acknowledgements can no longer arrive, so everything is released
    // now, while the free lists the callbacks write to still exist.
    CollectRetired(true);
    ++EpochCounter();
}

AudioSystem* AudioSystem::current() {
    return Instance().get();
}

void AudioSystem::SetCurrent(std::unique_ptr<AudioSystem> system) {
    Instance().reset(); // the old one goes first: its device must close before the new one opens
    Instance() = std::move(system);
}

std::vector<AudioSource*>& AudioSystem::Sources() {
    static std::vector<AudioSource*> sources;
    return sources;
}

std::vector<AudioMixer*>& AudioSystem::Mixers() {
    static std::vector<AudioMixer*> mixers;
    return mixers;
}

std::uint64_t AudioSystem::epoch() {
    return EpochCounter();
}

OfflineAudioDevice* AudioSystem::offlineDevice() const {
    return device->driver() == AudioDriver::Offline ? static_cast<OfflineAudioDevice*>(device.get()) : nullptr;
}

// The engine gets its buffers before a device can call Render on it. If the device grants another
// block size than requested, the buffers and the reported configuration follow it before Start.
void AudioSystem::Open() {
    AudioDeviceFormat format;
    format.sampleRate = config.sampleRate;
    format.channels = ChannelsOf(config.speakerMode);
    format.blockFrames = config.dspBufferSize;
    engine->Configure(format.sampleRate, format.channels, format.blockFrames);
    device = OpenAudioDevice(requested, format, &RenderThunk, engine.get());
    const AudioDeviceFormat obtained = device->format();
    if (obtained.blockFrames != format.blockFrames) {
        config.dspBufferSize = obtained.blockFrames;
        engine->Configure(obtained.sampleRate, obtained.channels, obtained.blockFrames);
    }
    device->Start();
}

void AudioSystem::ResetSlots() {
    freeVoices.clear();
    // Filled from the top down because slots are taken from the back: the first voice handed out
    // is 0, then 1.
    for (int i = MaxVoices - 1; i >= 0; --i) {
        freeVoices.push_back(i);
    }
    freeGroups.clear();
    for (int i = MaxGroups - 1; i >= 0; --i) {
        freeGroups.push_back(i);
    }
    freeFilters.clear();
    for (int i = MaxFilterLinks - 1; i >= 0; --i) {
        freeFilters.push_back(i);
        engine->FilterSlot(i).store(nullptr);
    }
    pending.clear();
}

double AudioSystem::sampleRate() const {
    return static_cast<double>(engine->sampleRate());
}

double AudioSystem::dspTime() const {
    // Only the frames since the last reopen are divided by the current rate, so the clock runs on
    // across a rate change. With clockBase 10.0, frameBase 480000 and a new rate of 44100, frame
    // 524100 gives 10 + 44100 / 44100 = 11 seconds.
    return clockBase + static_cast<double>(engine->dspFrames() - frameBase) / sampleRate();
}

// Inverse of dspTime. Positive infinity becomes INT64_MAX, which the mixer also uses for a voice
// without a scheduled end; negative infinity and NaN become 0, a frame that is never in the
// future.
std::int64_t AudioSystem::FrameAt(double time) const {
    if (!std::isfinite(time)) {
        return time > 0 ? INT64_MAX : 0;
    }
    return frameBase + std::llround((time - clockBase) * sampleRate());
}

int AudioSystem::AcquireVoice() {
    if (freeVoices.empty()) {
        return -1;
    }
    const int voice = freeVoices.back();
    freeVoices.pop_back();
    return voice;
}

void AudioSystem::ReleaseVoice(int voice) {
    Command stop;
    stop.type = CommandType::Stop;
    stop.voice = voice;
    Issue(stop);
    // The slot is reused only after the mixer took the Stop, so a new owner never inherits the old sound.
    Retire(nullptr, [this, voice] { freeVoices.push_back(voice); });
}

int AudioSystem::AcquireFilterSlot(AudioFilter& filter) {
    if (freeFilters.empty()) {
        return -1;
    }
    const int slot = freeFilters.back();
    freeFilters.pop_back();
    engine->FilterSlot(slot).store(&filter, std::memory_order_release);
    return slot;
}

void AudioSystem::ReleaseFilterSlot(int slot) {
    engine->FilterSlot(slot).store(nullptr, std::memory_order_seq_cst);
    engine->WaitForBlockEnd();
    // A snapshot already published may still name this slot; a new filter stored here too early
    // would process the former owner's voice.
    Retire(nullptr, [this, slot] { freeFilters.push_back(slot); });
}

std::uint64_t AudioSystem::Issue(const Command& command) {
    pending.push_back(command);
    return ++issued;
}

bool AudioSystem::CommandTaken(std::uint64_t number) const {
    return engine->commandsTaken() >= number;
}

void AudioSystem::Retire(std::shared_ptr<const void> object, std::function<void()> release) {
    // With 41 snapshots published and 7 commands issued, the entry waits for snapshot 42 and
    // command 7, because snapshot 41 may still refer to what is being retired.
    retired.push_back(Retired{published + 1, issued, std::move(object), std::move(release)});
}

void AudioSystem::CollectRetired(bool all) {
    const std::uint64_t snapshots = engine->snapshotsTaken();
    const std::uint64_t commands = engine->commandsTaken();
    std::vector<Retired> keep;
    std::vector<Retired> done;
    for (Retired& item : retired) {
        if (all || (snapshots >= item.snapshotTag && commands >= item.commandTag)) {
            done.push_back(std::move(item));
        } else {
            keep.push_back(std::move(item));
        }
    }
    // The list is settled before any callback runs, so a callback that retires something else
    // appends to it without upsetting the loop.
    retired = std::move(keep);
    for (Retired& item : done) {
        if (item.release) {
            item.release();
        }
    }
}

ListenerPose AudioSystem::CurrentListener(float deltaTime) {
    ListenerPose pose;
    pose.channels = engine->channels();
    if (AudioListener* listener = AudioListener::current()) {
        const Transform& transform = listener->transform();
        pose.position = transform.position();
        pose.inverseRotation = Quaternion::Inverse(transform.rotation());
    }
    pose.velocity = listenerMotion.Update(pose.position, deltaTime, Time::frameCount());
    return pose;
}

void AudioSystem::WriteGroups(MixSnapshot& snapshot) {
    snapshot.groupCount = 0;
    for (AudioMixer* mixer : Mixers()) {
        const std::vector<AudioMixerGroup*> groups = mixer->groups();
        for (AudioMixerGroup* group : groups) {
            // A slot from an earlier epoch is forgotten, not pushed back: the free list has been
            // rebuilt since and already accounts for that number.
            if (group->slotEpoch != epoch()) {
                group->slot = -1;
                group->processor.reset(); // the mixer dropped its pointer when it was reconfigured
                group->slotEpoch = epoch();
            }
            // When no slot is left the group stays at -1 and is omitted from the snapshot; its
            // child groups then get parent -1 and mix into the master.
            if (group->slot < 0 && !freeGroups.empty()) {
                group->slot = freeGroups.back();
                freeGroups.pop_back();
            }
            if (group->slot >= 0 && group->reverbAdded && !group->processor) {
                group->processor = std::make_shared<SfxReverb>(engine->sampleRate());
                Command attach;
                attach.type = CommandType::AttachReverb;
                attach.group = static_cast<std::int16_t>(group->slot);
                attach.reverb = group->processor.get();
                Issue(attach);
            }
        }
        // Children were made after their parents, so the reverse order mixes every child first.
        for (auto it = groups.rbegin(); it != groups.rend(); ++it) {
            const AudioMixerGroup* group = *it;
            if (group->slot < 0) {
                continue;
            }
            GroupParams& params = snapshot.groups[static_cast<std::size_t>(group->slot)];
            // Decibels to linear: -20 dB gives 10^-1 = 0.1, and 0 dB gives 1. From -80 dB down the
            // gain is exactly 0 rather than 0.0001 or less.
            params.gain = group->volumeDb <= -80.0f ? 0.0f : std::pow(10.0f, group->volumeDb / 20.0f);
            params.parent = group->parentGroup != nullptr ? static_cast<std::int16_t>(group->parentGroup->slot) : -1;
            params.reverbActive = group->processor != nullptr;
            params.reverb = group->reverb;
            snapshot.groupOrder[static_cast<std::size_t>(snapshot.groupCount++)] =
                static_cast<std::int16_t>(group->slot);
        }
    }
}

void AudioSystem::Sync() {
    const float deltaTime = Time::unscaledDeltaTime();
    const ListenerPose listener = CurrentListener(deltaTime);
    MixSnapshot& snapshot = engine->SnapshotToWrite();
    snapshot.sequence = ++published;
    snapshot.masterGain = focusMuted ? 0.0f : 1.0f;
    WriteGroups(snapshot);
    // A copy: starting a pending load may not change the list, but a source's filter query walks components.
    const std::vector<AudioSource*> sources = Sources();
    for (AudioSource* source : sources) {
        source->StartPendingLoad();
        if (source->voice >= 0 && source->voiceEpoch == epoch()) {
            source->WriteParams(snapshot.voices[static_cast<std::size_t>(source->voice)], listener, deltaTime);
        }
    }
    // Swapping this with the flush would let the mixer take a Play while it still reads last
    // frame's parameters for that voice.
    engine->PublishSnapshot();
    FlushCommands();
    CollectRetired(false);
}

void AudioSystem::FlushCommands() {
    while (!pending.empty() && engine->PushCommand(pending.front())) {
        pending.pop_front();
    }
}

void AudioSystem::PollDevice() {
    if (device->lost()) {
        Debug::LogWarning("The audio device was lost; reopening the output");
        Reopen(true);
    }
    // The events are moved out first, so a handler that calls Reset queues an event for the next
    // frame instead of extending the vector being walked.
    std::vector<bool> events = std::move(configurationEvents);
    configurationEvents.clear();
    for (const bool deviceChanged : events) {
        GuardedCall([&] { AudioSettings::OnAudioConfigurationChanged().Invoke(deviceChanged); }, nullptr,
                    "An audio configuration handler");
    }
}

void AudioSystem::Reopen(bool deviceChanged) {
    const double now = dspTime();
    device.reset();
    for (AudioSource* source : Sources()) {
        source->ForgetVoice();
        source->requested = false;
        source->paused = false;
        source->awaitingData = false;
    }
    // Discarded commands are counted as taken, to keep the totals level. With 100 issued, 90
    // taken, 6 in the mixer's queue and 4 still pending, the count rises by 10 to 100.
    engine->DropCommands(pending.size());
    pending.clear();
    // Must precede ResetSlots: the callbacks push slots onto the old free lists, and run
    // afterwards they would list a slot twice.
    CollectRetired(true);
    ++EpochCounter();
    const std::int64_t frames = engine->dspFrames();
    Open();
    ResetSlots();
    // The time read before closing is tied to the frame count at reopening, so dspTime continues
    // from there even if the sample rate changed.
    clockBase = now;
    frameBase = frames;
    configurationEvents.push_back(deviceChanged);
}

bool AudioSystem::Reset(const AudioConfiguration& configuration) {
    // Checked before anything is touched, so a refused configuration leaves the current sound
    // playing. An accepted one makes every source forget its voice.
    if (configuration.sampleRate < 8000 || configuration.sampleRate > 192000 || configuration.dspBufferSize < 16 ||
        configuration.dspBufferSize > MaxBlockFrames) {
        return false;
    }
    config = configuration;
    Reopen(false);
    return true;
}

} // namespace Engine::detail

#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioSettings.h"
#include "engine/audio/detail/MixTypes.h"
#include "engine/audio/detail/VelocityTracker.h"
#include "engine/core/HookToken.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

namespace Engine {
class AudioFilter;
class AudioMixer;
class AudioMixerGroup;
class AudioSource;
} // namespace Engine

namespace Engine::detail {

class MixEngine;

struct ListenerPose {
    Vector3 position;
    Quaternion inverseRotation = Quaternion::identity;
    Vector3 velocity;
    int channels = 2;
};

// The main thread's side of the audio layer: owns the device and the mixer, hands out voice, bus and
// filter slots, turns the sources' settings into one snapshot per frame and frees what the mixer has
// let go of. Main thread only.
class AudioSystem {
public:
    AudioSystem(AudioDriver driver, const AudioConfiguration& configuration);
    ~AudioSystem();
    AudioSystem(const AudioSystem&) = delete;
    AudioSystem& operator=(const AudioSystem&) = delete;

    // The booted system, null before AudioSettings::Boot and after Shutdown.
    [[nodiscard]] static AudioSystem* current();
    static void SetCurrent(std::unique_ptr<AudioSystem> system);

    // Every source, mixer and filter that exists, booted or not.
    static std::vector<AudioSource*>& Sources();
    static std::vector<AudioMixer*>& Mixers();

    // Changes whenever slots from before are void (a new boot or a reset).
    [[nodiscard]] static std::uint64_t epoch();

    [[nodiscard]] MixEngine& mixer() { return *engine; }
    [[nodiscard]] AudioDriver driver() const { return device->driver(); }
    [[nodiscard]] OfflineAudioDevice* offlineDevice() const;
    [[nodiscard]] const AudioConfiguration& configuration() const { return config; }
    [[nodiscard]] double dspTime() const;
    [[nodiscard]] std::int64_t FrameAt(double dspTime) const;
    [[nodiscard]] double sampleRate() const;

    // -1 when every voice is taken.
    int AcquireVoice();
    void ReleaseVoice(int voice);
    void ReleaseGroupSlot(int slot) { freeGroups.push_back(slot); }
    int AcquireFilterSlot(AudioFilter& filter);
    // Clears the slot, waits for the block in progress and frees the slot once the mixer has moved on.
    void ReleaseFilterSlot(int slot);
    [[nodiscard]] std::uint32_t NextPlaySequence() { return ++playSequence; }

    // Queues a command for the mixer (sent at the end of the frame); returns its number.
    std::uint64_t Issue(const Command& command);
    [[nodiscard]] bool CommandTaken(std::uint64_t number) const;
    // Keeps `object` alive until the mixer has taken every command issued so far and a newer snapshot.
    void Retire(std::shared_ptr<const void> object, std::function<void()> release = {});

    // End of frame: the snapshot of every source and group, then the queued commands.
    void Sync();
    // Start of frame: reopens a lost device and raises the configuration events.
    void PollDevice();
    bool Reset(const AudioConfiguration& configuration);
    void SetFocusMuted(bool muted) { focusMuted = muted; }

private:
    struct Retired {
        std::uint64_t snapshotTag;
        std::uint64_t commandTag;
        std::shared_ptr<const void> object;
        std::function<void()> release;
    };

    void Open();
    void Reopen(bool deviceChanged);
    void ResetSlots();
    void WriteGroups(MixSnapshot& snapshot);
    void FlushCommands();
    void CollectRetired(bool all);
    [[nodiscard]] ListenerPose CurrentListener(float deltaTime);

    AudioDriver requested;
    AudioConfiguration config;
    std::unique_ptr<MixEngine> engine;
    std::unique_ptr<AudioDevice> device;
    std::vector<HookToken> hooks;
    HookToken focusHandler;
    bool focusMuted = false;

    std::vector<int> freeVoices;
    std::vector<int> freeGroups;
    std::vector<int> freeFilters;
    std::deque<Command> pending;
    std::uint64_t issued = 0;
    std::uint64_t published = 0;
    std::uint32_t playSequence = 0;
    std::vector<Retired> retired;
    std::vector<bool> configurationEvents;

    double clockBase = 0.0;
    std::int64_t frameBase = 0;
    VelocityTracker listenerMotion;
};

} // namespace Engine::detail

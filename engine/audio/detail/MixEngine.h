#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <vector>

#include "engine/audio/detail/MixTypes.h"
#include "engine/audio/detail/SpscQueue.h"
#include "engine/audio/detail/TripleBuffer.h"

namespace Engine {
class AudioFilter;
}

namespace Engine::detail {

// The software mixer. Render runs on the audio thread (or on the caller's thread for the offline
// driver); everything else is the main thread's side of the hand-over.
//
// Audio thread: Render never allocates, locks, logs or throws. It reads commands from an SPSC queue and
// the newest frame snapshot from a triple buffer, and reports back through atomics only.
class MixEngine {
public:
    MixEngine();

    // Main thread, with no Render running: sizes the buffers and forgets every voice and group state.
    void Configure(int sampleRate, int channels, int blockFrames);

    // Audio thread. Mixes `frames` interleaved frames of the configured channel count into `out` and
    // advances the DSP clock by as many frames.
    void Render(float* out, int frames) noexcept;

    // --- main thread side ---
    [[nodiscard]] MixSnapshot& SnapshotToWrite() noexcept { return snapshots.WriteBuffer(); }
    void PublishSnapshot() noexcept { snapshots.Publish(); }
    // Main thread, with no Render running: throws away the queued commands and `unsent` more that were
    // never pushed, counting them as taken.
    void DropCommands(std::size_t unsent) noexcept;
    // False when the queue is full; try again after the next block.
    bool PushCommand(const Command& command) noexcept { return commands.TryPush(command); }

    // The filter slots voices refer to. The main thread sets and clears them.
    [[nodiscard]] std::atomic<AudioFilter*>& FilterSlot(int slot) {
        return filterSlots[static_cast<std::size_t>(slot)];
    }

    // Returns once the block being mixed at the time of the call (if any) has finished. Main thread; the
    // audio thread must not call it.
    void WaitForBlockEnd() const noexcept;

    // --- read from any thread ---
    [[nodiscard]] std::int64_t dspFrames() const noexcept { return frameClock.load(std::memory_order_acquire); }
    [[nodiscard]] double VoicePosition(int voice) const noexcept;
    [[nodiscard]] std::uint32_t EndedSequence(int voice) const noexcept;
    // The newest snapshot sequence the mixer has taken, and how many commands it has carried out.
    [[nodiscard]] std::uint64_t snapshotsTaken() const noexcept { return snapshotAck.load(std::memory_order_acquire); }
    [[nodiscard]] std::uint64_t commandsTaken() const noexcept { return commandAck.load(std::memory_order_acquire); }
    [[nodiscard]] int sampleRate() const noexcept { return rate; }
    [[nodiscard]] int channels() const noexcept { return outChannels; }
    [[nodiscard]] int blockFrames() const noexcept { return blockCapacity; }

private:
    enum class VoiceState : std::uint8_t { Idle, Waiting, Playing };

    struct VoiceRuntime {
        const ClipData* clip = nullptr;
        double position = 0.0;
        std::int64_t start = 0;
        std::int64_t end = INT64_MAX;
        std::uint32_t sequence = 0;
        VoiceState state = VoiceState::Idle;
        bool paused = false;
        bool hasGains = false;
        std::array<float, MaxOutputChannels> gains{};
    };

    struct VoiceFeedback {
        std::atomic<double> position{0.0};
        std::atomic<std::uint32_t> ended{0};
    };

    struct GroupRuntime {
        SfxReverb* reverb = nullptr;
        bool hasGain = false;
        float gain = 1.0f;
    };

    void Apply(const Command& command) noexcept;
    void RenderChunk(float* out, int frames) noexcept;
    void MixVoice(int index, const VoiceParams& params, const MixSnapshot& snapshot, std::int64_t blockStart,
                  int frames) noexcept;
    struct Ramp {
        std::array<float, MaxOutputChannels> start{};
        std::array<float, MaxOutputChannels> delta{}; // per frame; frame f gets start + delta * (f + 1)
    };

    // Resamples the voice over frames [begin, end) of `out`: added with the ramp's gains, or stored as is
    // without a ramp. True when a clip that does not loop ran out.
    bool Resample(VoiceRuntime& voice, const VoiceParams& params, int begin, int end, const Ramp* ramp,
                  float* out) noexcept;
    float* Target(int group) noexcept;
    void MixGroups(const MixSnapshot& snapshot, int frames) noexcept;

    int rate = 48000;
    int outChannels = 2;
    int blockCapacity = 1024;

    SpscQueue<Command, 8192> commands;
    TripleBuffer<MixSnapshot> snapshots;
    std::array<VoiceRuntime, MaxVoices> voices{};
    std::array<VoiceFeedback, MaxVoices> feedback{};
    std::array<GroupRuntime, MaxGroups> groups{};
    std::array<bool, MaxGroups> groupLive{};
    std::array<std::atomic<AudioFilter*>, MaxFilterLinks> filterSlots{};
    float masterGain = 1.0f;
    bool hasMasterGain = false;

    std::vector<float> scratch;      // one voice, one block
    std::vector<float> master;       // the output bus, one block
    std::vector<float> groupBuffers; // MaxGroups buses, one block each

    std::atomic<std::int64_t> frameClock{0};
    std::atomic<std::uint64_t> snapshotAck{0};
    std::atomic<std::uint64_t> commandAck{0};
    std::atomic<std::uint64_t> callbackSequence{0}; // odd while a block is mixed
};

} // namespace Engine::detail

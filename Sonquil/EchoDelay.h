#pragma once

#include <atomic>
#include <vector>

#include "Sonquil/VoiceFilter.h"

namespace Sonquil {

// A feedback echo through a delay line that stores each block squeezed to fewer samples: a block of B
// frames becomes n = LineLength * B / (DelayTime * rate) line samples, so the fixed line always spans
// DelayTime seconds, at a resolution that drops as the delay grows. The line has a fixed length whatever
// the output layout, the working buffers are sized from the output's real channel count and block size,
// and a block larger than that is worked through in pieces, so no layout or block can run past them.
class EchoDelay final : public VoiceFilterBase {
public:
    static constexpr int LineLength = 65536;
    static constexpr float MinDelayTime = 0.1f;

    // Sizes the buffers from the running audio configuration (main thread, before the first block).
    void Awake() override;

    void OnAudioFilterRead(float* data, int frames, int channels) noexcept override;

    // Seconds, never below MinDelayTime.
    [[nodiscard]] float delayTime() const { return delay.load(std::memory_order_relaxed); }
    void SetDelayTime(float value);
    [[nodiscard]] float feedback() const { return feedbackShare.load(std::memory_order_relaxed); }
    void SetFeedback(float value) { feedbackShare.store(value, std::memory_order_relaxed); }
    [[nodiscard]] float inputGain() const { return directGain.load(std::memory_order_relaxed); }
    void SetInputGain(float value) { directGain.store(value, std::memory_order_relaxed); }
    [[nodiscard]] float echoGain() const { return delayedGain.load(std::memory_order_relaxed); }
    void SetEchoGain(float value) { delayedGain.store(value, std::memory_order_relaxed); }
    [[nodiscard]] float mix() const { return wet.load(std::memory_order_relaxed); }
    void SetMix(float value) { wet.store(value, std::memory_order_relaxed); }

    // Line samples one block of `frames` frames takes at the current delay.
    [[nodiscard]] int SamplesPerBlock(int frames) const;
    [[nodiscard]] int compressedCapacity() const { return static_cast<int>(compressed.size()); }
    [[nodiscard]] int expandedCapacity() const { return static_cast<int>(expanded.size()); }

private:
    void ProcessPiece(float* data, int frames, int channels) noexcept;

    std::atomic<float> delay{1.0f};
    std::atomic<float> feedbackShare{0.5f};
    std::atomic<float> directGain{1.0f};
    std::atomic<float> delayedGain{1.0f};
    std::atomic<float> wet{1.0f};

    int blockFrames = 0;
    int rate = 48000;
    // Audio thread only, once Awake sized them.
    int writeIndex = 0;
    std::vector<float> line;
    std::vector<float> compressed;
    std::vector<float> expanded;
};

} // namespace Sonquil

#pragma once

#include <atomic>

#include "Sonquil/VoiceFilter.h"

namespace Sonquil {

// Lowers resolution and sample rate: each channel is quantised to BitDepth bits and held (or ramped, with
// Smoothing) for as many frames as the target rate asks for, with a makeup gain that makes fewer bits
// quieter. Setters clamp: the bit depth to 1..31 and the target rate to at least 1 Hz, so no block can
// divide by zero or quantise to NaN.
class Bitcrusher final : public VoiceFilterBase {
public:
    void Awake() override { CaptureSampleRate(); }
    void CaptureSampleRate();

    void OnAudioFilterRead(float* data, int frames, int channels) noexcept override;

    [[nodiscard]] int bitDepth() const { return bits.load(std::memory_order_relaxed); }
    void SetBitDepth(int value);
    [[nodiscard]] int targetRate() const { return target.load(std::memory_order_relaxed); }
    void SetTargetRate(int value);
    [[nodiscard]] float mix() const { return wet.load(std::memory_order_relaxed); }
    void SetMix(float value) { wet.store(value, std::memory_order_relaxed); }
    // 0: pure steps; 1: straight ramps between held values.
    [[nodiscard]] float smoothing() const { return smooth.load(std::memory_order_relaxed); }
    void SetSmoothing(float value) { smooth.store(value, std::memory_order_relaxed); }
    // Averages the channels of each frame first.
    [[nodiscard]] bool downmix() const { return mono.load(std::memory_order_relaxed); }
    void SetDownmix(bool value) { mono.store(value, std::memory_order_relaxed); }

    // Frames per held value and the makeup gain for the current settings.
    [[nodiscard]] int HoldFrames() const;
    [[nodiscard]] float MakeupGain() const;

private:
    std::atomic<int> bits{24};
    std::atomic<int> target{48000};
    std::atomic<float> wet{1.0f};
    std::atomic<float> smooth{1.0f};
    std::atomic<bool> mono{false};
    std::atomic<int> outputRate{48000};
};

} // namespace Sonquil

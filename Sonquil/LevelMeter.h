#pragma once

#include <array>
#include <atomic>
#include <vector>

#include "Sonquil/VoiceFilter.h"

namespace Sonquil {

enum class LevelMeterMode { Peak = 0, Rms = 1 };

// Measures each channel's level in the audio callback without changing the sound, and smooths the levels
// on the main thread in Tick. The audio thread hands the levels over through one atomic per channel and
// publishes the channel count last, so the main thread never reads a level that is being resized away.
// An RMS level divides by the whole block (every channel): a stereo signal reads 1/sqrt(2) of its
// per-channel RMS.
class LevelMeter final : public VoiceFilterBase {
public:
    void OnAudioFilterRead(float* data, int frames, int channels) noexcept override;
    // Smoothed += (level - smoothed) * clamp(dt * speed, 0, 1), after matching the channel count.
    void Tick(float dt) override;

    // Any code other than 0 measures RMS.
    [[nodiscard]] int mode() const { return meterMode.load(std::memory_order_relaxed); }
    void SetMode(int value) { meterMode.store(value, std::memory_order_relaxed); }
    [[nodiscard]] float speed() const { return smoothingSpeed; }
    void SetSpeed(float value) { smoothingSpeed = value; }

    // The latest level per channel (at most MaxChannels), as the audio thread last published them.
    [[nodiscard]] std::vector<float> levels() const;
    // Overwrites the published levels; the next block replaces them.
    void SetLevels(const std::vector<float>& values);
    [[nodiscard]] const std::vector<float>& smoothedLevels() const { return smoothed; }
    void SetSmoothedLevels(std::vector<float> values) { smoothed = std::move(values); }

private:
    std::atomic<int> meterMode{0};
    float smoothingSpeed = 5.0f;
    std::array<std::atomic<float>, MaxChannels> latest{};
    std::atomic<int> count{0};
    std::vector<float> smoothed;
};

} // namespace Sonquil

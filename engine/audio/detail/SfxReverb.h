#pragma once

#include <array>
#include <vector>

#include "engine/audio/SfxReverbSettings.h"

namespace Engine::detail {

// The reverb a mixer group can carry: a room filter, early reflections tapped from a pre-delay line and
// a four-line feedback delay network for the late tail, damped above the HF reference.
//
// Audio thread: Process never allocates or locks. All delay memory is sized in the constructor (main
// thread) for the longest delays the parameter ranges allow.
class SfxReverb {
public:
    explicit SfxReverb(int sampleRate);

    // Processes `frames` interleaved frames of `channels` channels in place. Channels 0 and 1 carry the
    // stereo result; a mono block gets their average. New settings take effect at the block start.
    void Process(float* data, int frames, int channels, const SfxReverbSettings& settings) noexcept;

    // Drops the tail (all delay memory to silence).
    void Clear() noexcept;

private:
    static constexpr int LineCount = 4;
    static constexpr int TapCount = 6;

    struct DelayLine {
        std::vector<float> buffer;
        int mask = 0;
        int write = 0;
        void Push(float value) noexcept {
            buffer[static_cast<std::size_t>(write)] = value;
            write = (write + 1) & mask;
        }
        [[nodiscard]] float Tap(int delay) const noexcept {
            return buffer[static_cast<std::size_t>((write - 1 - delay) & mask)];
        }
    };

    void Configure(const SfxReverbSettings& settings) noexcept;
    [[nodiscard]] float RoomFilter(float input) noexcept;
    void ProcessFrame(float input, float& left, float& right) noexcept;

    int rate;
    SfxReverbSettings configured;
    bool configuredOnce = false;

    // Coefficients derived from the settings.
    float dryGain = 1.0f;
    float roomGain = 0.0f;
    float roomHFGain = 1.0f;
    float roomLFGain = 1.0f;
    float hfCoefficient = 0.0f;
    float lfCoefficient = 0.0f;
    float reflectionsGain = 0.0f;
    float reverbGain = 0.0f;
    float diffusionCoefficient = 0.0f;
    int reflectDelay = 0;
    int lateDelay = 0;
    std::array<int, TapCount> tapDelays{};
    std::array<int, LineCount> lineLengths{};
    std::array<float, LineCount> lineFeedback{};
    std::array<float, LineCount> lineDamping{};

    // State.
    float hfState = 0.0f;
    float lfState = 0.0f;
    DelayLine preDelay;
    std::array<DelayLine, 2> diffusers;
    std::array<int, 2> diffuserLengths{};
    std::array<DelayLine, LineCount> lines;
    std::array<float, LineCount> dampState{};
};

} // namespace Engine::detail

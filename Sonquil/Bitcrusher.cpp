/*
 * Crushes audio in place: on each channel, one sample per block is rounded and then held or ramped
 * over the block's frames, and the result is blended with the dry signal. The settings are relaxed
 * atomics that the audio callback reads once at its start, so a later change waits for the next
 * buffer. No state is carried between buffers, so the hold grid restarts at the first frame of
 * each.
 */
#include "Sonquil/Bitcrusher.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "engine/audio/AudioSettings.h"

namespace Sonquil {

namespace {

// Half-way values go to the even neighbour (the default rounding mode).
float Quantise(float x, float levels) noexcept {
    return std::nearbyint(levels * x) / levels;
}

void Downmix(float* data, int length, int channels) noexcept {
    for (int b = 0; b + channels <= length; b += channels) {
        float sum = 0.0f;
        for (int ch = 0; ch < channels; ++ch) {
            sum += data[b + ch];
        }
        const float mean = sum / static_cast<float>(channels);
        for (int ch = 0; ch < channels; ++ch) {
            data[b + ch] = mean;
        }
    }
}

} // namespace

void Bitcrusher::CaptureSampleRate() {
    outputRate.store(std::max(Engine::AudioSettings::outputSampleRate(), 1), std::memory_order_relaxed);
}

void Bitcrusher::SetBitDepth(int value) {
    bits.store(std::clamp(value, 1, 31), std::memory_order_relaxed);
}

void Bitcrusher::SetTargetRate(int value) {
    target.store(std::max(value, 1), std::memory_order_relaxed);
}

// With 48000 Hz output, a target of 8000 makes hold 4000 and the result 12 frames, while a target
// of 96000 or more gives 1.
int Bitcrusher::HoldFrames() const {
    const auto rate = static_cast<float>(outputRate.load(std::memory_order_relaxed));
    const float hold = std::min(0.5f * static_cast<float>(targetRate()), rate);
    return std::max(static_cast<int>(rate / hold), 1);
}

// 24 bits give a gain of 1, 4 bits give log 5 / log 25 = 0.5, and 31 bits end slightly above 1.
float Bitcrusher::MakeupGain() const {
    return std::log(static_cast<float>(bitDepth() + 1)) / std::log(25.0f);
}

void Bitcrusher::OnAudioFilterRead(float* data, int frames, int channels) noexcept {
    if (IsBypassed() || data == nullptr || frames <= 0 || channels <= 0) {
        return;
    }
    const int length = frames * channels;
    const int step = HoldFrames();
    // 4 bits give 8 levels, so 0.3 becomes 2 / 8 = 0.25. At 31 bits the shift is 1 << 30, which
    // still fits an int.
    const auto levels = static_cast<float>(1 << (bitDepth() - 1));
    const float g = MakeupGain();
    const float s = smoothing();
    const float m = mix();
    const std::ptrdiff_t block = static_cast<std::ptrdiff_t>(step) * channels;
    if (downmix()) {
        // Runs in place before the blend, so the dry share is the averaged signal too.
        Downmix(data, length, channels);
    }
    for (std::ptrdiff_t b = 0; b < length; b += block) {
        for (int ch = 0; ch < channels && b + ch < length; ++ch) {
            const std::ptrdiff_t j = b + ch;
            const float x = data[j];
            const float held = Quantise(x, levels) * g;
            // Blocks ahead are not yet overwritten, so the look-ahead reads input. The last block
            // has nothing to ramp to, and smoothing leans towards its own samples times the gain.
            const bool hasNext = j + block < length;
            float slope = 0.0f;
            if (s > 0.0f && hasNext) {
                // The ramp starts from the unquantised sample and ends on the next held value.
                slope = (Quantise(data[j + block], levels) - x) / static_cast<float>(step) * g;
            }
            for (int k = 0; k < step; ++k) {
                const std::ptrdiff_t idx = j + static_cast<std::ptrdiff_t>(k) * channels;
                if (idx >= length) {
                    break;
                }
                const float orig = data[idx];
                const float v = hasNext ? held + static_cast<float>(k) * slope : orig * g;
                const float crushed = (1.0f - s) * held + s * v;
                data[idx] = m * crushed + (1.0f - m) * orig;
            }
        }
    }
}

} // namespace Sonquil

/*
 * Adds a feedback echo by squeezing each piece of audio to a few samples, running those through a
 * circular line and stretching the result back before the wet/dry blend. Awake must size the
 * buffers first; until then the callback leaves the audio untouched. The write position carries
 * over from piece to piece, and one full turn of the line is the delay.
 */
#include "Sonquil/EchoDelay.h"

#include <algorithm>
#include <cstddef>

#include "engine/audio/AudioSettings.h"

namespace Sonquil {

namespace {

// Stretches `from` (count > 0) linearly onto `to` (size > 0), first and last samples kept.
void Stretch(const float* from, int count, float* to, int size) noexcept {
    // Handled apart because the scale below divides by size - 1 and the interpolation needs two
    // source samples.
    if (count == 1 || size == 1) {
        std::fill_n(to, size, from[0]);
        to[size - 1] = from[count - 1];
        return;
    }
    to[0] = from[0];
    to[size - 1] = from[count - 1];
    const float scale = static_cast<float>(count - 1) / static_cast<float>(size - 1);
    for (int i = 1; i < size - 1; ++i) {
        const float e = scale * static_cast<float>(i);
        // Float rounding can bring e up to count - 1; the cap keeps k + 1 inside the source.
        // Stretching 3 samples onto 5 gives scale 0.5, so to[1] lies midway between from[0] and
        // from[1].
        const int k = std::min(static_cast<int>(e), count - 2);
        to[i] = from[k] + (from[k + 1] - from[k]) * (e - static_cast<float>(k));
    }
}

} // namespace

void EchoDelay::Awake() {
    int buffers = 0;
    Engine::AudioSettings::GetDSPBufferSize(blockFrames, buffers);
    blockFrames = std::max(blockFrames, 1);
    rate = std::max(Engine::AudioSettings::outputSampleRate(), 1);
    const int channels = Engine::ChannelsOf(Engine::AudioSettings::speakerMode());
    writeIndex = 0;
    line.assign(LineLength, 0.0f);
    // The shortest delay needs the most line samples per block, so this size covers every longer
    // one: 1024 frames at 48000 Hz give 13981.
    const auto shortest = static_cast<int>(static_cast<float>(LineLength) / MinDelayTime / static_cast<float>(rate) *
                                           static_cast<float>(blockFrames));
    compressed.assign(static_cast<std::size_t>(std::max(shortest, 2)), 0.0f);
    expanded.assign(static_cast<std::size_t>(channels * blockFrames), 0.0f);
}

void EchoDelay::SetDelayTime(float value) {
    delay.store(std::max(MinDelayTime, value), std::memory_order_relaxed);
}

// At 1 second, 48000 Hz and 1024 frames, n is 1398, and about 47 such blocks fill the line. The
// upper bound is kept at 2 or more because std::clamp needs ordered limits even while the buffer
// is empty.
int EchoDelay::SamplesPerBlock(int frames) const {
    const float seconds = std::max(MinDelayTime, delayTime());
    const auto n = static_cast<int>(static_cast<float>(LineLength) / seconds / static_cast<float>(rate) *
                                    static_cast<float>(frames));
    return std::clamp(n, 2, std::max(compressedCapacity(), 2));
}

void EchoDelay::OnAudioFilterRead(float* data, int frames, int channels) noexcept {
    if (IsBypassed() || data == nullptr || frames <= 0 || channels <= 0 || line.empty()) {
        return;
    }
    // At most one configured block, and no more frames than the expanded buffer holds for this layout.
    const int piece = std::min(blockFrames, expandedCapacity() / channels);
    // More channels than the expanded buffer has samples give a piece of 0, with which the loop
    // below would not advance.
    if (piece <= 0) {
        return;
    }
    for (int f = 0; f < frames; f += piece) {
        ProcessPiece(data + static_cast<std::ptrdiff_t>(f) * channels, std::min(piece, frames - f), channels);
    }
}

void EchoDelay::ProcessPiece(float* data, int frames, int channels) noexcept {
    const int length = frames * channels;
    const int n = std::min(SamplesPerBlock(frames), compressedCapacity());
    float* squeezed = compressed.data();
    Stretch(data, length, squeezed, n);
    const float in = inputGain();
    const float out = echoGain();
    const float back = feedback();
    for (int i = 0; i < n; ++i) {
        float& slot = line[static_cast<std::size_t>(writeIndex)];
        // The slot still holds what was written one turn ago, so it must be read before it is
        // overwritten. With the default gains and feedback 0.5, a single 1 comes out as 1 at once,
        // 1 after one turn and 0.5 after two. The line stores the direct sample without the input
        // gain, which therefore leaves the echoes unchanged.
        const float delayed = slot;
        const float direct = squeezed[i];
        squeezed[i] = direct * in + delayed * out;
        slot = delayed * back + direct;
        writeIndex = (writeIndex + 1) % LineLength;
    }
    Stretch(squeezed, n, expanded.data(), length);
    const float m = mix();
    for (int i = 0; i < length; ++i) {
        data[i] = (1.0f - m) * data[i] + expanded[static_cast<std::size_t>(i)] * m;
    }
}

} // namespace Sonquil

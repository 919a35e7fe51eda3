/*
 * Reduces each audio block to one level per channel and eases a second set of levels towards it on
 * the main thread. The release store of the count pairs with the acquire load in levels(), so the
 * levels behind a count are visible to whoever reads that count.
 */
#include "Sonquil/LevelMeter.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace Sonquil {

void LevelMeter::OnAudioFilterRead(float* data, int frames, int channels) noexcept {
    if (IsBypassed() || data == nullptr || frames <= 0 || channels <= 0) {
        // A bypassed or empty block leaves the last published levels standing.
        return;
    }
    const int measured = std::min(channels, MaxChannels);
    // Read once, so a mode change from another thread cannot split a block between two measures.
    const bool peak = mode() == static_cast<int>(LevelMeterMode::Peak);
    std::array<double, MaxChannels> acc{};
    for (int f = 0; f < frames; ++f) {
        // Samples are interleaved: in stereo, frame 3 starts at sample 6. The wider type keeps the
        // product from overflowing int.
        const float* frame = data + static_cast<std::ptrdiff_t>(f) * channels;
        for (int ch = 0; ch < measured; ++ch) {
            const double x = frame[ch];
            auto& a = acc[static_cast<std::size_t>(ch)];
            a = peak ? std::max(a, std::abs(x)) : a + x * x;
        }
    }
    // Counts channels beyond MaxChannels too. Four stereo frames at a constant 0.5 sum to 1 per
    // channel, and sqrt(1 / 8) gives about 0.354.
    const double total = static_cast<double>(frames) * channels;
    for (int ch = 0; ch < measured; ++ch) {
        const double a = acc[static_cast<std::size_t>(ch)];
        latest[static_cast<std::size_t>(ch)].store(static_cast<float>(peak ? a : std::sqrt(a / total)),
                                                   std::memory_order_relaxed);
    }
    count.store(measured, std::memory_order_release);
}

std::vector<float> LevelMeter::levels() const {
    const int n = count.load(std::memory_order_acquire);
    std::vector<float> values(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        values[static_cast<std::size_t>(i)] = latest[static_cast<std::size_t>(i)].load(std::memory_order_relaxed);
    }
    return values;
}

void LevelMeter::SetLevels(const std::vector<float>& values) {
    const int n = std::min(static_cast<int>(values.size()), MaxChannels);
    for (int i = 0; i < n; ++i) {
        latest[static_cast<std::size_t>(i)].store(values[static_cast<std::size_t>(i)], std::memory_order_relaxed);
    }
    count.store(n, std::memory_order_release);
}

void LevelMeter::Tick(float dt) {
    const std::vector<float> current = levels();
    // A channel that appears starts from 0; one that goes loses its smoothed level.
    smoothed.resize(current.size(), 0.0f);
    // At the default speed of 5, a dt of 0.02 closes a tenth of the gap, and from 0.2 on the level
    // is reached at once. The upper limit prevents overshoot.
    const float k = std::clamp(dt * smoothingSpeed, 0.0f, 1.0f);
    for (std::size_t i = 0; i < current.size(); ++i) {
        smoothed[i] += (current[i] - smoothed[i]) * k;
    }
}

} // namespace Sonquil

/*
 * Filters a voice's samples in place with a second-order section. Tick turns the stored parameters
 * into coefficients and publishes them under a sequence counter; OnAudioFilterRead copies one
 * consistent set per block. Output gain and mix bypass Tick as separate atomics, so a later block
 * picks them up without a new Tick. Publish relies on a single writing thread, and the channel
 * histories belong to the audio thread.
 */
#include "Sonquil/BiquadFilter.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/audio/AudioSettings.h"

namespace Sonquil {

namespace {

constexpr double TwoPi = 6.283185307179586;
// Smallest positive double, put in place of a zero that would become a divisor.
constexpr double Tiny = std::numeric_limits<double>::denorm_min();

// The six values in the order they are published: a0, b0, b1, b2, a1, a2.
std::array<double, 6> Flatten(const BiquadFilter::Coefficients& c) {
    // coefficients() rebuilds the set by these same positions, so both orders must change
    // together.
    return {c.a0, c.b0, c.b1, c.b2, c.a1, c.a2};
}

} // namespace

void BiquadFilter::CaptureSampleRate() {
    rate = Engine::AudioSettings::outputSampleRate();
}

void BiquadFilter::SetQ(double value) {
    quality = std::clamp(value, 0.3, 0.9);
}

void BiquadFilter::SetFrequency(double value) {
    cornerHz = std::clamp(value, 100.0, 22000.0);
}

void BiquadFilter::SetGainDb(double value) {
    shelfGainDb = std::clamp(value, -30.0, 30.0);
}

void BiquadFilter::SetOutputGain(float value) {
    output.store(std::clamp(value, 0.0f, 1.0f), std::memory_order_relaxed);
}

void BiquadFilter::SetMix(double value) {
    wet.store(std::clamp(value, 0.0, 1.0), std::memory_order_relaxed);
}

void BiquadFilter::Tick(float dt) {
    static_cast<void>(dt);
    if (IsBypassed()) {
        return;
    }
    // The rate is 0 until captured; a Tick without an earlier Awake fetches it here before
    // dividing by it.
    if (rate <= 0) {
        CaptureSampleRate();
    }
    // A corner of 12000 Hz at a rate of 48000 gives w0 = pi/2 and k = 0; with q = 0.6, alpha is 1
    // / 1.2, about 0.833.
    const double w0 = TwoPi * cornerHz / static_cast<double>(rate);
    const double k = std::cos(w0);
    const double alpha = std::sin(w0) / (2.0 * quality);
    const int code = static_cast<int>(filterType);
    if (code >= 4 && code <= 6) {
        // Dividing by 40 rather than 20 gives the square root of the linear gain. At 12 dB this is
        // about 1.995, and the peak shape reaches its square, about 3.98, at the corner.
        amplitude = std::pow(10.0, shelfGainDb / 40.0);
        if (amplitude == 0.0) {
            amplitude = Tiny;
        }
        shelfTerm = std::sqrt(amplitude) * alpha;
    }
    const double a = amplitude;
    const double s2 = 2.0 * shelfTerm;
    Coefficients c;
    switch (filterType) {
    case BiquadFilterType::AllPass:
        c = {1.0 + alpha, 1.0 - alpha, -2.0 * k, 1.0 + alpha, -2.0 * k, 1.0 - alpha};
        break;
    case BiquadFilterType::LowPass:
        c = {1.0 + alpha, (1.0 - k) / 2.0, 1.0 - k, (1.0 - k) / 2.0, -2.0 * k, 1.0 - alpha};
        break;
    case BiquadFilterType::HighPass:
        c = {1.0 + alpha, (1.0 + k) / 2.0, -(1.0 + k), (1.0 + k) / 2.0, -2.0 * k, 1.0 - alpha};
        break;
    case BiquadFilterType::Notch:
        c = {1.0 + alpha, 1.0, -2.0 * k, 1.0, -2.0 * k, 1.0 - alpha};
        break;
    // At 0 dB a is 1 and the b terms equal their a terms, so this shape, the high shelf and the
    // peak pass the signal unchanged.
    case BiquadFilterType::LowShelf:
        c = {(a + 1.0) + (a - 1.0) * k + s2,        a * ((a + 1.0) - (a - 1.0) * k + s2),
             2.0 * a * ((a - 1.0) - (a + 1.0) * k), a * ((a + 1.0) - (a - 1.0) * k - s2),
             -2.0 * ((a - 1.0) + (a + 1.0) * k),    (a + 1.0) + (a - 1.0) * k - s2};
        break;
    case BiquadFilterType::HighShelf:
        c = {(a + 1.0) - (a - 1.0) * k + s2,         a * ((a + 1.0) + (a - 1.0) * k + s2),
             -2.0 * a * ((a - 1.0) + (a + 1.0) * k), a * ((a + 1.0) + (a - 1.0) * k - s2),
             2.0 * ((a - 1.0) - (a + 1.0) * k),      (a + 1.0) - (a - 1.0) * k - s2};
        break;
    case BiquadFilterType::Peaking:
        c = {1.0 + alpha / a, 1.0 + alpha * a, -2.0 * k, 1.0 - alpha * a, -2.0 * k, 1.0 - alpha / a};
        break;
    default:
        return; // an unknown type keeps the set it has
    }
    Publish(c);
}

void BiquadFilter::Publish(const Coefficients& set) {
    const auto values = Flatten(set);
    const std::uint32_t start = sequence.load(std::memory_order_relaxed);
    sequence.store(start + 1, std::memory_order_relaxed);
    // Keeps the value stores below from becoming visible ahead of the odd count; otherwise a
    // reader could accept a half-written set.
    std::atomic_thread_fence(std::memory_order_release);
    for (std::size_t i = 0; i < values.size(); ++i) {
        published[i].store(values[i], std::memory_order_relaxed);
    }
    // A reader that acquires this even count also sees the six values stored before it.
    sequence.store(start + 2, std::memory_order_release);
}

BiquadFilter::Coefficients BiquadFilter::coefficients() const {
    std::array<double, 6> v{};
    for (;;) {
        const std::uint32_t before = sequence.load(std::memory_order_acquire);
        if ((before & 1U) != 0U) {
            continue; // the main thread is between its two stores: a handful of instructions
        }
        for (std::size_t i = 0; i < v.size(); ++i) {
            v[i] = published[i].load(std::memory_order_relaxed);
        }
        // Holds the second count read after the value loads. If the count was 4 before and is 6
        // now, a write came between and the copy is retried.
        std::atomic_thread_fence(std::memory_order_acquire);
        if (sequence.load(std::memory_order_relaxed) == before) {
            break;
        }
    }
    return {v[0], v[1], v[2], v[3], v[4], v[5]};
}

void BiquadFilter::OnAudioFilterRead(float* data, int frames, int channels) noexcept {
    if (IsBypassed() || data == nullptr || frames <= 0 || channels <= 0) {
        return;
    }
    if (stateCount < 0) {
        stateCount = std::min(channels, MaxChannels);
    }
    const Coefficients c = coefficients();
    const double a0 = c.a0 == 0.0 ? Tiny : c.a0;
    const double gain = output.load(std::memory_order_relaxed);
    const double mixShare = wet.load(std::memory_order_relaxed);
    // A later block with more channels than the first leaves the extra ones unfiltered.
    const int used = std::min(channels, stateCount);
    for (int ch = 0; ch < used; ++ch) {
        ChannelState& s = states[static_cast<std::size_t>(ch)];
        for (int f = 0; f < frames; ++f) {
            // Samples are interleaved: frame 2 of channel 1 in stereo is at index 2 * 2 + 1 = 5.
            float& sample = data[static_cast<std::ptrdiff_t>(f) * channels + ch];
            const double x = sample;
            const double y = (c.b0 * x + c.b1 * s.x1 + c.b2 * s.x2 - c.a1 * s.y1 - c.a2 * s.y2) / a0;
            // Gain scales only the filtered share: with gain 0.5, mix 0.5, y = 0.8 and x = 0.4 the
            // result is 0.2 + 0.2 = 0.4.
            const double out = gain * y * mixShare + (1.0 - mixShare) * x;
            sample = static_cast<float>(std::clamp(out, -1.0, 1.0));
            // Older values move first, or x1 and y1 would be overwritten before being passed on.
            // The history keeps y before gain, mix and clamping, so those never feed back into the
            // recursion.
            s.x2 = s.x1;
            s.x1 = x;
            s.y2 = s.y1;
            s.y1 = y;
        }
    }
}

} // namespace Sonquil

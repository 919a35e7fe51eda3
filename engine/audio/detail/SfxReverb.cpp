/*
 * Adds reverberation to a block in place, frame by frame. Process first turns the settings into
 * gains, coefficients and delay lengths, recomputed only when they change, then folds each frame
 * to one mono input. That input is filtered and pushed into the pre-delay, which feeds both the
 * early taps and, through two diffusers, the recirculating lines. Delay contents and filter states
 * persist between blocks, so a tail carries over; no lock guards them, so Process and Clear must
 * not overlap on one instance.
 */
#include "engine/audio/detail/SfxReverb.h"

#include <algorithm>
#include <cmath>

namespace Engine::detail {

namespace {

// Mutually prime line lengths (samples at 44.1 kHz) so the tail has no common resonance.
constexpr std::array<int, 4> BaseLineLengths{1557, 1617, 1491, 1422};
constexpr std::array<int, 2> BaseDiffuserLengths{225, 341};
// Early reflection pattern: offsets from the first reflection (seconds) and relative gains.
constexpr std::array<float, 6> TapOffsets{0.0f, 0.0043f, 0.0097f, 0.0151f, 0.0213f, 0.0290f};
// Paired by index with TapOffsets. Even entries go left and odd ones right, so the sides sum to
// 1.85 and 1.55.
constexpr std::array<float, 6> TapGains{0.84f, 0.70f, 0.59f, 0.50f, 0.42f, 0.35f};

// Hundredths of a decibel to linear amplitude: -2000 gives 10^-1 = 0.1. The floor returns an exact
// zero instead of 0.00001, which mutes the path completely.
float MillibelsToGain(float millibels) {
    return millibels <= -10000.0f ? 0.0f : std::pow(10.0f, millibels / 2000.0f);
}

int NextPowerOfTwo(int value) {
    int size = 1;
    while (size < value) {
        size <<= 1;
    }
    return size;
}

// The power-of-two size lets an index wrap with a bit mask, even a negative one. A capacity of
// 1559 becomes 2048 samples with mask 2047. A delay beyond the mask would wrap round to newer
// samples.
void Allocate(auto& line, int capacity) {
    const int size = NextPowerOfTwo(capacity + 1);
    line.buffer.assign(static_cast<std::size_t>(size), 0.0f);
    line.mask = size - 1;
    line.write = 0;
}

// One-pole low-pass coefficient for a corner frequency.
float OnePole(float frequency, int rate) {
    // The result is the weight of the old state, so a lower corner gives a value nearer 1: 5000 Hz
    // at 48 kHz gives about 0.52. The cap below 1 keeps the state moving towards its input.
    const float x = std::exp(-2.0f * 3.14159265f * frequency / static_cast<float>(rate));
    return std::clamp(x, 0.0f, 0.9999f);
}

} // namespace

SfxReverb::SfxReverb(int sampleRate) : rate(sampleRate > 0 ? sampleRate : 48000) {
    const float scale = static_cast<float>(rate) / 44100.0f;
    const auto seconds = [this](float s) { return static_cast<int>(std::ceil(s * static_cast<float>(rate))); };
    // Room for 0.3 s of reflection delay plus 0.1 s of late delay plus the last tap offset.
    // Configure does not clamp its delays, so larger settings need a larger sum here.
    Allocate(preDelay, seconds(0.3f + 0.1f + TapOffsets.back()) + 2);
    for (int i = 0; i < 2; ++i) {
        Allocate(diffusers[static_cast<std::size_t>(i)],
                 static_cast<int>(static_cast<float>(BaseDiffuserLengths[static_cast<std::size_t>(i)]) * scale) + 2);
    }
    for (int i = 0; i < LineCount; ++i) {
        Allocate(lines[static_cast<std::size_t>(i)],
                 static_cast<int>(static_cast<float>(BaseLineLengths[static_cast<std::size_t>(i)]) * scale) + 2);
    }
}

void SfxReverb::Clear() noexcept {
    // Write positions, masks and coefficients can stay: with every sample zero, the position in
    // the ring makes no difference.
    for (DelayLine* line : {&preDelay, &diffusers[0], &diffusers[1], &lines[0], &lines[1], &lines[2], &lines[3]}) {
        std::fill(line->buffer.begin(), line->buffer.end(), 0.0f);
    }
    dampState.fill(0.0f);
    hfState = 0.0f;
    lfState = 0.0f;
}

void SfxReverb::Configure(const SfxReverbSettings& settings) noexcept {
    // The flag forces the first pass through, since settings equal to the defaults would otherwise
    // leave the initial coefficients in place.
    if (configuredOnce && settings.values == configured.values) {
        return;
    }
    configured = settings;
    configuredOnce = true;
    const auto get = [&settings](ReverbParameter p) { return settings.Get(p); };
    const float fRate = static_cast<float>(rate);
    const float scale = fRate / 44100.0f;

    dryGain = MillibelsToGain(get(ReverbParameter::DryLevel));
    roomGain = MillibelsToGain(get(ReverbParameter::Room));
    roomHFGain = MillibelsToGain(get(ReverbParameter::RoomHF));
    roomLFGain = MillibelsToGain(get(ReverbParameter::RoomLF));
    hfCoefficient = OnePole(get(ReverbParameter::HFReference), rate);
    lfCoefficient = OnePole(get(ReverbParameter::LFReference), rate);
    reflectionsGain = MillibelsToGain(get(ReverbParameter::Reflections));
    reverbGain = MillibelsToGain(get(ReverbParameter::Reverb));
    diffusionCoefficient = 0.7f * get(ReverbParameter::Diffusion) / 100.0f;
    reflectDelay = static_cast<int>(get(ReverbParameter::ReflectDelay) * fRate);
    // Counted from the input rather than from the first reflection, because both are read from the
    // same pre-delay line.
    lateDelay = reflectDelay + static_cast<int>(get(ReverbParameter::ReverbDelay) * fRate);
    for (int i = 0; i < TapCount; ++i) {
        tapDelays[static_cast<std::size_t>(i)] =
            reflectDelay + static_cast<int>(TapOffsets[static_cast<std::size_t>(i)] * fRate);
    }
    for (int i = 0; i < 2; ++i) {
        diffuserLengths[static_cast<std::size_t>(i)] =
            static_cast<int>(static_cast<float>(BaseDiffuserLengths[static_cast<std::size_t>(i)]) * scale);
    }

    // Density shortens the lines (down to half), which packs the room's modes closer together.
    const float density = 0.5f + 0.5f * get(ReverbParameter::Density) / 100.0f;
    const float decay = get(ReverbParameter::DecayTime);
    const float hfDecay = decay * get(ReverbParameter::DecayHFRatio);
    const float hfCorner = get(ReverbParameter::HFReference);
    for (int i = 0; i < LineCount; ++i) {
        const auto index = static_cast<std::size_t>(i);
        // At least 1, because ProcessFrame taps at length - 1. At 44.1 kHz the first line runs
        // from 778 samples at density 0 to 1557 at density 100.
        const int length = std::max(1, static_cast<int>(static_cast<float>(BaseLineLengths[index]) * scale * density));
        lineLengths[index] = length;
        // Gain per pass so that the tail falls by 60 dB over the decay time.
        const float seconds = static_cast<float>(length) / fRate;
        // With 1557 samples at 44.1 kHz (0.0353 s) and a decay of 1.5 s this is about 0.85; some
        // 42.5 passes then multiply to 0.001. Both decay times must be above zero.
        const float low = std::pow(10.0f, -3.0f * seconds / decay);
        const float high = std::pow(10.0f, -3.0f * seconds / hfDecay);
        lineFeedback[index] = low;
        // Low-pass in the loop: unity at DC, about high/low at the HF reference.
        const float ratio = std::clamp(high / low, 0.01f, 1.0f);
        // A high-frequency decay as long as the low one, or longer, switches damping off, so highs
        // never outlast lows.
        lineDamping[index] = ratio >= 1.0f ? 0.0f : std::clamp(OnePole(hfCorner, rate) * (1.0f - ratio), 0.0f, 0.95f);
    }
}

float SfxReverb::RoomFilter(float input) noexcept {
    // Splits the signal at each reference frequency, scales one part and adds it back. With both
    // gains at 1 the parts sum to the input again.
    hfState = input + hfCoefficient * (hfState - input);
    const float shelvedHigh = hfState + (input - hfState) * roomHFGain;
    lfState = shelvedHigh + lfCoefficient * (lfState - shelvedHigh);
    return (shelvedHigh - lfState) + lfState * roomLFGain;
}

void SfxReverb::ProcessFrame(float input, float& left, float& right) noexcept {
    preDelay.Push(RoomFilter(input) * roomGain);

    float earlyLeft = 0.0f;
    float earlyRight = 0.0f;
    for (int i = 0; i < TapCount; ++i) {
        const float tap = preDelay.Tap(tapDelays[static_cast<std::size_t>(i)]) * TapGains[static_cast<std::size_t>(i)];
        (i % 2 == 0 ? earlyLeft : earlyRight) += tap;
    }

    // Two all-pass diffusers smear the late input into a dense wash.
    float late = preDelay.Tap(lateDelay);
    for (int i = 0; i < 2; ++i) {
        DelayLine& diffuser = diffusers[static_cast<std::size_t>(i)];
        // Read before this frame's push, so length - 1 yields the sample from exactly length
        // frames ago.
        const float delayed = diffuser.Tap(diffuserLengths[static_cast<std::size_t>(i)] - 1);
        const float fed = late + diffusionCoefficient * delayed;
        diffuser.Push(fed);
        // Subtracting the same coefficient that was fed back evens out the level across
        // frequencies, leaving only the smearing in time.
        late = delayed - diffusionCoefficient * fed;
    }

    // All four outputs are gathered before any line is written, since each line's new input
    // depends on their sum.
    std::array<float, LineCount> outs{};
    for (int i = 0; i < LineCount; ++i) {
        const auto index = static_cast<std::size_t>(i);
        const float raw = lines[index].Tap(lineLengths[index] - 1);
        dampState[index] = raw + lineDamping[index] * (dampState[index] - raw);
        outs[index] = dampState[index] * lineFeedback[index];
    }
    // Householder-like mixing keeps the loop lossless before the per-line decay gains.
    const float sum = 0.5f * (outs[0] + outs[1] + outs[2] + outs[3]);
    for (int i = 0; i < LineCount; ++i) {
        const auto index = static_cast<std::size_t>(i);
        // Outputs of 1, 0, 0, 0 give a sum of 0.5 and feed back 0.5, -0.5, -0.5, -0.5, which has
        // the same energy.
        lines[index].Push(late + outs[index] - sum);
    }

    left = left * dryGain + earlyLeft * reflectionsGain + (outs[0] + outs[2]) * 0.5f * reverbGain;
    right = right * dryGain + earlyRight * reflectionsGain + (outs[1] + outs[3]) * 0.5f * reverbGain;
}

void SfxReverb::Process(float* data, int frames, int channels, const SfxReverbSettings& settings) noexcept {
    Configure(settings);
    if (channels <= 0) {
        return;
    }
    for (int frame = 0; frame < frames; ++frame) {
        float* sample = data + static_cast<std::ptrdiff_t>(frame) * channels;
        if (channels == 1) {
            float left = sample[0];
            float right = sample[0];
            ProcessFrame(sample[0], left, right);
            sample[0] = 0.5f * (left + right);
        } else {
            // The mono input is computed by value before the call, so overwriting both samples
            // through the references cannot alter it. Channels from 2 upwards keep their samples.
            ProcessFrame(0.5f * (sample[0] + sample[1]), sample[0], sample[1]);
        }
    }
}

} // namespace Engine::detail

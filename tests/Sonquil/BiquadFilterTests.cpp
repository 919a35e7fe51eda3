/*
 * Measures the biquad filter against a response computed separately from the analogue shapes, then
 * checks its setters, its mix, its channel handling and its hand-over between threads. The layout
 * tests play a cosine through a chain with one tap before the filter and one after, and compare
 * the strengths of the two. The remaining tests call OnAudioFilterRead directly on interleaved
 * blocks. Settings take effect in two steps throughout: setters store a value, and Tick turns the
 * stored values into the coefficients that the audio side uses.
 */
#include <atomic>
#include <cmath>
#include <complex>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "Sonquil/BiquadFilter.h"
#include "engine/scene/GameObject.h"
#include "tests/Sonquil/fakes/FilterChain.h"
#include "tests/engine/runtime/RuntimeFixture.h"

namespace Sonquil::Tests {

namespace {

constexpr double Pi = 3.141592653589793;

// The analogue prototype of each shape, carried to the sampled domain by the bilinear transform with the
// corner pre-warped: the response the filter must have, worked out without its coefficient table.
double ExpectedMagnitude(BiquadFilterType type, double corner, double q, double gainDb, double hz, int rate) {
    using C = std::complex<double>;
    // Frequency relative to the corner, so 1 means at the corner. The min keeps the Nyquist rate
    // just below a quarter turn, where the tangent has its pole and beyond which it turns
    // negative.
    const double omega = std::tan(Pi * std::min(hz, rate / 2.0 - 1e-9) / rate) / std::tan(Pi * corner / rate);
    const C s(0.0, omega);
    // The square root of the linear gain, hence 40 and not 20: shelves and peaks reach a * a. For
    // -20 dB a is about 0.316 and a * a is 0.1.
    const double a = std::pow(10.0, gainDb / 40.0);
    const double sa = std::sqrt(a) / q;
    C h;
    switch (type) {
    case BiquadFilterType::AllPass:
        // On the imaginary axis the numerator is the conjugate of the denominator, so the
        // magnitude is 1 at any frequency and only the phase turns.
        h = (s * s - s / q + 1.0) / (s * s + s / q + 1.0);
        break;
    case BiquadFilterType::LowPass:
        // At the corner s * s + 1 vanishes and leaves q / s, whose magnitude is q.
        h = 1.0 / (s * s + s / q + 1.0);
        break;
    case BiquadFilterType::HighPass:
        h = s * s / (s * s + s / q + 1.0);
        break;
    case BiquadFilterType::Notch:
        h = (s * s + 1.0) / (s * s + s / q + 1.0);
        break;
    case BiquadFilterType::LowShelf:
        h = a * (s * s + sa * s + a) / (a * s * s + sa * s + 1.0);
        break;
    case BiquadFilterType::HighShelf:
        h = a * (a * s * s + sa * s + 1.0) / (s * s + sa * s + a);
        break;
    case BiquadFilterType::Peaking:
        h = (s * s + s * (a / q) + 1.0) / (s * s + s / (a * q) + 1.0);
        break;
    }
    return std::abs(h);
}

// The strength of `hz` in frames [from, from + count) of one channel of a tap.
double Strength(const TapFilter& tap, int channel, double hz, int from, int count) {
    double c = 0.0;
    double s = 0.0;
    for (int f = from; f < from + count; ++f) {
        const double phase = 2.0 * Pi * hz * f / 48000.0;
        c += tap.At(f, channel) * std::cos(phase);
        s += tap.At(f, channel) * std::sin(phase);
    }
    return std::hypot(c, s);
}

} // namespace

using BiquadLayoutTest = FilterLayoutTest;

TEST_P(BiquadLayoutTest, MatchesTheShapesResponseOnEveryChannel) {
    struct Case {
        BiquadFilterType type;
        double corner, q, gainDb, probe;
    };
    using T = BiquadFilterType;
    // Each shape is probed where its response is telling: passband, stopband, corner or notch
    // centre, and for the shelves also 0 Hz and the Nyquist rate, where they reach their end
    // levels.
    const Case cases[] = {
        {T::LowPass, 1000, 0.707, 0, 100},    {T::LowPass, 1000, 0.707, 0, 1000},   {T::LowPass, 1000, 0.707, 0, 4000},
        {T::LowPass, 1000, 0.707, 0, 12000},  {T::HighShelf, 250, 0.6, -20, 0},     {T::HighShelf, 250, 0.6, -20, 250},
        {T::HighShelf, 250, 0.6, -20, 2000},  {T::HighShelf, 250, 0.6, -20, 24000}, {T::HighPass, 1000, 0.707, 0, 100},
        {T::HighPass, 1000, 0.707, 0, 12000}, {T::LowShelf, 250, 0.6, -12, 0},      {T::LowShelf, 250, 0.6, -12, 8000},
        {T::Peaking, 1000, 0.9, -12, 1000},   {T::Peaking, 1000, 0.9, -12, 100},    {T::Notch, 1000, 0.707, 0, 1000},
        {T::Notch, 1000, 0.707, 0, 8000},     {T::AllPass, 1000, 0.707, 0, 4000},
    };
    constexpr int Blocks = 15;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << static_cast<int>(c.type) << " at " << c.probe << " Hz");
        // Cosines, so that 0 Hz and the Nyquist rate are signals too.
        auto& filter = Chain<BiquadFilter>(Clip(
            Blocks * Block, [&](int f) { return 0.5f * static_cast<float>(std::cos(2.0 * Pi * c.probe * f / Rate)); }));
        filter.SetType(c.type);
        filter.SetFrequency(c.corner);
        filter.SetQ(c.q);
        filter.SetGainDb(c.gainDb);
        // Computes the coefficients from the values just stored; before a first tick the filter
        // still holds its pass-through set.
        filter.Tick(0.0f);
        Play(Blocks);
        ASSERT_EQ(out->seenChannels, Channels());
        // The window measured below starts at 4800 and is 9600 frames long, so it ends at frame
        // 14400.
        ASSERT_GE(out->Frames(), 14400);
        const double expected = ExpectedMagnitude(c.type, c.corner, c.q, c.gainDb, c.probe, Rate);
        for (int ch = 0; ch < Channels(); ++ch) {
            SCOPED_TRACE(testing::Message() << "channel " << ch);
            // Skipping 4800 frames lets the start-up transient die away. The window is 0.2 s,
            // which holds whole cycles of every probe, for example 20 at 100 Hz, so a cut cycle
            // does not blur the sums.
            const double gain = Strength(*out, ch, c.probe, 4800, 9600) / Strength(*in, ch, c.probe, 4800, 9600);
            // The fixed part leaves room where the expected gain is 0, as at the notch centre; the
            // relative part allows one percent elsewhere.
            EXPECT_NEAR(gain, expected, 0.002 + 0.01 * expected);
        }
    }
}

// Tests ExpectedMagnitude itself and plays nothing, so the layout has no bearing on it. Were that
// function wrong, the response test would hold the filter to a false answer.
TEST_P(BiquadLayoutTest, CornerAndShelfAnchorsHold) {
    // Independent of any formula: a cookbook low-pass passes exactly Q at its corner, and a high shelf
    // of -20 dB leaves 0 dB below and -20 dB above.
    EXPECT_NEAR(ExpectedMagnitude(BiquadFilterType::LowPass, 1000, 0.707, 0, 1000, Rate), 0.707, 1e-9);
    EXPECT_NEAR(ExpectedMagnitude(BiquadFilterType::HighShelf, 250, 0.6, -20, 0, Rate), 1.0, 1e-9);
    EXPECT_NEAR(ExpectedMagnitude(BiquadFilterType::HighShelf, 250, 0.6, -20, 24000, Rate), 0.1, 1e-6);
}

INSTANTIATE_TEST_SUITE_P(Layouts, BiquadLayoutTest, EveryLayout(), LayoutName);

class BiquadFilterTest : public Engine::Tests::RuntimeTest {
protected:
    BiquadFilter& Make() { return *Engine::GameObject::Create("Filter")->AddComponent<BiquadFilter>(); }

    // Repeatable noise from a linear congruential generator; unsigned overflow wraps by definition
    // and is part of it.
    static std::vector<float> Noise(int count, int seed) {
        std::vector<float> v(static_cast<std::size_t>(count));
        unsigned state = static_cast<unsigned>(seed) * 2654435761U + 1U;
        for (float& x : v) {
            state = state * 1664525U + 1013904223U;
            // Drops the low 8 bits, which repeat soonest in such a generator, and keeps 24, as
            // many as a float holds exactly. Dividing by 2^24 and shifting gives values from -0.5
            // up to, but not including, 0.5.
            x = static_cast<float>(state >> 8) / 16777216.0f - 0.5f;
        }
        return v;
    }
};

TEST_F(BiquadFilterTest, SettersClampToTheirRanges) {
    BiquadFilter& f = Make();
    using Apply = double (*)(BiquadFilter&, double);
    struct Case {
        const char* what;
        Apply apply;
        double in, stored;
    };
    // Each lambda sets a value and reads it back. None captures anything, so all convert to the
    // plain function pointer that the table stores.
    const Apply q = [](BiquadFilter& b, double v) {
        b.SetQ(v);
        return b.q();
    };
    const Apply hz = [](BiquadFilter& b, double v) {
        b.SetFrequency(v);
        return b.frequency();
    };
    const Apply db = [](BiquadFilter& b, double v) {
        b.SetGainDb(v);
        return b.gainDb();
    };
    const Apply mix = [](BiquadFilter& b, double v) {
        b.SetMix(v);
        return b.mix();
    };
    const Apply gain = [](BiquadFilter& b, double v) {
        b.SetOutputGain(static_cast<float>(v));
        return static_cast<double>(b.outputGain());
    };
    // One filter serves all cases, which is fine because each case writes the value it then reads.
    // The rows show the limits: 0.3 to 0.9 for q, 100 to 22000 Hz, -30 to 30 dB, and 0 to 1 for
    // mix and output gain.
    for (const Case& c : {Case{"q", q, 2.0, 0.9},
                          {"q", q, 0.1, 0.3},
                          {"q", q, 0.5, 0.5},
                          {"frequency", hz, 50, 100},
                          {"frequency", hz, 30000, 22000},
                          {"frequency", hz, 440, 440},
                          {"gain dB", db, -45, -30},
                          {"gain dB", db, 31, 30},
                          {"gain dB", db, -6, -6},
                          {"mix", mix, -0.5, 0},
                          {"mix", mix, 1.5, 1},
                          {"output gain", gain, 2, 1},
                          {"output gain", gain, -1, 0}}) {
        SCOPED_TRACE(testing::Message() << c.what << " " << c.in);
        EXPECT_DOUBLE_EQ(c.apply(f, c.in), c.stored);
    }
}

TEST_F(BiquadFilterTest, PassesThroughUntilTheFirstTickAndKeepsItsSetWhileBypassed) {
    BiquadFilter& f = Make();
    f.SetType(BiquadFilterType::LowPass);
    std::vector<float> block = Noise(256, 1);
    const std::vector<float> original = block;
    f.OnAudioFilterRead(block.data(), 128, 2);
    EXPECT_EQ(block, original) << "a new filter has the pass-through set";

    f.SetBypassed(true);
    f.Tick(0.016f);
    // b1 tells the sets apart: it is 0 in the pass-through set and not 0 in a low-pass, so it
    // shows whether a tick has computed anything.
    EXPECT_DOUBLE_EQ(f.coefficients().b1, 0.0) << "a bypassed tick computes nothing";
    f.OnAudioFilterRead(block.data(), 128, 2);
    EXPECT_EQ(block, original);

    f.SetBypassed(false);
    f.Tick(0.016f);
    EXPECT_NE(f.coefficients().b1, 0.0);
    f.SetType(static_cast<BiquadFilterType>(9));
    // Taken after SetType, so the comparison covers exactly what the next tick does with a type it
    // has no formula for.
    const BiquadFilter::Coefficients before = f.coefficients();
    f.Tick(0.016f);
    EXPECT_DOUBLE_EQ(f.coefficients().b0, before.b0) << "an unknown type keeps the last set";
}

TEST_F(BiquadFilterTest, MixZeroPassesTheInputWhileTheStateStillAdvances) {
    BiquadFilter& dry = Make();
    // Gets the same settings and the same input as the dry filter but stays wet, so it shows what
    // the history should be after the first block.
    BiquadFilter& reference = Make();
    for (BiquadFilter* f : {&dry, &reference}) {
        f->SetType(BiquadFilterType::LowPass);
        f->SetFrequency(500);
        f->Tick(0.0f);
    }
    dry.SetMix(0.0);
    std::vector<float> first = Noise(64, 2);
    std::vector<float> loud = first;
    loud[3] = 3.0f; // clamped to 1 on the way out, but the state takes the unclamped value
    // The filter works in place, so the dry one gets a copy and the reference can still take the
    // same input.
    std::vector<float> copy = loud;
    dry.OnAudioFilterRead(copy.data(), 64, 1);
    for (std::size_t i = 0; i < copy.size(); ++i) {
        EXPECT_FLOAT_EQ(copy[i], std::clamp(loud[i], -1.0f, 1.0f)) << i;
    }
    // The output of this call is not looked at; it only moves the reference's history along.
    reference.OnAudioFilterRead(loud.data(), 64, 1);

    dry.SetMix(1.0);
    std::vector<float> second = Noise(64, 3);
    std::vector<float> expected = second;
    dry.OnAudioFilterRead(second.data(), 64, 1);
    reference.OnAudioFilterRead(expected.data(), 64, 1);
    // Exact equality is fair here: equal coefficients, history and input go through the same
    // arithmetic.
    EXPECT_EQ(second, expected) << "the dry block moved the filter's history like a wet one";
}

TEST_F(BiquadFilterTest, ChannelsBeyondTheFirstBlockOrTheWidestLayoutPassUntouched) {
    struct Case {
        int first, later;
    };
    // The first block fixes how many channels are filtered. After 2 and then 6, channels 2 to 5
    // must come back unchanged; the last pairs also go up against MaxChannels.
    for (const Case c : {Case{1, 2}, {2, 6}, {8, 10}, {10, 12}}) {
        SCOPED_TRACE(testing::Message() << c.first << " then " << c.later);
        BiquadFilter& f = Make();
        f.SetType(BiquadFilterType::HighPass);
        f.SetFrequency(2000);
        f.Tick(0.0f);
        std::vector<float> first = Noise(32 * c.first, 4);
        f.OnAudioFilterRead(first.data(), 32, c.first);
        std::vector<float> block = Noise(32 * c.later, 5);
        const std::vector<float> original = block;
        f.OnAudioFilterRead(block.data(), 32, c.later);
        const int kept = std::min(c.first, VoiceFilterBase::MaxChannels);
        for (int i = 0; i < 32 * c.later; ++i) {
            const auto at = static_cast<std::size_t>(i);
            // Samples are interleaved, so the remainder is the channel and the quotient the frame.
            // Filtered channels are checked for a change only from the fourth frame on.
            if (i % c.later >= kept) {
                EXPECT_EQ(block[at], original[at]) << "sample " << i;
            } else if (i / c.later > 2) {
                EXPECT_NE(block[at], original[at]) << "sample " << i;
            }
        }
    }
}

TEST_F(BiquadFilterTest, TheAudioThreadNeverSeesHalfOfOneSetAndHalfOfAnother) {
    BiquadFilter& f = Make();
    f.SetType(BiquadFilterType::LowPass);
    f.SetFrequency(300);
    f.Tick(0.0f);
    // Both sets are recorded before the second thread exists. The same settings give the same bits
    // again later, so the reader can compare with ==.
    const BiquadFilter::Coefficients low = f.coefficients();
    f.SetType(BiquadFilterType::HighPass);
    f.SetFrequency(9000);
    f.Tick(0.0f);
    const BiquadFilter::Coefficients high = f.coefficients();

    std::atomic<bool> done{false};
    std::atomic<int> torn{0};
    // Stands in for the audio callback and reads sets as fast as it can. It only counts
    // mismatches; the assertion waits until the thread has been joined.
    std::thread audio([&] {
        while (!done.load()) {
            const BiquadFilter::Coefficients c = f.coefficients();
            const bool isLow = c.b0 == low.b0 && c.b1 == low.b1 && c.a1 == low.a1 && c.a2 == low.a2;
            const bool isHigh = c.b0 == high.b0 && c.b1 == high.b1 && c.a1 == high.a1 && c.a2 == high.a2;
            if (!isLow && !isHigh) {
                torn.fetch_add(1);
            }
        }
    });
    for (int i = 0; i < 20000; ++i) {
        const bool lowNext = i % 2 == 0;
        // Between these setters the type and the frequency belong to different sets, for instance
        // a low-pass at 9000 Hz. No reader may see coefficients of that mixture, because a set is
        // published only by Tick.
        f.SetType(lowNext ? BiquadFilterType::LowPass : BiquadFilterType::HighPass);
        f.SetFrequency(lowNext ? 300 : 9000);
        f.Tick(0.0f);
    }
    // Has to come before the join, which would otherwise wait for a loop that never ends.
    done = true;
    audio.join();
    EXPECT_EQ(torn.load(), 0);
}

} // namespace Sonquil::Tests

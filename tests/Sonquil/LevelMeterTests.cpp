/*
 * Feeds hand-made interleaved blocks to LevelMeter as the audio thread would and reads back one
 * level per channel. OnAudioFilterRead sets the raw levels, and Tick moves the smoothed ones
 * towards them, so the two need separate checks. The last test runs both sides at once on two
 * threads to show that a reader gets a complete set of levels even while the channel count
 * changes.
 */
#include <atomic>
#include <cmath>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "Sonquil/LevelMeter.h"
#include "engine/scene/GameObject.h"
#include "tests/engine/runtime/RuntimeFixture.h"

namespace Sonquil::Tests {

class LevelMeterTest : public Engine::Tests::RuntimeTest {
protected:
    LevelMeter& Make() { return *Engine::GameObject::Create("Meter")->AddComponent<LevelMeter>(); }

    // `frames` frames of `channels` channels, channel c holding value(c) in every frame but the first,
    // which holds first(c).
    static std::vector<float> Block(int frames, int channels, float (*value)(int), float (*first)(int)) {
        std::vector<float> v(static_cast<std::size_t>(frames * channels));
        for (int f = 0; f < frames; ++f) {
            for (int c = 0; c < channels; ++c) {
                // Samples are interleaved: with 2 channels, frame 3 of channel 1 is at index 3 * 2
                // + 1 = 7.
                v[static_cast<std::size_t>(f * channels + c)] = f == 0 ? first(c) : value(c);
            }
        }
        return v;
    }
};

TEST_F(LevelMeterTest, MeasuresPeakOrWholeBlockRmsWithoutChangingTheSound) {
    LevelMeter& meter = Make();
    // The largest magnitudes, 0.8 and 0.3, occur in the first frame only. A meter that skips
    // frames, or ignores the sign of -0.8, would report less.
    std::vector<float> peaks = Block(
        1024, 2, [](int c) { return c == 0 ? 0.1f : -0.2f; }, [](int c) { return c == 0 ? -0.8f : 0.3f; });
    const std::vector<float> original = peaks;
    meter.OnAudioFilterRead(peaks.data(), 1024, 2);
    EXPECT_EQ(peaks, original);
    EXPECT_EQ(meter.levels(), (std::vector<float>{0.8f, 0.3f}));

    // Mode 1 switches from peak to RMS.
    meter.SetMode(1);
    std::vector<float> constant = Block(
        1024, 2, [](int) { return 0.5f; }, [](int) { return 0.5f; });
    meter.OnAudioFilterRead(constant.data(), 1024, 2);
    ASSERT_EQ(meter.levels().size(), 2u);
    // Each channel's sum of squares is divided by the samples of the whole block, not by its own.
    // That is 1024 * 0.25 = 256 over 2048 = 0.125, with a root of about 0.354, so a constant 0.5
    // in stereo does not read 0.5.
    EXPECT_NEAR(meter.levels()[0], std::sqrt(0.25 * 1024 / 2048), 1e-6);
    EXPECT_NEAR(meter.levels()[1], 0.354f, 5e-4f);
}

TEST_F(LevelMeterTest, FollowsTheChannelCountUpToTheWidestLayout) {
    LevelMeter& meter = Make();
    // The counts grow and then drop back to 2, so levels left from a wider layout would show up.
    // Channels beyond MaxChannels are not reported.
    for (const int channels : {1, 2, 6, 8, 10, 2}) {
        SCOPED_TRACE(channels);
        std::vector<float> block = Block(
            16, channels, [](int c) { return 0.05f * static_cast<float>(c + 1); }, [](int) { return 0.0f; });
        meter.OnAudioFilterRead(block.data(), 16, channels);
        const std::vector<float> levels = meter.levels();
        ASSERT_EQ(static_cast<int>(levels.size()), std::min(channels, VoiceFilterBase::MaxChannels));
        for (std::size_t c = 0; c < levels.size(); ++c) {
            EXPECT_FLOAT_EQ(levels[c], 0.05f * static_cast<float>(c + 1));
        }
        // The smoothed list takes on the new channel count at the next Tick, even with no time
        // passed.
        meter.Tick(0.0f);
        EXPECT_EQ(meter.smoothedLevels().size(), levels.size());
    }
}

TEST_F(LevelMeterTest, SmoothsOnTheMainThreadAtItsSpeed) {
    LevelMeter& meter = Make();
    meter.SetLevels({0.8f, 0.4f});
    // The step is 5 * 0.1 = 0.5 of the remaining distance, taking 0 to 0.4 and 0.2. The next Tick
    // would give 5 * 1 = 5, which without the limit of 1 would overshoot.
    meter.Tick(0.1f); // 5 per second: half-way
    EXPECT_EQ(meter.smoothedLevels(), (std::vector<float>{0.4f, 0.2f}));
    meter.Tick(1.0f); // clamped to the whole way
    EXPECT_EQ(meter.smoothedLevels(), (std::vector<float>{0.8f, 0.4f}));
    meter.SetBypassed(true);
    // Full-scale samples would raise both levels to 1 if the bypassed meter still measured.
    std::vector<float> block(8, 1.0f);
    meter.OnAudioFilterRead(block.data(), 4, 2);
    EXPECT_EQ(meter.levels(), (std::vector<float>{0.8f, 0.4f})) << "a bypassed meter measures nothing";
}

TEST_F(LevelMeterTest, TheMainThreadReadsWholeHandOversWhileTheAudioThreadChangesLayout) {
    LevelMeter& meter = Make();
    std::atomic<bool> done{false};
    std::thread audio([&] {
        // Each layout carries one value of its own, so a level that is neither 0.25 nor 0.5
        // reveals a broken hand-over. Both are exact in binary, which allows comparing with ==.
        std::vector<float> stereo(2 * 64, 0.25f);
        std::vector<float> surround(6 * 64, 0.5f);
        while (!done.load()) {
            meter.OnAudioFilterRead(stereo.data(), 64, 2);
            meter.OnAudioFilterRead(surround.data(), 64, 6);
        }
    });
    // Mismatches are counted and the test runs on to the join; returning early with the thread
    // still joinable would end the process.
    int bad = 0;
    for (int i = 0; i < 20000; ++i) {
        const std::vector<float> levels = meter.levels();
        meter.Tick(0.016f);
        // Size 0 is valid because the main thread may read before the first block has been
        // measured.
        if (levels.size() != 0 && levels.size() != 2 && levels.size() != 6) {
            ++bad;
        }
        for (const float x : levels) {
            bad += x == 0.25f || x == 0.5f ? 0 : 1;
        }
    }
    // Must come before the join, since the audio loop ends only when it sees this flag.
    done = true;
    audio.join();
    EXPECT_EQ(bad, 0);
}

} // namespace Sonquil::Tests

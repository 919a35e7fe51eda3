/*
 * Checks an echo whose delay line has a fixed length: the delay time sets how many samples each
 * block puts into the line, not how long the line is. A shorter delay therefore means more stored
 * samples per block. The layout tests play a one-block pulse or a sine and look at the tap behind
 * the echo, while the others call the component directly to check its limits and buffer sizes.
 */
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "Sonquil/EchoDelay.h"
#include "engine/scene/GameObject.h"
#include "tests/Sonquil/fakes/FilterChain.h"
#include "tests/engine/runtime/RuntimeFixture.h"

namespace Sonquil::Tests {

using EchoDelayLayoutTest = FilterLayoutTest;

// One block of 0.5 and then silence: the echo brings the block back after the delay, then again scaled
// by the feedback.
TEST_P(EchoDelayLayoutTest, BringsAPulseBackAfterTheDelayDecayingByTheFeedback) {
    auto& echo = Chain<EchoDelay>(Clip(60 * Block, [](int f) { return f < Block ? 0.5f : 0.0f; }));
    echo.SetDelayTime(0.25f);
    Play(55);
    ASSERT_EQ(out->seenChannels, Channels());
    const int n = echo.SamplesPerBlock(Block);
    ASSERT_EQ(n, 5592);
    // The line takes n samples per block, so a stored sample comes back LineLength samples later.
    const double delayFrames = static_cast<double>(EchoDelay::LineLength) / n * Block;
    EXPECT_NEAR(delayFrames / Rate, 0.25, 0.001);
    for (int ch = 0; ch < Channels(); ++ch) {
        SCOPED_TRACE(testing::Message() << "channel " << ch);
        struct Probe {
            double frame;
            float level;
        };
        // The first echo returns at the full 0.5; the feedback halves only the later ones, to 0.25
        // and 0.125. Probes sit in the middle of a pulse, away from edges blurred by resampling,
        // or midway between pulses, where silence is due.
        for (const Probe p : {Probe{Block / 2.0, 0.5f},
                              {delayFrames / 2, 0.0f},
                              {delayFrames + Block / 2.0, 0.5f},
                              {1.5 * delayFrames, 0.0f},
                              {2 * delayFrames + Block / 2.0, 0.25f},
                              {3 * delayFrames + Block / 2.0, 0.125f}}) {
            SCOPED_TRACE(p.frame);
            EXPECT_NEAR(out->At(static_cast<int>(p.frame), ch), p.level, 0.01f);
        }
    }
}

TEST_P(EchoDelayLayoutTest, ADryMixLeavesTheSoundAsItWas) {
    auto& echo = Chain<EchoDelay>(Sine(8 * Block, 440.0));
    echo.SetMix(0.0f);
    Play(6);
    // Compares all samples exactly: at mix 0 the stored signal may not leak in, nor may the dry
    // one be rescaled.
    EXPECT_EQ(out->samples, in->samples);
}

TEST_P(EchoDelayLayoutTest, ANewDelayTimeReplaysTheStoredEchoAtTheNewRate) {
    auto& echo = Chain<EchoDelay>(Clip(60 * Block, [](int f) { return f < Block ? 0.5f : 0.0f; }));
    echo.SetDelayTime(0.5f);
    Play(2);
    const int slow = echo.SamplesPerBlock(Block);
    echo.SetDelayTime(0.25f);
    const int fast = echo.SamplesPerBlock(Block);
    Engine::AudioSettings::RenderBlocks(40);
    // Two blocks went in at the slow rate; the rest of the line runs past at the fast one, and the pulse,
    // stored over `slow` samples, comes back in slow / fast of a block.
    const double back = (2.0 + static_cast<double>(EchoDelay::LineLength - 2 * slow) / fast) * Block;
    const double length = static_cast<double>(slow) / fast * Block;
    EXPECT_NEAR(out->At(static_cast<int>(back + length / 2), 0), 0.5f, 0.01f);
    // 200 frames past the end of the shortened pulse; at its stored length it would still be
    // sounding here.
    EXPECT_NEAR(out->At(static_cast<int>(back + length + 200), 0), 0.0f, 0.01f);
    EXPECT_NEAR(out->At(24000 + Block / 2, 0), 0.0f, 0.01f) << "nothing left at the old delay";
}

INSTANTIATE_TEST_SUITE_P(Layouts, EchoDelayLayoutTest, EveryLayout(), LayoutName);

class EchoDelayTest : public Engine::Tests::RuntimeTest {
protected:
    EchoDelay& Make() { return *Engine::GameObject::Create("Echo")->AddComponent<EchoDelay>(); }
};

TEST_F(EchoDelayTest, ClampsShortDelaysAndSizesForTheShortest) {
    EchoDelay& echo = Make();
    struct Case {
        float in, stored;
        int perBlock;
    };
    // The count is inversely proportional to the delay and its fraction is dropped: 13981 for 0.1
    // s makes 69.9 for 20 s, stored as 69. Delays below 0.1, negative ones included, become 0.1.
    for (const Case c : {Case{1.0f, 1.0f, 1398},
                         {0.1f, 0.1f, 13981},
                         {0.01f, 0.1f, 13981},
                         {-3.0f, 0.1f, 13981},
                         {20.0f, 20.0f, 69}}) {
        SCOPED_TRACE(c.in);
        echo.SetDelayTime(c.in);
        EXPECT_FLOAT_EQ(echo.delayTime(), c.stored);
        EXPECT_EQ(echo.SamplesPerBlock(1024), c.perBlock);
    }
    // Equals the count for the shortest delay, so a longer delay set later needs no more room for
    // blocks of 1024 frames.
    EXPECT_EQ(echo.compressedCapacity(), 13981);
    EXPECT_EQ(echo.expandedCapacity(), 2048) << "stereo, 1024 frames, with no audio system booted";
}

TEST_F(EchoDelayTest, BlocksOfAnyShapeStayInsideItsBuffers) {
    EchoDelay& echo = Make();
    // The shortest delay stores the most samples per block and so strains the buffers hardest.
    echo.SetDelayTime(0.1f);
    struct Case {
        int frames, channels;
    };
    // Several shapes exceed the 2048 samples of the expanded buffer, for example 3000 x 2 = 6000
    // and 1024 x 300 = 307200. One echo takes them all in turn, so it also meets a change of shape
    // with sound in its line.
    for (const Case c : {Case{1024, 8}, {1024, 6}, {3000, 2}, {1, 1}, {7, 3}, {2048, 1}, {1024, 300}}) {
        SCOPED_TRACE(testing::Message() << c.frames << " x " << c.channels);
        std::vector<float> block(static_cast<std::size_t>(c.frames * c.channels), 0.25f);
        echo.OnAudioFilterRead(block.data(), c.frames, c.channels);
        for (const float x : block) {
            ASSERT_TRUE(std::isfinite(x));
        }
    }
}

} // namespace Sonquil::Tests

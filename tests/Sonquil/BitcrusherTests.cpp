/*
 * Checks how the bitcrusher thins out samples, rounds them to levels and blends the result with
 * its input. Most tests push small hand-made blocks through OnAudioFilterRead and compare them
 * with worked-out values; the layout test plays a clip and follows the held runs block by block.
 * Two derived numbers run through all of it: HoldFrames, how long a value is held, and MakeupGain,
 * the factor on the crushed signal.
 */
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "Sonquil/Bitcrusher.h"
#include "engine/scene/GameObject.h"
#include "tests/Sonquil/fakes/FilterChain.h"
#include "tests/engine/runtime/RuntimeFixture.h"

namespace Sonquil::Tests {

class BitcrusherTest : public Engine::Tests::RuntimeTest {
protected:
    Bitcrusher& Make() { return *Engine::GameObject::Create("Crusher")->AddComponent<Bitcrusher>(); }
};

TEST_F(BitcrusherTest, HoldAndMakeupFollowTheSettingsAndNeverBreakDown) {
    struct Case {
        int bits, rate;
        int storedBits, storedRate, hold;
        float makeup;
    };
    const float ln25 = std::log(25.0f);
    // The expected hold is 96000 / rate but at least 1: 8000 gives 12, and 200000 would give 0.48.
    // The makeup is ln(bits + 1) / ln(25), so 24 bits give 1. Zero and negative settings are
    // stored as 1, and 40 bits as 31.
    for (const Case c : {Case{24, 48000, 24, 48000, 2, 1.0f},
                         {8, 48000, 8, 48000, 2, std::log(9.0f) / ln25},
                         {24, 8000, 24, 8000, 12, 1.0f},
                         {24, 200000, 24, 200000, 1, 1.0f},
                         {0, 0, 1, 1, 96000, std::log(2.0f) / ln25},
                         {-7, -100, 1, 1, 96000, std::log(2.0f) / ln25},
                         {40, 48000, 31, 48000, 2, std::log(32.0f) / ln25}}) {
        SCOPED_TRACE(testing::Message() << c.bits << " bits, " << c.rate << " Hz");
        Bitcrusher& b = Make();
        b.SetBitDepth(c.bits);
        b.SetTargetRate(c.rate);
        EXPECT_EQ(b.bitDepth(), c.storedBits);
        EXPECT_EQ(b.targetRate(), c.storedRate);
        EXPECT_EQ(b.HoldFrames(), c.hold);
        EXPECT_NEAR(b.MakeupGain(), c.makeup, 1e-6f);
        // The block is 32 frames, far shorter than the 96000-frame hold of the lowest rates, so a
        // run that never completes is covered too.
        std::vector<float> block(64, 0.3f);
        b.OnAudioFilterRead(block.data(), 32, 2);
        for (const float x : block) {
            EXPECT_TRUE(std::isfinite(x));
        }
    }
    EXPECT_NEAR(std::log(9.0f) / ln25, 0.683f, 5e-4f);
}

TEST_F(BitcrusherTest, RampsTowardTheNextHeldValueOrHoldsPureSteps) {
    struct Case {
        float smoothing;
        std::vector<float> out;
    };
    // Stereo, two frames per held value; the last pair has no next pair and only gets the makeup gain.
    const std::vector<float> in{0.25f, -0.5f, 0.1f, 0.1f, 0.75f, 0.0f, 0.2f, 0.2f};
    // With full smoothing, frame 1 lies halfway between the held frames 0 and 2: left (0.25 +
    // 0.75) / 2 = 0.5, right (-0.5 + 0) / 2 = -0.25. With none it repeats frame 0. The input 0.1
    // of frame 1 appears in neither.
    for (const Case& c : {Case{1.0f, {0.25f, -0.5f, 0.5f, -0.25f, 0.75f, 0.0f, 0.2f, 0.2f}},
                          Case{0.0f, {0.25f, -0.5f, 0.25f, -0.5f, 0.75f, 0.0f, 0.75f, 0.0f}}}) {
        SCOPED_TRACE(c.smoothing);
        Bitcrusher& b = Make();
        b.SetSmoothing(c.smoothing);
        std::vector<float> block = in;
        b.OnAudioFilterRead(block.data(), 4, 2);
        for (std::size_t i = 0; i < block.size(); ++i) {
            EXPECT_NEAR(block[i], c.out[i], 1e-6f) << "sample " << i;
        }
    }
}

TEST_F(BitcrusherTest, QuantisesHalvesToEvenAndMixesWithTheDrySignal) {
    Bitcrusher& b = Make();
    b.SetBitDepth(2); // levels 2: steps of 0.5
    // Holds for a single frame, so each sample below is rounded by itself.
    b.SetTargetRate(96000);
    b.SetSmoothing(0.0f);
    const float g = b.MakeupGain();
    std::vector<float> block{0.25f, 0.75f, -0.25f, 0.3f};
    b.OnAudioFilterRead(block.data(), 4, 1);
    EXPECT_FLOAT_EQ(block[0], 0.0f * g) << "0.5 levels round to 0";
    EXPECT_FLOAT_EQ(block[1], 1.0f * g) << "1.5 levels round to 2";
    EXPECT_FLOAT_EQ(block[2], -0.0f * g);
    EXPECT_FLOAT_EQ(block[3], 0.5f * g) << "pure steps hold in the last block too";

    b.SetMix(0.25f);
    std::vector<float> mixed{0.75f, 0.0f};
    b.OnAudioFilterRead(mixed.data(), 2, 1);
    // The makeup gain applies to the crushed part only. With g = ln(3) / ln(25), about 0.341, this
    // is 0.085 + 0.5625, about 0.648.
    EXPECT_FLOAT_EQ(mixed[0], 0.25f * (1.0f * g) + 0.75f * 0.75f);
}

TEST_F(BitcrusherTest, DownmixAveragesEachFrameBeforeCrushing) {
    Bitcrusher& b = Make();
    b.SetDownmix(true);
    b.SetTargetRate(96000);
    b.SetSmoothing(0.0f);
    // The first frame averages to (0.2 + 0.6) / 2 = 0.4 and the second to 0; both channels then
    // carry the mean.
    std::vector<float> block{0.2f, 0.6f, -0.2f, 0.2f, 0.0f, 0.0f};
    b.OnAudioFilterRead(block.data(), 3, 2);
    EXPECT_NEAR(block[0], 0.4f, 1e-6f);
    EXPECT_NEAR(block[1], 0.4f, 1e-6f);
    EXPECT_NEAR(block[2], 0.0f, 1e-6f);
    EXPECT_NEAR(block[3], 0.0f, 1e-6f);
}

using BitcrusherLayoutTest = FilterLayoutTest;

TEST_P(BitcrusherLayoutTest, HoldsEachValueForItsFramesOnEveryChannel) {
    // A ramp changes with each frame, whereas a constant would look held whatever the crusher did.
    auto& crusher = Chain<Bitcrusher>(Clip(4 * Block, [](int f) { return 0.001f * static_cast<float>(f % 500); }));
    crusher.SetTargetRate(16000); // held at 8 kHz: six frames per value
    crusher.SetBitDepth(8);
    crusher.SetSmoothing(0.0f);
    ASSERT_EQ(crusher.HoldFrames(), 6);
    Play(3);
    ASSERT_EQ(out->seenChannels, Channels());
    ASSERT_GE(out->Frames(), 2 * Block);
    const float g = crusher.MakeupGain();
    for (int ch = 0; ch < Channels(); ++ch) {
        SCOPED_TRACE(testing::Message() << "channel " << ch);
        // Held runs restart with each block the mixer hands over; the last run of a block is cut short.
        int start = 0;
        for (const int frames : out->blockFrames) {
            for (int k = 0; k + 6 < frames; ++k) {
                // The frame that opened the run: k = 8 gives (8 / 6) * 6 = 6, so frames 6 to 11
                // repeat the value of frame 6.
                const int first = start + (k / 6) * 6;
                // Eight bits mean 2^7 = 128 levels per side. nearbyint rounds halves to even in
                // the default mode, as the crusher does.
                const float held = std::nearbyint(128.0f * in->At(first, ch)) / 128.0f * g;
                ASSERT_NEAR(out->At(start + k, ch), held, 1e-6f) << "frame " << start + k;
            }
            start += frames;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Layouts, BitcrusherLayoutTest, EveryLayout(), LayoutName);

} // namespace Sonquil::Tests

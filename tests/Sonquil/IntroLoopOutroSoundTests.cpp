/*
 * Plays a three-part sound through SoundInstance and follows which voice sits in the intro, loop
 * and outro slots. The outro is not started by Play: it comes from stopping the loop, or from the
 * intro's end or fade when there is no loop. Lengths, delays and fades are given in blocks, so the
 * number passed to Frame decides which part has ended at each check. The asset is shared by the
 * instances within a test, and changes to it carry over to later blocks.
 */
#include <memory>

#include <gtest/gtest.h>

#include "Sonquil/IntroLoopOutroSound.h"
#include "Sonquil/SoundInstance.h"
#include "Sonquil/Voice.h"
#include "tests/Sonquil/fakes/HubFixture.h"

namespace Sonquil::Tests {

// An intro of 20 blocks, a looping loop that waits for the intro to end, and an outro of 10 blocks.
class IntroLoopOutroTest : public HubTest {
protected:
    void SetUp() override {
        HubTest::SetUp();
        intro = MakeSound(Constant(20 * Block, 0.1f), "Intro");
        loop = MakeSound(Constant(8 * Block, 0.2f), "Loop");
        loop->loop = true;
        // The delay equals the intro's 20 blocks, so the loop becomes audible just as the intro
        // ends, although its voice exists from Play on.
        loop->defaultDelay = 20.0f * BlockSeconds;
        loop->fadeOut = 4.0f * BlockSeconds;
        outro = MakeSound(Constant(10 * Block, 0.4f), "Outro");
        asset.intro = intro.get();
        asset.loop = loop.get();
        asset.outro = outro.get();
    }

    // Lets a check compare an empty slot with null without dereferencing it.
    [[nodiscard]] static const Sound* SoundOf(const Voice* voice) {
        return voice != nullptr ? voice->sound() : nullptr;
    }

    std::unique_ptr<Sound> intro;
    std::unique_ptr<Sound> loop;
    std::unique_ptr<Sound> outro;
    IntroLoopOutroSound asset;
};

TEST_F(IntroLoopOutroTest, TheOutroFollowsAStopUnlessItIsSkipped) {
    struct Case {
        bool skipOutro;
        bool outroPlays;
    };
    for (const Case c : {Case{false, true}, {true, false}}) {
        SCOPED_TRACE(c.skipOutro);
        // A new instance per case starts with empty slots, so nothing is left from the other case.
        SoundInstance instance(&asset, nullptr);
        instance.Play({});
        const IntroLoopOutroState* parts = instance.introLoopOutro();
        ASSERT_NE(parts, nullptr);
        EXPECT_EQ(SoundOf(parts->introVoice()), intro.get());
        EXPECT_EQ(SoundOf(parts->loopVoice()), loop.get());
        EXPECT_EQ(parts->outroVoice(), nullptr);
        EXPECT_EQ(instance.voices().size(), 2u);
        // 25 frames go past the 20-block intro and into the loop.
        Frame(25);
        EXPECT_TRUE(parts->IsLoopPlaying());
        EXPECT_EQ(parts->introVoice(), nullptr) << "the intro ended and left its slot";

        // The negative fade time means the part's own fade-out, here the loop's 4 blocks.
        instance.StopParts(false, c.skipOutro, -1.0f);
        EXPECT_TRUE(parts->loopVoice()->IsFadingOut());
        EXPECT_EQ(SoundOf(parts->outroVoice()), c.outroPlays ? outro.get() : nullptr);
        // Long enough for both the loop's 4-block fade and the 10-block outro, so no voice remains
        // in either case.
        Frame(12);
        EXPECT_EQ(parts->loopVoice(), nullptr) << "the loop faded out over its own fade-out";
        EXPECT_TRUE(instance.voices().empty());
        EXPECT_FALSE(instance.IsPlaying());
    }
}

TEST_F(IntroLoopOutroTest, WithoutALoopTheIntroCarriesTheOutro) {
    asset.loop = nullptr;
    // The fade starts 16.5 blocks in. An outro of 10 blocks begun there is still sounding at frame
    // 21, when the second block below looks for it.
    intro->fadeOut = 3.5f * BlockSeconds; // the intro fades itself out before its end
    {
        SCOPED_TRACE("stopping the intro");
        SoundInstance instance(&asset, nullptr);
        instance.Play({});
        // With no loop to hand over from, stopping the intro is what starts the outro.
        instance.StopParts(true, false, -1.0f);
        EXPECT_EQ(SoundOf(instance.introLoopOutro()->outroVoice()), outro.get());
        // Lets the outro play out before the instance goes out of scope.
        Frame(14);
    }
    {
        SCOPED_TRACE("the intro running out");
        SoundInstance instance(&asset, nullptr);
        instance.Play({});
        Frame(21);
        EXPECT_EQ(SoundOf(instance.introLoopOutro()->outroVoice()), outro.get()) << "from the intro's own fade";
        Frame(14);
    }
    {
        // An emitter's stop skips the outro and leaves the intro to run out: no outro, then or later.
        SCOPED_TRACE("stopped as an emitter stops");
        SoundInstance instance(&asset, nullptr);
        instance.Play({});
        // Unlike StopParts(true, ...), this call leaves the intro running.
        instance.Stop(-1.0f);
        EXPECT_TRUE(instance.introLoopOutro()->IsIntroPlaying());
        // The intro ends within these 24 frames, passing the same fade that started an outro in
        // the block before. The earlier stop has to be remembered for none to start now.
        Frame(24);
        EXPECT_EQ(instance.introLoopOutro()->outroVoice(), nullptr);
        EXPECT_TRUE(instance.voices().empty());
    }
    {
        SCOPED_TRACE("only an intro");
        asset.outro = nullptr;
        SoundInstance instance(&asset, nullptr);
        instance.Play({});
        instance.StopParts(true, false, -1.0f);
        EXPECT_EQ(instance.introLoopOutro()->outroVoice(), nullptr);
    }
}

TEST_F(IntroLoopOutroTest, APlayWhileItSoundsRestartsTheLoopWithoutAnOutro) {
    SoundInstance instance(&asset, nullptr);
    instance.Play({});
    Frame(25);
    Voice* firstLoop = instance.introLoopOutro()->loopVoice();
    ASSERT_NE(firstLoop, nullptr);
    // The intro from the first Play has already ended, so only the old loop must give way. It
    // fades out while a new loop voice takes over its slot, and this does not count as a stop that
    // calls for the outro.
    instance.Play({});
    EXPECT_TRUE(firstLoop->IsFadingOut());
    EXPECT_EQ(instance.introLoopOutro()->outroVoice(), nullptr);
    EXPECT_NE(instance.introLoopOutro()->loopVoice(), firstLoop);
    // Six frames cover the old loop's 4-block fade but not the new 20-block intro.
    Frame(6);
    EXPECT_EQ(instance.voices().size(), 2u) << "the old loop left; the new intro and loop stay";
}

TEST_F(IntroLoopOutroTest, ReachesEveryPartsLeavesAndSkipsMissingParts) {
    EXPECT_TRUE(SoundAssetBase::IsOrContains(&asset, outro.get()));
    // The leaves come in playing order: intro, loop, outro.
    EXPECT_EQ(SoundAssetBase::Flatten(&asset), (std::vector<Sound*>{intro.get(), loop.get(), outro.get()}));
    asset.intro = nullptr;
    // The asset was given this sound and is not told that it is destroyed. The stop below must
    // notice that by itself and start nothing.
    outro.reset();
    SoundInstance instance(&asset, nullptr);
    instance.Play({});
    EXPECT_EQ(SoundOf(instance.introLoopOutro()->loopVoice()), loop.get()) << "the loop starts at once";
    // A fade time of 0 is a real value and stops at once, unlike the negative one used elsewhere.
    instance.StopParts(false, false, 0.0f);
    EXPECT_EQ(instance.introLoopOutro()->outroVoice(), nullptr) << "a destroyed outro is skipped";
}

} // namespace Sonquil::Tests

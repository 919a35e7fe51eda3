/*
 * Checks how voices and the scarcer audio sources behind them are handed out and given back. A hub
 * with two sources and four voices makes both limits easy to reach with looping sounds, which hold
 * on to their voice until stopped. The tests play through `AudioHub` and look at the resulting
 * sources, voice order and pool counts.
 */
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Sonquil/AudioBus.h"
#include "Sonquil/AudioHub.h"
#include "Sonquil/Sound.h"
#include "Sonquil/Voice.h"
#include "Sonquil/VoicePool.h"
#include "engine/loop/FrameLoop.h"
#include "tests/engine/audio/AudioFixture.h"

namespace Sonquil::Tests {

class VoicePoolTest : public Engine::Tests::AudioTest {
protected:
    void SetUp() override {
        AudioTest::SetUp();
        settings.sourceCount = 2;
        settings.voiceCount = 4;
        // The limits must be set before this call, which takes the settings; the frame after it
        // lets the new hub run once.
        hub = AudioHub::Initialize(settings);
        Frame();
    }

    // A lower number is more important: a sound of priority 64 takes a source from one of 128.
    std::unique_ptr<Sound> Looping(int priority) {
        auto sound = std::make_unique<Sound>("Priority " + std::to_string(priority));
        sound->clip = Constant(48000, 0.1f);
        sound->output = &channel;
        sound->loop = true;
        sound->priority = priority;
        return sound;
    }

    static void Frame(int count = 1) {
        for (int i = 0; i < count; ++i) {
            // The tick runs the game side for one block's duration and the render then produces
            // that block, keeping both clocks in step.
            Engine::FrameLoop::Tick(static_cast<float>(Block) / Rate);
            Render(1);
        }
    }

    AudioHubSettings settings;
    BusChannel channel;
    AudioHub* hub = nullptr;
};

TEST_F(VoicePoolTest, AMoreImportantVoiceTakesTheSourceOfTheLeastImportant) {
    auto normal = Looping(128);
    auto important = Looping(64);
    Voice* a = AudioHub::Play(normal.get());
    Frame();
    Voice* b = AudioHub::Play(normal.get());
    Frame();
    ASSERT_NE(a->source(), nullptr);
    ASSERT_NE(b->source(), nullptr);

    Voice* tie = AudioHub::Play(normal.get());
    ASSERT_NE(tie, nullptr);
    EXPECT_EQ(tie->source(), nullptr) << "a new voice of equal priority takes nothing";
    // Stopping the tied voice leaves just `a` and `b` competing with the important one.
    tie->Stop(0.0f);
    Frame();

    Voice* c = AudioHub::Play(important.get());
    ASSERT_NE(c, nullptr);
    EXPECT_NE(c->source(), nullptr);
    // Either voice may lose its source, as both have priority 128, but exactly one does.
    const int robbed = (a->source() == nullptr ? 1 : 0) + (b->source() == nullptr ? 1 : 0);
    EXPECT_EQ(robbed, 1);
    Voice* loser = a->source() == nullptr ? a : b;
    EXPECT_EQ(loser->state(), VoiceState::Playing) << "the robbed voice plays on";
}

TEST_F(VoicePoolTest, HandsVoicesOutFirstInFirstOutAndNeverTheProbe) {
    auto sound = Looping(128);
    std::vector<Voice*> first;
    for (int i = 0; i < 4; ++i) {
        first.push_back(AudioHub::Play(sound.get()));
        ASSERT_NE(first.back(), nullptr);
        EXPECT_NE(first.back(), hub->pool().probeVoice());
    }
    EXPECT_EQ(AudioHub::Play(sound.get()), nullptr) << "every voice plays";
    // Voice 2 is stopped before voice 0, and the next two plays get them back in that order, not
    // by index.
    first[2]->Stop(0.0f);
    first[0]->Stop(0.0f);
    EXPECT_EQ(AudioHub::Play(sound.get()), first[2]);
    EXPECT_EQ(AudioHub::Play(sound.get()), first[0]);
}

TEST_F(VoicePoolTest, ReturningAPlayingVoiceReleasesItOnce) {
    auto sound = Looping(128);
    Voice* voice = AudioHub::Play(sound.get());
    int finished = 0;
    voice->Finished.Add([&](Voice&) { ++finished; });
    hub->pool().ReturnVoice(*voice);
    // The second return finds the voice already idle and changes nothing: `Finished` fires once
    // and both sources are free, not three.
    hub->pool().ReturnVoice(*voice);
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(voice->state(), VoiceState::Idle);
    EXPECT_EQ(hub->pool().freeSourceCount(), 2);
}

} // namespace Sonquil::Tests

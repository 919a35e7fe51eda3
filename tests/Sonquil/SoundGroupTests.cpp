/*
 * Plays sounds that belong to one shared group and checks what the group does to them: refusing a
 * play when it is full or started too recently, and scaling its members by a cap gain and a volume
 * gain. Refusals are seen as a null voice plus a record in the hub's history. Gains are read from
 * the rendered output after enough frames have passed.
 */
#include <memory>

#include <gtest/gtest.h>

#include "Sonquil/SoundGroup.h"
#include "Sonquil/Voice.h"
#include "Sonquil/VoicePool.h"
#include "tests/Sonquil/fakes/HubFixture.h"

namespace Sonquil::Tests {

class SoundGroupTest : public HubTest {
protected:
    std::unique_ptr<Sound> Member(const char* name, float level = 0.5f) {
        // 400 blocks last about 8.5 s, longer than the 150 frames run below, so a member does not
        // end by itself in the middle of a test.
        auto sound = MakeSound(Constant(400 * Block, level), name);
        sound->groups = {&group};
        return sound;
    }

    SoundGroup group{"Footsteps"};
};

TEST_F(SoundGroupTest, RefusesPlaysWhileFullAndRecordsEachRefusal) {
    group.maxVoices = 2;
    auto a = Member("a");
    auto b = Member("b");
    Voice* first = AudioHub::Play(a.get());
    ASSERT_NE(first, nullptr);
    ASSERT_NE(AudioHub::Play(b.get()), nullptr);
    // Only the growth of the total is compared, so whatever the two successful plays recorded does
    // not matter.
    const int recorded = hub->history().TotalAdded();
    EXPECT_EQ(AudioHub::Play(a.get()), nullptr);
    EXPECT_EQ(hub->history().TotalAdded(), recorded + 1);
    // The newest record sits at the highest index.
    const EventRecord& record = hub->history().Get(hub->history().count() - 1);
    EXPECT_NE(record.message.find("Footsteps"), std::string::npos);
    EXPECT_EQ(record.sound.get(), a.get());
    first->Stop(0.0f);
    EXPECT_NE(AudioHub::Play(a.get()), nullptr) << "a finished voice leaves the group";
}

TEST_F(SoundGroupTest, WantsStrictlyMoreThanItsIntervalSinceTheLastStart) {
    group.minInterval = 0.5f;
    auto a = Member("a");
    ASSERT_NE(AudioHub::Play(a.get()), nullptr) << "a group that never started waits for nothing";
    const int recorded = hub->history().TotalAdded();
    EXPECT_EQ(AudioHub::Play(a.get()), nullptr) << "the group started just now";
    EXPECT_EQ(hub->history().TotalAdded(), recorded + 1);
    Frame(25); // 0.53 s
    EXPECT_NE(AudioHub::Play(a.get()), nullptr);

    group.SetLastStart(10.0);
    struct Case {
        double now;
        bool passed;
    };
    // The last start is 10 and the interval 0.5: 10.4 is too early, 10.5 is exactly the interval
    // and still refused, 10.5001 passes. 10, 10.5 and 0.5 are exact in binary, so the boundary row
    // does not hang on rounding.
    for (const Case c : {Case{10.4, false}, {10.5, false}, {10.5001, true}}) {
        SCOPED_TRACE(c.now);
        EXPECT_EQ(group.IntervalPassed(c.now), c.passed);
    }
}

// Two full-level voices (a written sum of 1) under a cap of 0.8 settle at a cap gain of 0.4; a cap above
// their sum, or a single voice, leaves them at full gain.
TEST_F(SoundGroupTest, PullsTheSummedLevelOfItsVoicesDownToTheCap) {
    struct Case {
        float cap;
        int voices;
        float gain;
    };
    for (const Case c : {Case{0.8f, 2, 0.4f}, {2.0f, 2, 1.0f}, {0.8f, 1, 1.0f}}) {
        SCOPED_TRACE(testing::Message() << c.cap << " over " << c.voices);
        group.volumeCap = c.cap;
        // One group serves the three passes, so Prepare is called again after the cap changes and
        // before a voice starts.
        group.Prepare();
        auto a = Member("a");
        auto b = Member("b");
        ASSERT_NE(AudioHub::Play(a.get()), nullptr);
        if (c.voices == 2) {
            ASSERT_NE(AudioHub::Play(b.get()), nullptr);
        }
        Frame(150); // about three seconds
        EXPECT_NEAR(group.capGain().current(), c.gain, 1e-3f);
        ClearOutput();
        Frame();
        // Each voice writes 0.5, so the rows expect 0.5 * 2 * 0.4 = 0.4, then 1.0, then 0.5.
        EXPECT_NEAR(Left(10), 0.5f * static_cast<float>(c.voices) * c.gain, 2e-3f);
        // Walks a copy, because an unfaded Stop takes the voice out of the pool's active list and
        // would upset a loop over that list itself. The stops also come before a and b go out of
        // scope.
        for (const auto& voice : std::vector<Engine::Ref<Voice>>(hub->pool().activeVoices())) {
            voice->Stop(0.0f);
        }
    }
}

TEST_F(SoundGroupTest, ItsVolumeScalesEveryMember) {
    group.initialVolume = 1.5f; // clamped
    group.Prepare();
    EXPECT_EQ(group.volumeGain().current(), 1.0f);
    group.initialVolume = 0.5f;
    group.Prepare();
    auto a = Member("a");
    ASSERT_NE(AudioHub::Play(a.get()), nullptr);
    Frame(2);
    ClearOutput();
    Frame();
    // The clip's 0.5 times the group's 0.5.
    EXPECT_NEAR(Left(10), 0.25f, 1e-5f);
}

} // namespace Sonquil::Tests

/*
 * Tests a container that plays one of its items at random, with its own rules on top of those of
 * the items. ChooseNext makes the pick and PlayLeaf turns it into a voice, subject to the
 * container's voice limit, steal mode and cooldown, then applies its volume and pitch ranges. The
 * hub's registry counts the voices per container, and the limit depends on that count, so pausing,
 * resuming and delayed starts matter. The fixture supplies a list of two long sounds; tests with
 * other settings build their own container.
 */
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "Sonquil/AudioUtility.h"
#include "Sonquil/SoundListContainer.h"
#include "Sonquil/SoundPlayer.h"
#include "Sonquil/Voice.h"
#include "Sonquil/VoicePool.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Debug.h"
#include "engine/math/Random.h"
#include "tests/Sonquil/fakes/HubFixture.h"
#include "tests/Sonquil/fakes/Modulators.h"

namespace Sonquil::Tests {

using Engine::LogCapture;
using Engine::LogType;

class SoundListContainerTest : public HubTest {
protected:
    void SetUp() override {
        HubTest::SetUp();
        // Both random sources are seeded, so the picks and the counts that depend on them repeat
        // from run to run.
        AudioUtility::SetSeed(1234);
        Engine::Random::InitState(99);
        a = MakeSound(Constant(100 * Block, 0.5f), "a");
        b = MakeSound(Constant(100 * Block, 0.5f), "b");
        list.items = {a.get(), b.get()};
    }

    int ListVoices() const { return hub->registry().CountListVoices(list); }

    std::unique_ptr<Sound> a;
    std::unique_ptr<Sound> b;
    SoundListContainer list;
};

// Without the repeat rule half the picks would repeat the one before; with five draws one in 32 does.
TEST_F(SoundListContainerTest, RarelyPicksTheSameItemTwiceInARow) {
    list.OnEnable();
    // -1 means nothing was picked yet, so the first draw has no predecessor to avoid.
    EXPECT_EQ(list.lastIndex(), -1);
    int repeats = 0;
    Sound* previous = nullptr;
    for (int i = 0; i < 1000; ++i) {
        Sound* pick = list.ChooseNext();
        ASSERT_TRUE(pick == a.get() || pick == b.get());
        // The first pick is compared with null and cannot count as a repeat.
        repeats += pick == previous ? 1 : 0;
        previous = pick;
    }
    // At one in 32, a thousand picks give about 31 repeats. Without redrawing there would be about
    // 500, and with a strict ban none, so the bounds of 5 and 80 tell the three apart.
    EXPECT_LT(repeats, 80);
    EXPECT_GT(repeats, 5) << "the fifth draw stands even when it repeats";
}

TEST_F(SoundListContainerTest, PicksTheOnlyItemWithoutTouchingTheLastPick) {
    SoundListContainer single;
    single.items = {a.get()};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(single.ChooseNext(), a.get());
    }
    // With one item there is nothing to avoid, so no index is remembered and the same item may
    // follow itself.
    EXPECT_EQ(single.lastIndex(), -1);
    EXPECT_EQ(SoundListContainer().ChooseNext(), nullptr);
}

TEST_F(SoundListContainerTest, ADestroyedItemIsReportedAndNothingPlays) {
    list.items = {a.get(), b.get()};
    b.reset();
    LogCapture capture;
    int played = 0;
    for (int i = 0; i < 20; ++i) {
        // A pick of the destroyed item gives no voice and is not replaced by a second try. Every
        // one of the 20 attempts therefore ends either as a voice or as one error, which is the
        // sum checked below.
        if (Voice* voice = SoundListContainer::PlayLeaf(list, {})) {
            ++played;
            // Releases the voice right away, so that the attempts do not pile up active voices.
            voice->Stop(0.0f);
        }
    }
    EXPECT_GT(capture.Count(LogType::Error), 0u);
    EXPECT_EQ(capture.Count(LogType::Error), static_cast<std::size_t>(20 - played));
    EXPECT_GT(played, 0);
}

// Sample-exact: an explicit delay of 0.5 s on an item with its own 0.2 s starts 0.7 s later, and the
// container counts the voice only once it started.
TEST_F(SoundListContainerTest, AddsTheItemsDelayAndCountsTheVoiceFromItsStart) {
    SoundListContainer single;
    single.items = {a.get()};
    a->defaultDelay = 0.2f;
    PlayOptions options;
    options.delay = 0.5;
    ClearOutput();
    Voice* voice = SoundListContainer::PlayLeaf(single, options);
    ASSERT_NE(voice, nullptr);
    EXPECT_EQ(voice->state(), VoiceState::Waiting);
    EXPECT_EQ(hub->registry().CountListVoices(single), 0);
    Frame(36); // 0.768 s
    // 0.7 s at 48000 samples a second is sample 33600, counted from the ClearOutput above. The 36
    // frames make 36864 samples, just enough to contain the start.
    EXPECT_EQ(AudibleRange().first, 33600);
    EXPECT_EQ(voice->state(), VoiceState::Playing);
    EXPECT_EQ(hub->registry().CountListVoices(single), 1);
}

TEST_F(SoundListContainerTest, EnforcesItsOwnVoiceLimitByStealMode) {
    struct Case {
        int mode;
        bool third;
    };
    // Of these modes only 2 lets a third voice in at a limit of two; with 0, 1 and 5 the play is
    // refused. Both running voices have the same level here.
    for (const Case c : {Case{0, false}, {2, true}, {1, false}, {5, false}}) {
        SCOPED_TRACE(c.mode);
        SoundListContainer limited;
        limited.items = {a.get(), b.get()};
        limited.voiceLimit = 2;
        limited.stealMode = c.mode;
        Voice* first = SoundListContainer::PlayLeaf(limited, {});
        // Separates the two start times, so that it is clear which voice is the oldest.
        Frame();
        Voice* second = SoundListContainer::PlayLeaf(limited, {});
        ASSERT_NE(first, nullptr);
        ASSERT_NE(second, nullptr);
        Voice* third = SoundListContainer::PlayLeaf(limited, {});
        EXPECT_EQ(third != nullptr, c.third);
        if (c.third) {
            EXPECT_TRUE(first->IsFadingOut()) << "the oldest is stolen";
            EXPECT_FALSE(second->IsFadingOut());
        }
        // The voices are stopped before `limited` goes out of scope, and the next pass starts with
        // none playing.
        SoundPlayer::StopAll();
        Frame();
    }
}

// The list estimates a new voice by its first item's volume modulator where the voice would play, and
// steals its quietest voice only for a louder one.
TEST_F(SoundListContainerTest, StealsTheQuietestByModulatedLevels) {
    FallOffWithDistance(a->volumeModulator);
    FallOffWithDistance(b->volumeModulator);
    struct Case {
        float distance;
        bool stolen;
    };
    // The quietest running voice is at distance 6 with a level of 0.4. A newcomer at 6 only ties
    // with it and one at 6.5 is quieter, so both are refused; at 3 it is louder and takes the
    // place.
    for (const Case c : {Case{6.0f, false}, {6.5f, false}, {3.0f, true}}) {
        SCOPED_TRACE(c.distance);
        SoundListContainer limited;
        limited.items = {a.get(), b.get()};
        limited.voiceLimit = 2;
        limited.stealMode = static_cast<int>(StealMode::Quietest);
        PlayOptions loud;
        loud.position = {2.0f, 0.0f, 0.0f};
        PlayOptions quiet;
        quiet.position = {6.0f, 0.0f, 0.0f};
        Voice* first = SoundListContainer::PlayLeaf(limited, loud);
        Voice* second = SoundListContainer::PlayLeaf(limited, quiet);
        ASSERT_NE(first, nullptr);
        ASSERT_NE(second, nullptr);
        // Runs an update so that the distance is reflected in the voices' levels before they are
        // compared.
        Frame();
        EXPECT_NEAR(second->volume(), 0.4f, 1e-5f);
        PlayOptions next;
        next.position = {c.distance, 0.0f, 0.0f};
        Voice* third = SoundListContainer::PlayLeaf(limited, next);
        EXPECT_EQ(third != nullptr, c.stolen);
        // The quiet voice was started second, so this result also tells the mode apart from
        // stealing the oldest.
        EXPECT_EQ(second->IsFadingOut(), c.stolen) << "the quietest, not the first";
        EXPECT_FALSE(first->IsFadingOut());
        SoundPlayer::StopAll();
        Frame();
    }
}

// A paused voice stops counting; once resumed it counts again, so the limit holds after a pause.
TEST_F(SoundListContainerTest, APausedVoiceLeavesTheLimitAndComesBackOnResume) {
    list.voiceLimit = 2;
    Voice* first = SoundListContainer::PlayLeaf(list, {});
    Voice* second = SoundListContainer::PlayLeaf(list, {});
    ASSERT_NE(second, nullptr);
    // Both places are taken, and with the list's default steal mode the play is refused.
    EXPECT_EQ(SoundListContainer::PlayLeaf(list, {}), nullptr);
    first->Pause(true);
    EXPECT_EQ(ListVoices(), 1);
    Voice* third = SoundListContainer::PlayLeaf(list, {});
    ASSERT_NE(third, nullptr);
    // Frees the place taken during the pause, so the count is 1 before the resume and 2 after it.
    // The last play then meets a full list again.
    third->Stop(0.0f);
    ASSERT_TRUE(first->Resume());
    EXPECT_EQ(ListVoices(), 2);
    EXPECT_EQ(SoundListContainer::PlayLeaf(list, {}), nullptr);
}

TEST_F(SoundListContainerTest, WaitsOutItsCooldownAcrossItems) {
    list.cooldown = 0.2f;
    ASSERT_NE(SoundListContainer::PlayLeaf(list, {}), nullptr);
    Frame(4); // 85 ms
    // The refused play must not restart the cooldown: counted from here, only 128 ms would have
    // passed at the next attempt and it would be refused too.
    EXPECT_EQ(SoundListContainer::PlayLeaf(list, {}), nullptr);
    Frame(6); // 213 ms
    EXPECT_NE(SoundListContainer::PlayLeaf(list, {}), nullptr);
}

// A fixed volume is a plain gain on the written level; a pitch range gives a fixed override, a range of
// exactly 1 none.
TEST_F(SoundListContainerTest, RandomisesVolumeAndPitchWithinItsBounds) {
    SoundListContainer single;
    single.items = {a.get()};
    // Equal bounds leave nothing to chance, so the output can be checked exactly: the clip's 0.5
    // times 0.5 is 0.25.
    single.minVolume = single.maxVolume = 0.5f;
    Voice* plain = SoundListContainer::PlayLeaf(single, {});
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->GetOverride(VoiceParameter::Pitch), UnsetOverride);
    Frame(2);
    ClearOutput();
    Frame();
    EXPECT_NEAR(Left(10), 0.25f, 1e-5f);
    plain->Stop(0.0f);

    single.minPitch = 0.8f;
    single.maxPitch = 1.2f;
    for (int i = 0; i < 10; ++i) {
        Voice* voice = SoundListContainer::PlayLeaf(single, {});
        ASSERT_NE(voice, nullptr);
        const float pitch = voice->GetOverride(VoiceParameter::Pitch);
        EXPECT_GE(pitch, 0.8f);
        EXPECT_LE(pitch, 1.2f);
        ASSERT_NE(voice->source(), nullptr);
        // No Frame has run since the play, so the pitch is on the source from the start and not
        // from the first update.
        EXPECT_FLOAT_EQ(voice->source()->pitch(), pitch);
        voice->Stop(0.0f);
    }
}

TEST_F(SoundListContainerTest, ValidationRoundsAndOrdersItsBounds) {
    struct Case {
        float minVolume, maxVolume, minPitch, maxPitch;
        float wantMinVolume, wantMaxVolume, wantMinPitch, wantMaxPitch;
    };
    // Values are rounded to two decimals and clamped, volume to 0..1 and pitch to 0.1..3; a
    // minimum above its maximum then comes down to it. In the first row 0.456 becomes 0.46 and
    // pulls 0.7 down with it. In the second 0.125 becomes 0.12, a half rounded to the even digit.
    // In the third the pitch maximum rises to 0.1 and the minimum of 1.5 drops to it.
    for (const Case c : {Case{0.7f, 0.456f, 1.f, 1.f, 0.46f, 0.46f, 1.f, 1.f},
                         {0.125f, 1.5f, 5.f, 5.f, 0.12f, 1.f, 3.f, 3.f},
                         {-1.f, 0.3f, 1.5f, 0.05f, 0.f, 0.3f, 0.1f, 0.1f}}) {
        SCOPED_TRACE(c.minVolume);
        SoundListContainer edited;
        edited.minVolume = c.minVolume;
        edited.maxVolume = c.maxVolume;
        edited.minPitch = c.minPitch;
        edited.maxPitch = c.maxPitch;
        edited.Validate();
        EXPECT_FLOAT_EQ(edited.minVolume, c.wantMinVolume);
        EXPECT_FLOAT_EQ(edited.maxVolume, c.wantMaxVolume);
        EXPECT_FLOAT_EQ(edited.minPitch, c.wantMinPitch);
        EXPECT_FLOAT_EQ(edited.maxPitch, c.wantMaxPitch);
    }
}

TEST_F(SoundListContainerTest, ListsItsLiveItemsOnceEach) {
    list.items = {a.get(), b.get(), a.get(), nullptr};
    // The repeated item and the null entry are left out, and the order of first appearance is
    // kept.
    EXPECT_EQ(list.GetLeafSounds(), (std::vector<Sound*>{a.get(), b.get()}));
    EXPECT_TRUE(list.Contains(b.get()));
    // Contains asks about what the list refers to, so the list itself does not count.
    EXPECT_FALSE(list.Contains(&list));
}

} // namespace Sonquil::Tests

/*
 * Covers the static entry points for firing a sound without an emitter. PlayAt wraps the asset in
 * an instance and returns that; Play looks at the kind of object and returns the voice directly;
 * StopAll clears the pool. The first two take a flag that suppresses the play, in which case they
 * return null.
 */
#include <memory>

#include <gtest/gtest.h>

#include "Sonquil/ScatterContainer.h"
#include "Sonquil/SoundListContainer.h"
#include "Sonquil/SoundPlayer.h"
#include "Sonquil/SwitchContainer.h"
#include "Sonquil/Voice.h"
#include "Sonquil/VoicePool.h"
#include "engine/core/Debug.h"
#include "tests/Sonquil/fakes/HubFixture.h"

namespace Sonquil::Tests {

using Engine::LogCapture;
using Engine::LogType;

using SoundPlayerTest = HubTest;

TEST_F(SoundPlayerTest, PlayAtStartsAnInstanceUnlessSuppressed) {
    auto sound = MakeSound(Constant(10 * Block, 0.5f));
    // The last argument suppresses the play, so not even an instance is made.
    EXPECT_EQ(SoundPlayer::PlayAt(sound.get(), {}, nullptr, nullptr, -1.0f, {}, true), nullptr);
    EXPECT_TRUE(hub->pool().activeVoices().empty());
    const auto instance = SoundPlayer::PlayAt(sound.get(), {1.0f, 2.0f, 3.0f});
    ASSERT_NE(instance, nullptr);
    ASSERT_EQ(instance->voices().size(), 1u);
    EXPECT_EQ(instance->voices()[0]->transform().position(), Engine::Vector3(1.0f, 2.0f, 3.0f));
}

// An instance comes back also when the hub refuses, so the caller can still hold and stop it.
TEST_F(SoundPlayerTest, PlayAtReturnsTheInstanceOfARefusedPlay) {
    auto sound = MakeSound(Constant(10 * Block, 0.5f));
    sound->cooldown = 10.0f;
    // This play starts the sound's cooldown of 10 s, which makes the hub refuse the one inside
    // PlayAt. The instance is valid all the same; it just has no voice.
    ASSERT_NE(AudioHub::Play(sound.get()), nullptr);
    const auto instance = SoundPlayer::PlayAt(sound.get(), {});
    ASSERT_NE(instance, nullptr);
    EXPECT_TRUE(instance->IsValid());
    EXPECT_FALSE(instance->IsPlaying());
}

TEST_F(SoundPlayerTest, PlayDispatchesOnTheKindOfAsset) {
    auto leaf = MakeSound(Constant(10 * Block, 0.5f), "leaf");
    SoundListContainer list;
    list.items = {leaf.get()};
    ScatterContainer scatter;
    scatter.items = {leaf.get()};
    SwitchContainer choice;
    struct Case {
        const char* what;
        Engine::Object* asset;
        bool voice;
        std::size_t warnings;
    };
    // A scatter container still plays one of its items here but warns about it, while a switch or
    // a missing asset gives a warning and no voice.
    for (const Case c : {Case{"leaf", leaf.get(), true, 0},
                         {"list", &list, true, 0},
                         {"scatter", &scatter, true, 1},
                         {"switch", &choice, false, 1},
                         {"none", nullptr, false, 1}}) {
        SCOPED_TRACE(c.what);
        LogCapture capture;
        Voice* voice = SoundPlayer::Play(c.asset, {});
        EXPECT_EQ(voice != nullptr, c.voice);
        // Counted before the suppressed call below, so the number belongs to the first Play alone.
        EXPECT_EQ(capture.Count(LogType::Warning), c.warnings);
        if (voice != nullptr) {
            EXPECT_EQ(voice->sound(), leaf.get());
        }
        EXPECT_EQ(SoundPlayer::Play(c.asset, {}, true), nullptr) << "suppressed";
        // Empties the pool, so that voices of one row do not carry over into the next.
        SoundPlayer::StopAll();
    }
}

TEST_F(SoundPlayerTest, StopAllReleasesEveryVoiceAtOnce) {
    auto sound = MakeSound(Constant(100 * Block, 0.5f));
    // A fade of one second would still be heard in the two frames rendered below if StopAll
    // honoured it.
    sound->fadeOut = 1.0f;
    PlayOptions delayed;
    // This voice is still waiting for its start when StopAll runs; it occupies the pool as well
    // and has to be released with the others.
    delayed.delay = 1.0;
    ASSERT_NE(AudioHub::Play(sound.get()), nullptr);
    ASSERT_NE(AudioHub::Play(sound.get()), nullptr);
    ASSERT_NE(AudioHub::Play(sound.get(), delayed), nullptr);
    SoundPlayer::StopAll();
    EXPECT_TRUE(hub->pool().activeVoices().empty());
    ClearOutput();
    Frame(2);
    // -1 is the start of the range when nothing audible was written.
    EXPECT_EQ(AudibleRange().first, -1) << "no fade-out: silent at once";
}

} // namespace Sonquil::Tests

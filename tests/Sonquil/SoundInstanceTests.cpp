/*
 * Drives SoundInstance, the handle through which a caller plays one asset repeatedly and steers
 * the voices that result. Play adds voices to its list, and stops, overrides, gains and pauses are
 * passed on to the voices listed at that moment; overrides and gains are also kept for later
 * plays. A finished voice leaves the list, since the pool may give it to another sound. Effects
 * are checked on the voice, on its audio source, or in the output after ClearOutput and one more
 * Frame.
 */
#include <memory>

#include <gtest/gtest.h>

#include "Sonquil/MixValue.h"
#include "Sonquil/SoundInstance.h"
#include "Sonquil/SoundListContainer.h"
#include "Sonquil/SwitchContainer.h"
#include "Sonquil/Voice.h"
#include "Sonquil/VoicePool.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Debug.h"
#include "engine/scene/GameObject.h"
#include "tests/Sonquil/fakes/HubFixture.h"

namespace Sonquil::Tests {

using Engine::LogCapture;
using Engine::LogType;

using SoundInstanceTest = HubTest;

TEST_F(SoundInstanceTest, RepeatedPlaysAddVoicesAndStopFadesThemAll) {
    auto sound = MakeSound(Constant(100 * Block, 0.5f));
    SoundInstance instance(sound.get(), nullptr);
    instance.Play({});
    Frame();
    instance.Play({});
    ASSERT_EQ(instance.voices().size(), 2u);
    EXPECT_TRUE(instance.IsActive());

    // The fade lasts four frames and six are run, so the voices have finished and left both the
    // instance and the pool by the checks below.
    instance.Stop(4 * BlockSeconds);
    EXPECT_TRUE(instance.IsPlaying()) << "fading voices still play";
    EXPECT_FALSE(instance.IsActive()) << "but every one is on its way out";
    Frame(6);
    EXPECT_TRUE(instance.voices().empty());
    EXPECT_FALSE(instance.IsPlaying());
    EXPECT_TRUE(hub->pool().activeVoices().empty());
}

TEST_F(SoundInstanceTest, StopWithoutFadeReleasesEveryVoiceDuringTheWalk) {
    auto sound = MakeSound(Constant(100 * Block, 0.5f));
    SoundInstance instance(sound.get(), nullptr);
    for (int i = 0; i < 3; ++i) {
        instance.Play({});
    }
    ASSERT_EQ(instance.voices().size(), 3u);
    // Each voice is released at once and drops out of voices() while Stop is still going through
    // them. With three voices, a walk that skipped the neighbour of a removed entry would leave
    // one behind.
    instance.Stop(0.0f);
    EXPECT_TRUE(instance.voices().empty());
    EXPECT_TRUE(hub->pool().activeVoices().empty());
}

// The override reaches the source at the voice's next update; a later voice takes it at its start.
TEST_F(SoundInstanceTest, OverridesReachLiveAndLaterVoicesUntilCleared) {
    auto sound = MakeSound(Constant(100 * Block, 0.5f));
    sound->pitch = 0.9f;
    SoundInstance instance(sound.get(), nullptr);
    instance.Play({});
    instance.SetOverride(VoiceParameter::Pitch, 1.5f);
    Frame();
    Voice* first = instance.voices().at(0).get();
    ASSERT_NE(first->source(), nullptr);
    EXPECT_FLOAT_EQ(first->source()->pitch(), 1.5f);
    instance.Play({});
    Voice* second = instance.voices().at(1).get();
    EXPECT_FLOAT_EQ(second->source()->pitch(), 1.5f);
    // Clearing returns both voices to the sound's own pitch of 0.9, including the second, which
    // started with the override already in place.
    instance.SetOverride(VoiceParameter::Pitch, UnsetOverride);
    Frame();
    EXPECT_FLOAT_EQ(first->source()->pitch(), 0.9f);
    EXPECT_FLOAT_EQ(second->source()->pitch(), 0.9f);
}

// A set volume replaces every gain but the bus; the other parameters are clamped into their ranges.
TEST_F(SoundInstanceTest, ClampsOverridesAndScalesAVolumeOverrideByTheBusOnly) {
    auto sound = MakeSound(Constant(100 * Block, 0.5f), "Cue", 2);
    // The sound's own volume of 0.1 must not show up in the result: the override of 0.5 takes its
    // place.
    sound->volume->SetCurrent(0.1f);
    AudioHub::SetBusVolume(AudioBus::Bus2, 0.8f);
    SoundInstance instance(sound.get(), nullptr);
    instance.SetOverride(VoiceParameter::Volume, 0.5f);
    instance.Play({});
    Frame(2);
    ClearOutput();
    Frame();
    // The source volume is the override times the bus, 0.5 * 0.8 = 0.4, and the clip's level of
    // 0.5 brings the output to 0.2.
    EXPECT_NEAR(Left(10), 0.5f * 0.4f, 1e-5f) << "what is written follows the override";

    instance.SetOverride(VoiceParameter::Pitch, 0.05f);
    instance.SetOverride(VoiceParameter::Pan, 3.0f);
    instance.SetOverride(VoiceParameter::Spread, 400.0f);
    instance.SetOverride(VoiceParameter::SpatialBlend, -5.0f); // below -2: unset
    Frame();
    const Engine::AudioSource* source = instance.voices().at(0)->source();
    ASSERT_NE(source, nullptr);
    EXPECT_FLOAT_EQ(source->volume(), 0.4f);
    // The three values below show the limits: a pitch of 0.05 is raised to 0.1, a pan of 3 lowered
    // to 1 and a spread of 400 lowered to 360.
    EXPECT_FLOAT_EQ(source->pitch(), 0.1f);
    EXPECT_FLOAT_EQ(source->panStereo(), 1.0f);
    EXPECT_FLOAT_EQ(source->spread(), 360.0f);
    EXPECT_FLOAT_EQ(source->spatialBlend(), 0.0f);
}

TEST_F(SoundInstanceTest, GainsReachLiveVoicesAndLaterPlays) {
    auto sound = MakeSound(Constant(100 * Block, 0.5f));
    SoundInstance instance(sound.get(), nullptr);
    instance.Play({});
    instance.AddGain(MixValue(0.5f));
    Frame(2);
    // Clearing makes Left(10) read from the next frame alone, without the frames in which the gain
    // was taken up.
    ClearOutput();
    Frame();
    EXPECT_NEAR(Left(10), 0.25f, 1e-5f);
    instance.Stop(0.0f);
    instance.Play({});
    Frame(2);
    ClearOutput();
    Frame();
    EXPECT_NEAR(Left(10), 0.25f, 1e-5f) << "a later play gets the gain too";
    // This MixValue is built anew, so a gain is found for removal by its value and not by the
    // identity of the object added earlier.
    instance.RemoveGain(MixValue(0.5f));
    Frame();
    ClearOutput();
    Frame();
    EXPECT_NEAR(Left(10), 0.5f, 1e-5f);
}

// Sample-exact: a resumed voice goes on at the sample it paused on.
TEST_F(SoundInstanceTest, PauseAndResumeGoOnFromThePausePosition) {
    // The ramp's level equals its time in seconds, so an output sample can be compared directly
    // with playTime(), which is about 0.21 after the ten frames below.
    auto sound = MakeSound(Ramp(200 * Block));
    SoundInstance instance(sound.get(), nullptr);
    instance.Play({});
    Frame(10);
    instance.Pause();
    // A paused voice stays in the instance's list; that is how Resume can reach it later.
    Voice* voice = instance.voices().at(0).get();
    EXPECT_EQ(voice->state(), VoiceState::Waiting);
    EXPECT_EQ(voice->source(), nullptr) << "a paused voice gives its source back";
    const float paused = voice->playTime();
    // Time passes while paused. Had the position run on during these five frames, the resumed
    // sample would be about 0.1 too high, far beyond the tolerance of one sample.
    Frame(5);
    ClearOutput();
    instance.Resume();
    Frame();
    EXPECT_EQ(voice->state(), VoiceState::Playing);
    EXPECT_NEAR(Left(0), paused, 1.0f / Rate);
}

TEST_F(SoundInstanceTest, RefusesAssetsItCannotPlayAtConstruction) {
    SwitchContainer choice;
    struct Case {
        const char* what;
        SoundAssetBase* asset;
    };
    for (const Case c : {Case{"missing", nullptr}, {"switch", &choice}}) {
        SCOPED_TRACE(c.what);
        LogCapture capture;
        SoundInstance instance(c.asset, nullptr);
        // The complaint comes once, from the constructor. Afterwards the instance is invalid but
        // can still be called: Play simply starts nothing.
        EXPECT_EQ(capture.Count(LogType::Error), 1u);
        EXPECT_FALSE(instance.IsValid());
        instance.Play({});
        EXPECT_FALSE(instance.IsPlaying());
        EXPECT_TRUE(hub->pool().activeVoices().empty());
    }
}

TEST_F(SoundInstanceTest, PlaysAListAsOneOfItsItems) {
    auto a = MakeSound(Constant(10 * Block, 0.5f), "a");
    SoundListContainer list;
    list.items = {a.get()};
    SoundInstance instance(&list, nullptr);
    instance.Play({});
    ASSERT_EQ(instance.voices().size(), 1u);
    // The voice carries the chosen leaf, not the list the instance was made with.
    EXPECT_EQ(instance.voices()[0]->sound(), a.get());
}

TEST_F(SoundInstanceTest, AnswersParametersThroughItsCallbackOnly) {
    auto sound = MakeSound(Constant(Block, 0.5f));
    // Starts away from zero to show that a failed query without a callback resets the output to 0.
    float value = 7.0f;
    SoundInstance plain(sound.get(), nullptr);
    EXPECT_FALSE(plain.TryGetParameter(3, value));
    EXPECT_EQ(value, 0.0f);
    SoundInstance answering(sound.get(), nullptr, [](int id, float& out) {
        out = static_cast<float>(id) * 2.0f;
        return id == 3;
    });
    EXPECT_TRUE(answering.TryGetParameter(3, value));
    EXPECT_EQ(value, 6.0f);
    // The callback writes a value for 4 as well, but its return of false decides the answer.
    EXPECT_FALSE(answering.TryGetParameter(4, value));
}

// A fired cue whose instance nobody keeps plays to its end; its finished handler finds the instance gone.
TEST_F(SoundInstanceTest, ADroppedInstanceLeavesItsVoicesPlayingToTheirEnd) {
    auto sound = MakeSound(Constant(3 * Block, 0.5f));
    auto instance = std::make_unique<SoundInstance>(sound.get(), nullptr);
    instance->Play({});
    // The instance goes while its voice is playing, so the voice has to end without it.
    instance.reset();
    ClearOutput();
    Frame(5);
    // The range ends one past the last audible sample. Five frames are rendered for a three-block
    // clip, so a voice cut short would give a smaller number.
    EXPECT_EQ(AudibleRange().second, 3 * Block);
    EXPECT_TRUE(hub->pool().activeVoices().empty());
}

// A voice the instance no longer lists is not touched by it, even once the pool hands it to another sound.
TEST_F(SoundInstanceTest, ForgetsAFinishedVoiceBeforeThePoolReusesIt) {
    auto shortSound = MakeSound(Constant(Block, 0.5f), "short");
    auto other = MakeSound(Constant(100 * Block, 0.5f), "other");
    SoundInstance instance(shortSound.get(), nullptr);
    instance.Play({});
    // The clip is one block long, so three frames are enough for the voice to finish and be given
    // back.
    Frame(3);
    EXPECT_TRUE(instance.voices().empty());
    Voice* reused = AudioHub::Play(other.get());
    ASSERT_NE(reused, nullptr);
    // The instance lists no voices now, so neither this stop nor the override below may reach the
    // other sound. A stale entry would silence it or change its pitch.
    instance.Stop(0.0f);
    instance.SetOverride(VoiceParameter::Pitch, 2.0f);
    EXPECT_EQ(reused->state(), VoiceState::Playing);
    EXPECT_EQ(reused->GetOverride(VoiceParameter::Pitch), UnsetOverride);
}

} // namespace Sonquil::Tests

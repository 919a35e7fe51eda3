/*
 * Checks what a playing source puts into the output: when it starts and ends, how fast it runs,
 * how loud each side is, and what its state reports. Tests render with the offline driver and
 * compare output frames with numbers worked out from the clip, the settings and the listener.
 * Control calls show in getters such as `isPlaying` and `time` at once, but become sound when the
 * next block is mixed. Several loops over cases therefore stop the old source and render a block
 * before the output is cleared for the next measurement.
 */
#include <algorithm>
#include <cmath>

#include <gtest/gtest.h>

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Debug.h"
#include "engine/math/Quaternion.h"
#include "engine/scene/CloneMap.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/Transform.h"
#include "tests/engine/audio/AudioFixture.h"

namespace Engine::Tests {

namespace {
constexpr float Pi = 3.14159265f;
}

using AudioSourceTest = AudioTest;

TEST_F(AudioSourceTest, ScheduledStartLandsOnTheExactSample) {
    // Inside a block, on a block boundary, on the last frame of a block, and on the very first frame.
    for (const int start : {1500, 2048, 3071, 0}) {
        SCOPED_TRACE(start);
        AudioSettings::offlineDevice()->ClearOutput();
        // The clock frame that output frame 0 now stands for. Rounding is needed because the time
        // in seconds is a double, and a product just under a whole number would be cut to one
        // frame too few.
        const int base = static_cast<int>(std::llround(AudioSettings::dspTime() * Rate));
        AudioSource& source = MakeSource(Constant(4800, 0.5f));
        source.PlayScheduled(static_cast<double>(base + start) / Rate);
        EXPECT_TRUE(source.isPlaying()) << "waiting counts as playing";
        Render(4);
        EXPECT_EQ(AudibleRange().first, start);
        EXPECT_FLOAT_EQ(Left(start), 0.5f);
        EXPECT_FLOAT_EQ(Right(start), 0.5f);
        // The clip is 4800 frames and four blocks are 4096, so the sound may still be running. The
        // extra block lets the mixer take the stop before the next case clears the output and
        // measures.
        source.Stop();
        Render(1);
    }
}

TEST_F(AudioSourceTest, ScheduledTimeInThePastStartsAtOnce) {
    Render(2);
    AudioSettings::offlineDevice()->ClearOutput();
    AudioSource& source = MakeSource(Constant(4800, 0.25f));
    // Two blocks have moved the clock to about 0.043 s, so 0.001 s is already over and the sound
    // starts with the next mixed frame.
    source.PlayScheduled(0.001);
    Render(1);
    EXPECT_EQ(AudibleRange().first, 0);
}

TEST_F(AudioSourceTest, ScheduledStartCanBeMovedWhileWaiting) {
    AudioSource& source = MakeSource(Constant(4800, 0.5f));
    source.PlayScheduled(5000.0 / Rate);
    Render(1);
    // Moves the start to frame 1024 + 1234 = 2258. The first plan, frame 5000, lies beyond the
    // four blocks rendered in all, so a sound found here can come from the move alone.
    source.SetScheduledStartTime(1234.0 / Rate + static_cast<double>(Block) / Rate);
    Render(3);
    EXPECT_EQ(AudibleRange().first, Block + 1234);
}

TEST_F(AudioSourceTest, ScheduledEndSilencesOnTheExactSampleAndEndsPlaying) {
    AudioSource& source = MakeSource(Constant(48000, 0.5f));
    source.SetLoop(true);
    source.PlayScheduled(100.0 / Rate);
    source.SetScheduledEndTime(2500.0 / Rate);
    Render(4);
    // The range's end is the first silent frame: 2499 is still heard and 2500 is not. The source
    // loops, so it is the scheduled end that finishes it.
    EXPECT_EQ(AudibleRange(), std::make_pair(100, 2500));
    EXPECT_FALSE(source.isPlaying());
    EXPECT_FLOAT_EQ(source.time(), 0.0f);
}

TEST_F(AudioSourceTest, PitchScalesTheDuration) {
    struct Case {
        float pitch;
        int frames;
    };
    // The length is 4800 divided by the pitch. The longest case, 9600 frames at half pitch, fits
    // into the twelve rendered blocks of 12288 frames, so the source has ended in each case.
    for (const Case c : {Case{1.0f, 4800}, {2.0f, 2400}, {0.5f, 9600}, {3.0f, 1600}}) {
        SCOPED_TRACE(c.pitch);
        AudioSettings::offlineDevice()->ClearOutput();
        const int base = static_cast<int>(std::llround(AudioSettings::dspTime() * Rate));
        AudioSource& source = MakeSource(Constant(4800, 0.5f));
        source.SetPitch(c.pitch);
        source.PlayScheduled(static_cast<double>(base) / Rate);
        Render(12);
        const auto [first, last] = AudibleRange();
        EXPECT_EQ(first, 0);
        EXPECT_EQ(last - first, c.frames);
        EXPECT_FALSE(source.isPlaying());
    }
}

TEST_F(AudioSourceTest, ClipAtAnotherRateIsResampledToTheOutput) {
    // One second at 24 kHz lasts one second at 48 kHz.
    auto clip = AudioClip::Create("slow", 24000, 1, 24000);
    std::vector<float> data(24000, 0.5f);
    clip->SetData(data, 0);
    AudioSource& source = MakeSource(clip);
    source.PlayScheduled(0.0);
    Render(48);
    const auto [first, last] = AudibleRange();
    // The source steps half a clip frame per output frame, turning 24000 clip frames into 48000;
    // the 48 blocks rendered hold 49152.
    EXPECT_EQ(last - first, 48000);
}

TEST_F(AudioSourceTest, LoopWrapsWithoutAClick) {
    // Exactly one period of a 100 Hz sine: the seam is smooth only if the wrap blends the last frame
    // into the first and keeps the fractional position.
    const int period = Rate / 100;
    AudioSource& source = MakeSource(MakeClip(
        period, [&](int f, int) { return std::sin(2.0f * Pi * static_cast<float>(f) / static_cast<float>(period)); }));
    source.SetLoop(true);
    // One lap takes 480 / 1.37, about 350.4 output frames, so laps cross the seam at different
    // fractional positions. Twenty blocks give more than fifty crossings.
    source.SetPitch(1.37f);
    source.Play();
    Render(20);
    EXPECT_TRUE(source.isPlaying());
    // Comes to about 0.0179 per frame. A click at the seam would show as a larger step between
    // neighbours, and a silent or much slower sine as a smaller one.
    const float slope = 2.0f * Pi / static_cast<float>(period) * 1.37f; // steepest step of the sine
    float worst = 0.0f;
    for (int f = 1; f < Frames(); ++f) {
        worst = std::max(worst, std::abs(Left(f) - Left(f - 1)));
    }
    EXPECT_LE(worst, slope * 1.01f);
    EXPECT_GT(worst, slope * 0.9f) << "the sine should actually play";
}

TEST_F(AudioSourceTest, StopPauseDisableAndEndTurnIsPlayingOff) {
    AudioSource& source = MakeSource(Constant(48000, 0.5f));
    // Otherwise enabling the source again further down could start it without a Play.
    source.SetPlayOnAwake(false);
    source.Play();
    EXPECT_TRUE(source.isPlaying()) << "at once, before the mixer has seen it";
    Render(2);
    source.Pause();
    EXPECT_FALSE(source.isPlaying());
    const float pausedAt = source.time();
    Render(2);
    EXPECT_FLOAT_EQ(source.time(), pausedAt);
    source.UnPause();
    EXPECT_TRUE(source.isPlaying());
    Render(1);
    EXPECT_GT(source.time(), pausedAt);
    source.Stop();
    EXPECT_FALSE(source.isPlaying());
    EXPECT_FLOAT_EQ(source.time(), 0.0f);

    source.Play();
    source.SetEnabled(false);
    EXPECT_FALSE(source.isPlaying());
    LogCapture log;
    // Play on a disabled source does nothing but warn, so `isPlaying` stays false.
    source.Play();
    EXPECT_FALSE(source.isPlaying());
    EXPECT_EQ(log.Count(LogType::Warning), 1u);
    source.SetEnabled(true);

    // Starts at frame 47520, which leaves 480 frames of the clip, less than one block; the two
    // blocks rendered are enough to reach the end.
    source.SetTime(0.99f);
    source.Play();
    Render(2);
    EXPECT_FALSE(source.isPlaying()) << "natural end";
}

TEST_F(AudioSourceTest, TimeSeeksAndBeforePlayIsTheStartOffset) {
    // The clip's value is its own position in seconds, so an output sample tells which clip frame
    // was played: 0.5 means frame 24000.
    AudioSource& source = MakeSource(MakeClip(48000, [](int f, int) { return static_cast<float>(f) / 48000.0f; }));
    source.SetTimeSamples(24000);
    EXPECT_EQ(source.timeSamples(), 24000);
    source.PlayScheduled(0.0);
    Render(1);
    EXPECT_NEAR(Left(0), 0.5f, 1e-6f);
    EXPECT_EQ(source.timeSamples(), 24000 + Block);

    source.SetTime(0.25f);
    EXPECT_FLOAT_EQ(source.time(), 0.25f) << "a seek reads back before the mixer took it";
    Render(1);
    // The first frame mixed after the seek already has the new position's value, so the jump is
    // made at the start of the block and without a blend.
    EXPECT_NEAR(Left(Block), 0.25f, 1e-6f);

    source.SetTime(5.0f); // clamped to the clip
    // Seeking past the end stops just short of 1 s, which keeps the position inside the clip; a
    // negative time becomes 0.
    EXPECT_LT(source.time(), 1.0f);
    EXPECT_GT(source.time(), 0.99f);
    source.SetTime(-1.0f);
    EXPECT_FLOAT_EQ(source.time(), 0.0f);
}

TEST_F(AudioSourceTest, PanFollowsTheBalanceLaw) {
    for (const float pan : {-1.0f, -0.5f, 0.0f, 0.25f, 1.0f}) {
        SCOPED_TRACE(pan);
        AudioSettings::offlineDevice()->ClearOutput();
        AudioSource& source = MakeSource(Constant(48000, 0.5f));
        source.SetPanStereo(pan);
        source.SetVolume(0.8f);
        source.Play();
        Render(1);
        const int f = Block / 2;
        // Panning turns down the far side and leaves the near one at full level. Pan 0.25 gives
        // 0.4 * 0.75 = 0.3 on the left and 0.4 on the right, and the centre keeps both at 0.4.
        EXPECT_NEAR(Left(f), 0.5f * 0.8f * std::min(1.0f, 1.0f - pan), 1e-6f);
        EXPECT_NEAR(Right(f), 0.5f * 0.8f * std::min(1.0f, 1.0f + pan), 1e-6f);
        source.Stop();
        Render(1);
    }
}

TEST_F(AudioSourceTest, ThreeDimensionalGainFollowsDistanceDirectionSpreadAndBlend) {
    GameObject* ears = GameObject::Create("Listener");
    ears->AddComponent<AudioListener>();
    ears->transform().SetPosition({10.0f, 0.0f, 0.0f});
    ears->transform().SetRotation(Quaternion::Euler(Vector3{0.0f, 90.0f, 0.0f})); // facing +x: +z is on the left

    struct Case {
        const char* name;
        Vector3 offset; // from the listener, world
        AudioRolloffMode mode;
        float spread;
        float blend;
        float left;
        float right;
    };
    // With minimum 1 and maximum 50, logarithmic gain is 1 / distance, held at 1/50 past the
    // maximum. Linear at 25.5 is (50 - 25.5) / (50 - 1) = 0.5, and the custom curve is read at 25
    // / 50. Half blend averages the flat sound at 1 on both sides with the spatial 0.5 and 0,
    // giving 0.75 and 0.5.
    const Case cases[] = {
        {"ahead at min distance", {1, 0, 0}, AudioRolloffMode::Logarithmic, 0, 1, 1.0f, 1.0f},
        {"inside min distance", {0.5f, 0, 0}, AudioRolloffMode::Logarithmic, 0, 1, 1.0f, 1.0f},
        {"ahead at 4", {4, 0, 0}, AudioRolloffMode::Logarithmic, 0, 1, 0.25f, 0.25f},
        {"beyond max", {100, 0, 0}, AudioRolloffMode::Logarithmic, 0, 1, 1.0f / 50, 1.0f / 50},
        {"left at 2", {0, 0, 2}, AudioRolloffMode::Logarithmic, 0, 1, 0.5f, 0.0f},
        {"right at 2", {0, 0, -2}, AudioRolloffMode::Logarithmic, 0, 1, 0.0f, 0.5f},
        {"linear halfway", {0, 0, -25.5f}, AudioRolloffMode::Linear, 0, 1, 0.0f, 0.5f},
        {"linear past max", {60, 0, 0}, AudioRolloffMode::Linear, 0, 1, 0.0f, 0.0f},
        {"custom curve at half the range", {25, 0, 0}, AudioRolloffMode::Custom, 0, 1, 0.5f, 0.5f},
        {"spread 180 centres", {0, 0, 2}, AudioRolloffMode::Logarithmic, 180, 1, 0.5f, 0.5f},
        {"spread 360 flips", {0, 0, 2}, AudioRolloffMode::Logarithmic, 360, 1, 0.0f, 0.5f},
        {"half blend", {0, 0, 2}, AudioRolloffMode::Logarithmic, 0, 0.5f, 0.5f + 0.25f, 0.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AudioSettings::offlineDevice()->ClearOutput();
        AudioSource& source = MakeSource(Constant(48000, 1.0f));
        source.SetSpatialBlend(c.blend);
        source.SetRolloffMode(c.mode);
        source.SetMinDistance(1.0f);
        source.SetMaxDistance(c.mode == AudioRolloffMode::Linear ? 50.0f : 50.0f);
        source.SetSpread(c.spread);
        // Reads the settings back, changes one field and writes the whole set again. Starting from
        // a fresh struct instead would undo the setters called above.
        AudioSourceSettings settings = source.GetSettings();
        settings.customRolloffCurve = AnimationCurve::Linear(0.0f, 1.0f, 1.0f, 0.0f);
        source.SetSettings(settings);
        source.SetDopplerLevel(0.0f);
        // Offsets are relative to the listener, so its position is added to get the place in the
        // world.
        source.transform().SetPosition(Vector3{10.0f, 0.0f, 0.0f} + c.offset);
        source.Play();
        Render(1);
        EXPECT_NEAR(Left(Block / 2), c.left, 1e-4f);
        EXPECT_NEAR(Right(Block / 2), c.right, 1e-4f);
        source.Stop();
        Render(1);
    }
}

TEST_F(AudioSourceTest, DopplerShiftsPitchByTheFrameSpeedTowardsTheListener) {
    GameObject::Create("Listener")->AddComponent<AudioListener>();
    struct Case {
        const char* name;
        float level;
        float speed; // towards the listener, m/s
        float shift;
    };
    const Case cases[] = {
        {"off by default", 0.0f, 34.3f, 1.0f},
        {"approaching", 1.0f, 34.3f, 343.0f / (343.0f - 34.3f)},
        {"receding", 1.0f, -34.3f, 343.0f / (343.0f + 34.3f)},
        {"half level", 0.5f, 34.3f, 1.0f + 0.5f * (343.0f / (343.0f - 34.3f) - 1.0f)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AudioSource& source = MakeSource(Constant(96000, 0.5f));
        source.SetSpatialBlend(1.0f);
        source.SetDopplerLevel(c.level);
        source.transform().SetPosition({0.0f, 0.0f, 20.0f});
        source.Play();
        // Settles the source at its starting place, so the next tick measures just the move made
        // between them: 3.43 m in 0.1 s is 34.3 m/s.
        FrameLoop::Tick(0.1f);
        source.transform().SetPosition({0.0f, 0.0f, 20.0f - c.speed * 0.1f});
        FrameLoop::Tick(0.1f);
        Render(1); // the frame's speed holds for hand-overs between frames too
        // Approaching at a tenth of the speed of sound gives 343 / 308.7 = 1.111, so one block
        // uses up about 1138 clip frames instead of 1024. The tolerance of one covers the
        // whole-number position.
        EXPECT_NEAR(source.timeSamples(), Block * c.shift, 1.0);
        source.Stop();
    }
}

TEST_F(AudioSourceTest, VolumeChangesRampOverOneBlock) {
    AudioSource& source = MakeSource(Constant(96000, 1.0f));
    source.Play();
    Render(1);
    source.SetVolume(0.0f);
    Render(2);
    EXPECT_FLOAT_EQ(Left(Block - 1), 1.0f);
    // The ramp starts with the block after the change and reaches its target on that block's last
    // frame. Frame 1535 is the 512th of its 1024 steps, so half the volume is left.
    EXPECT_NEAR(Left(Block + Block / 2 - 1), 0.5f, 1e-3f) << "halfway down the ramp";
    EXPECT_FLOAT_EQ(Left(2 * Block - 1), 0.0f);
    EXPECT_FLOAT_EQ(Left(2 * Block + 10), 0.0f);
    for (int f = Block + 1; f < 2 * Block; ++f) {
        ASSERT_LE(Left(f), Left(f - 1)) << "no step inside the ramp at " << f;
    }
}

TEST_F(AudioSourceTest, ChannelsAreMixedToTheOutput) {
    AudioSource& stereo = MakeSource(MakeClip(
        4800, [](int, int c) { return c == 0 ? 0.25f : -0.5f; }, 2));
    stereo.Play();
    Render(1);
    EXPECT_FLOAT_EQ(Left(10), 0.25f);
    EXPECT_FLOAT_EQ(Right(10), -0.5f);
    stereo.Stop();
    AudioSource& quad = MakeSource(MakeClip(
        4800, [](int, int c) { return 0.1f * static_cast<float>(c + 1); }, 4));
    quad.Play();
    Render(1);
    // Four channels fold down by averaging: the first and third go left, giving 0.2, and the
    // second and fourth go right, giving 0.3. The stereo source was stopped just before this
    // block, and nothing of it may be left ten frames in.
    EXPECT_NEAR(Left(Block + 10), (0.1f + 0.3f) / 2, 1e-6f);
    EXPECT_NEAR(Right(Block + 10), (0.2f + 0.4f) / 2, 1e-6f);
}

TEST_F(AudioSourceTest, MuteSilencesAndPlayOnAwakePlaysWhenEnabled) {
    AudioSource& source = MakeSource(Constant(48000, 0.5f));
    source.SetMute(true);
    source.Play();
    Render(2);
    EXPECT_EQ(AudibleRange().first, -1);
    // A muted source still runs: it puts out silence but counts as playing.
    EXPECT_TRUE(source.isPlaying());

    GameObject* object = GameObject::Create("Awake");
    // Made inactive before the component is added, so the clip can be set before the source wakes.
    // Play on awake is left at its default, and activating the object is enough to start it.
    object->SetActive(false);
    auto* awake = object->AddComponent<AudioSource>();
    awake->SetClip(Constant(4800, 0.5f));
    EXPECT_FALSE(awake->isPlaying());
    object->SetActive(true);
    EXPECT_TRUE(awake->isPlaying());
}

TEST_F(AudioSourceTest, CloneCopiesEverySetting) {
    AudioSource& source = MakeSource(Constant(4800, 0.5f));
    source.SetVolume(0.3f);
    source.SetPitch(1.5f);
    source.SetSpatialBlend(0.7f);
    source.SetRolloffMode(AudioRolloffMode::Linear);
    // Keeps the copy from starting by itself, which the last check relies on.
    source.SetPlayOnAwake(false);
    GameObject* copy = Instantiate(source.gameObject());
    const auto* cloned = copy->GetComponent<AudioSource>();
    ASSERT_NE(cloned, nullptr);
    // The copy refers to the same clip object; the samples are not duplicated.
    EXPECT_EQ(cloned->clip(), source.clip());
    EXPECT_FLOAT_EQ(cloned->volume(), 0.3f);
    EXPECT_FLOAT_EQ(cloned->pitch(), 1.5f);
    EXPECT_FLOAT_EQ(cloned->spatialBlend(), 0.7f);
    EXPECT_EQ(cloned->rolloffMode(), AudioRolloffMode::Linear);
    EXPECT_FALSE(cloned->isPlaying());
}

} // namespace Engine::Tests

/*
 * Checks the audio system as a whole: its clock, output format, reset, device loss, focus handling
 * and choice of driver. The clock follows mixed frames, so under the offline driver it moves when
 * blocks are rendered, while the dummy driver's thread moves it in real time. A change of
 * configuration stops the playing source at once, but its event waits for the next frame tick,
 * where it comes before the updates.
 */
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "engine/audio/AudioSettings.h"
#include "engine/core/Debug.h"
#include "engine/core/Exceptions.h"
#include "engine/loop/Application.h"
#include "engine/scene/Behaviour.h"
#include "tests/engine/audio/AudioFixture.h"

namespace Engine::Tests {

using AudioSettingsTest = AudioTest;

namespace {

// Records the order in which the configuration event and the updates arrive.
class UpdateRecorder : public Behaviour {
public:
    // Holds a reference to the test's vector, so no frame may tick after that vector is gone.
    explicit UpdateRecorder(std::vector<std::string>& events) : events(events) {}
    void Update() override { events.push_back("Update"); }

private:
    std::vector<std::string>& events;
};

// Sets an environment variable for one scope.
class ScopedEnvironment {
public:
    ScopedEnvironment(const char* name, const char* value) : name(name) {
        if (const char* old = std::getenv(name)) {
            // Copied at once, because `setenv` may change or free the string that `getenv` points
            // to.
            previous = old;
            had = true;
        }
        setenv(name, value, 1);
    }
    ~ScopedEnvironment() {
        // `had` tells an empty variable from a missing one: the first is set back to empty, the
        // second is removed again.
        if (had) {
            setenv(name, previous.c_str(), 1);
        } else {
            unsetenv(name);
        }
    }

private:
    // The pointer is kept and not the text, so the name must outlive this object; a string literal
    // does.
    const char* name;
    std::string previous;
    bool had = false;
};

} // namespace

TEST_F(AudioSettingsTest, ClockCountsMixedFramesAndReportsTheFormat) {
    EXPECT_EQ(AudioSettings::dspTime(), 0.0);
    Render(3);
    // Three blocks are 3072 frames, which at 48000 Hz make 0.064 s.
    EXPECT_DOUBLE_EQ(AudioSettings::dspTime(), 3.0 * Block / Rate);
    EXPECT_EQ(AudioSettings::outputSampleRate(), Rate);
    EXPECT_EQ(AudioSettings::speakerMode(), AudioSpeakerMode::Stereo);
    int length = 0;
    int buffers = 0;
    AudioSettings::GetDSPBufferSize(length, buffers);
    EXPECT_EQ(length, 1024);
    EXPECT_EQ(buffers, 4);
    EXPECT_EQ(AudioSettings::driver(), AudioDriver::Offline);
}

TEST_F(AudioSettingsTest, SpeakerModesHaveThePlatformCodesAndChannelCounts) {
    struct Case {
        AudioSpeakerMode mode;
        int code;
        int channels;
    };
    for (const Case c : {Case{AudioSpeakerMode::Raw, 0, 2},
                         {AudioSpeakerMode::Mono, 1, 1},
                         {AudioSpeakerMode::Stereo, 2, 2},
                         {AudioSpeakerMode::Quad, 3, 4},
                         {AudioSpeakerMode::Surround, 4, 5},
                         {AudioSpeakerMode::Mode5point1, 5, 6},
                         {AudioSpeakerMode::Mode7point1, 6, 8},
                         {AudioSpeakerMode::Prologic, 7, 2}}) {
        SCOPED_TRACE(c.code);
        // Compared with written-out numbers, so reordering the enum fails here even if the rest
        // still compiles.
        EXPECT_EQ(static_cast<int>(c.mode), c.code);
        EXPECT_EQ(ChannelsOf(c.mode), c.channels);
    }
}

TEST_F(AudioSettingsTest, ResetRaisesTheEventOnceBeforeTheNextUpdateAndStopsSources) {
    std::vector<std::string> events;
    const EventToken token = AudioSettings::OnAudioConfigurationChanged().Add([&](bool deviceChanged) {
        EXPECT_TRUE(MainThread::IsMainThread());
        events.push_back(deviceChanged ? "Changed(true)" : "Changed(false)");
    });
    GameObject::Create("Recorder")->AddComponent<UpdateRecorder>(events);
    // Ten seconds long, so a source found stopped after two blocks was stopped by the reset and
    // not by the clip's end.
    AudioSource& source = MakeSource(Constant(480000, 0.5f));
    source.Play();
    Render(2);
    const double before = AudioSettings::dspTime();

    AudioConfiguration config = AudioSettings::GetConfiguration();
    config.speakerMode = AudioSpeakerMode::Mono;
    config.dspBufferSize = 512;
    ASSERT_TRUE(AudioSettings::Reset(config));
    EXPECT_FALSE(source.isPlaying());
    EXPECT_TRUE(events.empty()) << "delivered at the start of the next frame";
    FrameLoop::Tick(0.02f);
    FrameLoop::Tick(0.02f);
    // Two ticks show both halves of the rule: the event comes before the first `Update`, and the
    // second frame does not raise it again.
    EXPECT_EQ(events, (std::vector<std::string>{"Changed(false)", "Update", "Update"}));

    EXPECT_EQ(AudioSettings::speakerMode(), AudioSpeakerMode::Mono);
    int length = 0;
    int buffers = 0;
    AudioSettings::GetDSPBufferSize(length, buffers);
    EXPECT_EQ(length, 512);
    EXPECT_DOUBLE_EQ(AudioSettings::dspTime(), before) << "the clock carries on across a reset";
    AudioSettings::offlineDevice()->ClearOutput();
    source.Play();
    Render(1);
    // Mono output has one float per frame, so `Output()` is indexed directly; `Left` would double
    // the index.
    EXPECT_EQ(Output().size(), 512u) << "one mono block";
    EXPECT_FLOAT_EQ(Output()[100], 0.5f);
    EXPECT_GT(AudioSettings::dspTime(), before);

    config.sampleRate = 10;
    // An unusable rate is reported through the return value, not by an exception.
    EXPECT_FALSE(AudioSettings::Reset(config));
    // The callback captures the local `events` by reference, so it has to be removed before that
    // vector goes away.
    AudioSettings::OnAudioConfigurationChanged().Remove(token);
}

TEST_F(AudioSettingsTest, LostDeviceIsReopenedAndRaisesTheEventWithTrue) {
    std::vector<bool> events;
    const EventToken token =
        AudioSettings::OnAudioConfigurationChanged().Add([&](bool deviceChanged) { events.push_back(deviceChanged); });
    AudioSource& source = MakeSource(Constant(480000, 0.5f));
    source.Play();
    Render(1);
    LogCapture log;
    AudioSettings::offlineDevice()->SimulateLoss();
    FrameLoop::Tick(0.02f);
    FrameLoop::Tick(0.02f);
    // The second tick adds neither another event nor another warning.
    EXPECT_EQ(events, std::vector<bool>{true});
    EXPECT_EQ(log.Count(LogType::Warning), 1u);
    EXPECT_FALSE(source.isPlaying());
    // Fetched again instead of kept from before the loss, as reopening may replace the device
    // object.
    ASSERT_NE(AudioSettings::offlineDevice(), nullptr);
    EXPECT_FALSE(AudioSettings::offlineDevice()->lost());
    source.Play();
    Render(1);
    EXPECT_EQ(AudibleRange().first, 0);
    AudioSettings::OnAudioConfigurationChanged().Remove(token);
}

TEST_F(AudioSettingsTest, LosingFocusSilencesTheOutputUnlessRunningInBackground) {
    AudioSource& source = MakeSource(Constant(480000, 0.5f));
    source.Play();
    Application::NotifyFocusChanged(false);
    Render(2);
    // Read at the end of the second block, which leaves room for a fade. The source still counts
    // as playing, since it is the output that goes quiet.
    EXPECT_FLOAT_EQ(Left(2 * Block - 1), 0.0f);
    EXPECT_TRUE(source.isPlaying());
    Application::NotifyFocusChanged(true);
    Render(2);
    EXPECT_FLOAT_EQ(Left(4 * Block - 1), 0.5f);

    Application::SetRunInBackground(true);
    Application::NotifyFocusChanged(false);
    Render(1);
    EXPECT_FLOAT_EQ(Left(5 * Block - 1), 0.5f);
}

TEST_F(AudioSettingsTest, RenderBlocksNeedsTheOfflineDriver) {
    AudioSettings::Boot(AudioDriver::Dummy);
    EXPECT_EQ(AudioSettings::offlineDevice(), nullptr);
    EXPECT_THROW(AudioSettings::RenderBlocks(1), InvalidOperationException);
}

TEST_F(AudioSettingsTest, NoSoundCardFallsBackToTheDummyWithOneWarningAndTheClockRuns) {
    // SDL takes its audio backend from this variable, so a name it does not know makes opening a
    // device fail. It has to be set before `Boot` runs.
    const ScopedEnvironment driver("SDL_AUDIODRIVER", "no-such-sound-card");
    LogCapture log;
    AudioSettings::Boot(AudioDriver::Device);
    EXPECT_EQ(AudioSettings::driver(), AudioDriver::Dummy);
    EXPECT_EQ(log.Count(LogType::Warning), 1u);
    EXPECT_TRUE(log.Contains(LogType::Warning, "No audio device"));
    const auto start = std::chrono::steady_clock::now();
    const double first = AudioSettings::dspTime();
    while (AudioSettings::dspTime() < first + 0.1 &&
           std::chrono::steady_clock::now() - start < std::chrono::seconds(10)) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_GE(AudioSettings::dspTime(), first + 0.1);
    // Asks for half of the 0.1 s that the clock advanced, since the clock can move in steps of a
    // whole block, around 21 ms for 1024 frames.
    EXPECT_GT(elapsed, 0.05) << "the dummy output mixes in real time, not as fast as it can";
}

TEST_F(AudioSettingsTest, SoundsPlayOnTheRealThreadedOutput) {
    AudioSettings::Boot(AudioDriver::Dummy);
    AudioSource& source = MakeSource(Constant(4800, 0.5f));
    source.Play();
    FrameLoop::Tick(0.01f); // the end of the frame hands the Play to the audio thread
    const auto start = std::chrono::steady_clock::now();
    // No tick runs in this loop, so `isPlaying` has to turn false through the audio thread's
    // progress alone. The ten-second limit keeps a failure from hanging the test.
    while (source.isPlaying() && std::chrono::steady_clock::now() - start < std::chrono::seconds(10)) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_FALSE(source.isPlaying()) << "a 0.1 s clip ends on its own";
}

} // namespace Engine::Tests

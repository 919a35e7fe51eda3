/*
 * Exercises the audio hub from play request to heard sample: refusals, voice limits and stealing,
 * fades, pausing, scheduled starts and the update callbacks. The fixture starts a hub with few
 * sources and voices and one channel per bus. Tests route sounds to those channels, play them
 * through the static AudioHub calls, move time on in whole blocks with Frame, and then read the
 * voice's state or the samples collected by the offline device. A last test uses the plain audio
 * fixture to cover calls made while there is no hub.
 */
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Sonquil/AudioBus.h"
#include "Sonquil/AudioHub.h"
#include "Sonquil/ParameterSet.h"
#include "Sonquil/Sound.h"
#include "Sonquil/Voice.h"
#include "Sonquil/VoicePool.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Debug.h"
#include "engine/loop/FrameLoop.h"
#include "engine/runtime/Time.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "tests/Sonquil/fakes/Modulators.h"
#include "tests/engine/audio/AudioFixture.h"

namespace Sonquil::Tests {

using Engine::LogCapture;
using Engine::LogType;

// A hub on the offline driver; each Frame() runs one engine frame as long as one mixed block, so frame
// time and the DSP clock move together.
class AudioHubTest : public Engine::Tests::AudioTest {
protected:
    // About 21.3 ms, going by the four frames that make 85 ms in the cooldown test.
    static constexpr float BlockSeconds = static_cast<float>(Block) / Rate;

    void SetUp() override {
        AudioTest::SetUp();
        // With only 2 sources, two more important voices are enough to leave a playing one without
        // a source, while 4 voices leave room for a fourth play beside three active ones.
        settings.sourceCount = 2;
        settings.voiceCount = 4;
        hub = AudioHub::Initialize(settings);
        // A fatal failure in SetUp keeps the test body from running, so the tests can use hub
        // unchecked.
        ASSERT_NE(hub, nullptr);
        for (int bus = 0; bus < BusCount; ++bus) {
            // Each channel is held by pointer so that its address survives the vector's growth;
            // sounds keep that raw address as their output.
            channels.push_back(std::make_unique<BusChannel>("Bus " + std::to_string(bus)));
            channels.back()->bus = static_cast<AudioBus>(bus);
        }
    }

    // The caller owns the sound, while Play takes only a raw pointer to it. The bus is an index
    // into channels and is not range-checked.
    std::unique_ptr<Sound> MakeSound(std::shared_ptr<Engine::AudioClip> clip, int bus = 0) {
        auto sound = std::make_unique<Sound>("Cue");
        sound->clip = std::move(clip);
        sound->output = channels[static_cast<std::size_t>(bus)].get();
        return sound;
    }

    static void Frame(int count = 1) {
        for (int i = 0; i < count; ++i) {
            // The engine frame runs before its block is mixed, so what the hub decides in a frame
            // can be heard in the block rendered right after it.
            Engine::FrameLoop::Tick(BlockSeconds);
            Render(1);
        }
    }

    // A clip whose samples count the seconds of the clip: the value heard tells the play position.
    static std::shared_ptr<Engine::AudioClip> Ramp(int frames) {
        return MakeClip(frames, [](int f, int) { return static_cast<float>(f) / Rate; });
    }

    // The hub keeps the address of this object and not a copy, as the second-start test checks, so
    // the settings must outlive the hub's use of them.
    AudioHubSettings settings;
    AudioHub* hub = nullptr;
    std::vector<std::unique_ptr<BusChannel>> channels;
};

TEST_F(AudioHubTest, PlaysACueToItsEndAndGivesTheVoiceBack) {
    Frame(); // the clock has run
    auto sound = MakeSound(Constant(3 * Block, 0.5f));
    std::vector<std::string> events;
    Voice* voice = AudioHub::Play(sound.get());
    ASSERT_NE(voice, nullptr);
    EXPECT_EQ(voice->state(), VoiceState::Playing);
    EXPECT_EQ(voice->owner(), hub);
    // Notes the state at the moment of the event, which shows that the voice is already idle when
    // Finished is raised.
    voice->Finished.Add([&](Voice& v) { events.push_back(v.state() == VoiceState::Idle ? "finished idle" : "busy"); });
    // Clearing makes the next mixed sample number 0 of the capture, so the audible range can be
    // compared directly with block counts.
    Engine::AudioSettings::offlineDevice()->ClearOutput();
    Frame(5);
    const auto [first, last] = AudibleRange();
    EXPECT_EQ(first, 0);
    // The end is exclusive: three blocks fill samples 0 to 3 * Block - 1.
    EXPECT_EQ(last, 3 * Block);
    EXPECT_FLOAT_EQ(Left(10), 0.5f);
    EXPECT_EQ(events, (std::vector<std::string>{"finished idle"}));
    EXPECT_EQ(voice->state(), VoiceState::Idle);
    EXPECT_TRUE(hub->pool().activeVoices().empty());
    EXPECT_EQ(hub->pool().freeSourceCount(), 2);
}

TEST_F(AudioHubTest, BusVolumeScalesTheWrittenLevel) {
    Frame();
    auto sound = MakeSound(Constant(20 * Block, 0.5f), 1);
    ASSERT_NE(AudioHub::Play(sound.get()), nullptr);
    AudioHub::SetBusVolume(AudioBus::Bus1, 0.5f);
    AudioHub::SetBusVolume(AudioBus::Bus2, 0.0f); // another bus changes nothing here
    Frame(3);
    // The first three frames are dropped, so the reading is not taken while the voice starts. The
    // sample then comes from the second captured block, where 0.5 at half bus volume gives 0.25.
    Engine::AudioSettings::offlineDevice()->ClearOutput();
    Frame(2);
    EXPECT_NEAR(Left(Block + 10), 0.25f, 1e-5f);
}

TEST_F(AudioHubTest, ADelayedPlayStartsOnTheExactSample) {
    Frame();
    auto sound = MakeSound(Constant(4 * Block, 0.5f));
    const double start = Engine::AudioSettings::dspTime();
    PlayOptions options;
    // 1500 samples are not a whole number of blocks, so an exact hit shows that the start follows
    // the sample clock and not the frame in which it falls.
    options.delay = 1500.0 / Rate;
    Engine::AudioSettings::offlineDevice()->ClearOutput();
    Voice* voice = AudioHub::Play(sound.get(), options);
    ASSERT_NE(voice, nullptr);
    EXPECT_EQ(voice->state(), VoiceState::Waiting);
    Frame(3);
    EXPECT_EQ(AudibleRange().first, 1500);
    EXPECT_EQ(voice->state(), VoiceState::Playing);
    EXPECT_GE(voice->startTime(), start + options.delay);
}

// With no output running the clock stands still: one-shots would wait for good, loops may start.
TEST_F(AudioHubTest, RefusesOneShotsOnlyAfterTheClockStoodStillASecond) {
    auto oneShot = MakeSound(Constant(Block, 0.5f));
    auto loop = MakeSound(Constant(Block, 0.5f));
    loop->loop = true;
    Frame();
    // A frame without a new block is normal (frames are shorter than blocks): still admitted.
    Engine::FrameLoop::Tick(0.01f);
    Voice* admitted = AudioHub::Play(oneShot.get());
    ASSERT_NE(admitted, nullptr);
    admitted->Stop(0.0f);
    // Ticking without rendering moves frame time but leaves the DSP clock where it is: 12 × 0.1 s
    // makes 1.2 s, past the one second after which one-shots are refused.
    for (int i = 0; i < 12; ++i) {
        Engine::FrameLoop::Tick(0.1f);
    }
    EXPECT_EQ(AudioHub::Play(oneShot.get()), nullptr);
    EXPECT_NE(AudioHub::Play(loop.get()), nullptr);
    // One rendered block moves the clock again, and that is enough for one-shots to be admitted.
    Frame();
    EXPECT_NE(AudioHub::Play(oneShot.get()), nullptr);
}

TEST_F(AudioHubTest, RefusesAMissingSoundWithOneError) {
    Frame();
    LogCapture capture;
    EXPECT_EQ(AudioHub::Play(nullptr), nullptr);
    EXPECT_EQ(capture.Count(LogType::Error), 1u);
    auto noRoute = MakeSound(Constant(Block, 0.5f));
    noRoute->output = nullptr;
    // Cleared so that the count below covers the second refusal alone.
    capture.Clear();
    EXPECT_EQ(AudioHub::Play(noRoute.get()), nullptr);
    EXPECT_EQ(capture.Count(LogType::Error), 1u);
    EXPECT_TRUE(hub->pool().activeVoices().empty()) << "the refused voice went back";
}

TEST_F(AudioHubTest, EnforcesTheVoiceLimitByStealMode) {
    Frame();
    struct Case {
        int mode;
        bool third;
    };
    // At a limit of 2, mode 2 is the one that admits a third play; modes 0, 1 and 3 refuse it and
    // return null.
    for (const Case c : {Case{0, false}, {1, false}, {2, true}, {3, false}}) {
        SCOPED_TRACE(c.mode);
        auto sound = MakeSound(Constant(40 * Block, 0.5f));
        sound->voiceLimit = 2;
        sound->stealMode = c.mode;
        Voice* first = AudioHub::Play(sound.get());
        // A frame between the two plays gives them different ages, so there is one clear oldest
        // voice.
        Frame();
        Voice* second = AudioHub::Play(sound.get());
        ASSERT_NE(first, nullptr);
        ASSERT_NE(second, nullptr);
        Voice* third = AudioHub::Play(sound.get());
        EXPECT_EQ(third != nullptr, c.third);
        if (c.third) {
            EXPECT_TRUE(first->IsFadingOut()) << "the oldest is stolen";
            // A stolen voice fades over half a second instead of being cut off. No frame has run
            // since the steal, so the timer still holds the full time.
            EXPECT_NEAR(first->fadeTimer(), 0.5f, 1e-6f);
            EXPECT_FALSE(second->IsFadingOut());
        }
        // Stopped without a fade before the sound leaves scope at the end of this pass, so the
        // next mode starts with none of these voices playing.
        for (Voice* v : {first, second, third}) {
            if (v != nullptr && v->state() != VoiceState::Idle) {
                v->Stop(0.0f);
            }
        }
        Frame();
    }
}

// Three voices at levels 0.9, 0.3 and 0.6 by their distance; a fourth play estimates its own level where
// it would play, with its own parameters, and steals the quietest only when it would be louder.
TEST_F(AudioHubTest, StealsTheQuietestByModulatedLevels) {
    Frame();
    Engine::GameObject* target = Engine::GameObject::Create("Target");
    target->transform().SetPosition({5.0f, 0.0f, 0.0f});
    ParameterSet near;
    // Passed with a play, this entry gives the listener distance as 2, whatever the position says.
    near.entries = {{ParameterId::ListenerDistance, 2.0f}};
    near.Rebuild();
    struct Case {
        std::string name;
        Engine::Vector3 at;
        bool follow;
        bool withParameters;
        bool stolen;
    };
    // The levels fit 1 - distance / 10, so the level to beat is 0.3, at distance 7. An equal level
    // does not steal, nor does 0.29 at 7.1, but 0.5 at distance 5 does. A position of 9.5 alone
    // would give 0.05; following the target at 5 gives 0.5 instead, and the supplied distance of 2
    // gives 0.8.
    const Case cases[] = {
        {"as quiet as the quietest", {7.0f, 0.0f, 0.0f}, false, false, false},
        {"quieter still", {7.1f, 0.0f, 0.0f}, false, false, false},
        {"louder", {5.0f, 0.0f, 0.0f}, false, false, true},
        {"where it follows, not where it was put", {9.5f, 0.0f, 0.0f}, true, false, true},
        {"by its own parameters", {9.5f, 0.0f, 0.0f}, false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto sound = MakeSound(Constant(40 * Block, 0.5f));
        FallOffWithDistance(sound->volumeModulator);
        // Three voices fill the sound's own limit while the pool of 4 still has one free, so it is
        // the limit that forces a steal.
        sound->voiceLimit = 3;
        sound->stealMode = static_cast<int>(StealMode::Quietest);
        Voice* voices[3] = {};
        // The quietest voice sits in the middle, so choosing by play order, from either end, would
        // fail the checks below.
        const float distances[3] = {1.0f, 7.0f, 4.0f};
        for (int i = 0; i < 3; ++i) {
            PlayOptions options;
            options.position = {distances[i], 0.0f, 0.0f};
            voices[i] = AudioHub::Play(sound.get(), options);
            ASSERT_NE(voices[i], nullptr);
        }
        // The modulated volume is read after a frame has run, and the next line confirms the 0.3
        // that the fourth play is measured against.
        Frame();
        EXPECT_NEAR(voices[1]->volume(), 0.3f, 1e-5f);
        PlayOptions options;
        options.position = c.at;
        if (c.follow) {
            options.follow = &target->transform();
        }
        if (c.withParameters) {
            options.parameters = &near;
        }
        Voice* fourth = AudioHub::Play(sound.get(), options);
        EXPECT_EQ(fourth != nullptr, c.stolen);
        EXPECT_EQ(voices[1]->IsFadingOut(), c.stolen) << "the quietest, not the first";
        EXPECT_FALSE(voices[0]->IsFadingOut());
        EXPECT_FALSE(voices[2]->IsFadingOut());
        for (Voice* v : {voices[0], voices[1], voices[2], fourth}) {
            if (v != nullptr && v->state() != VoiceState::Idle) {
                v->Stop(0.0f);
            }
        }
        Frame();
    }
}

TEST_F(AudioHubTest, WaitsOutTheCooldown) {
    Frame();
    auto sound = MakeSound(Constant(Block, 0.5f));
    sound->cooldown = 0.2f;
    ASSERT_NE(AudioHub::Play(sound.get()), nullptr);
    Frame(4); // 85 ms
    // The one-block clip has run out by now, so it is the cooldown that refuses.
    EXPECT_EQ(AudioHub::Play(sound.get()), nullptr);
    Frame(6); // 213 ms
    // The refused try did not restart the cooldown: it lies only six frames back, about 128 ms,
    // which is less than the 0.2 s required.
    EXPECT_NE(AudioHub::Play(sound.get()), nullptr);
}

TEST_F(AudioHubTest, FadesInAndOutOverFrameTime) {
    Frame();
    auto sound = MakeSound(Constant(200 * Block, 0.5f));
    PlayOptions options;
    options.fadeIn = 4 * BlockSeconds;
    Voice* voice = AudioHub::Play(sound.get(), options);
    ASSERT_NE(voice, nullptr);
    EXPECT_FALSE(voice->IsFadingOut()) << "a fade-in about to start is not a fade-out";
    Frame(2);
    // Two of the four fade-in blocks have passed, so the level is 2 / 4 = 0.5.
    EXPECT_NEAR(voice->fadeLevel(), 0.5f, 1e-4f);
    Frame(3);
    EXPECT_EQ(voice->fadeLevel(), 1.0f);
    // The fade-out starts from full level, so one of its two blocks leaves 0.5. The voice then
    // goes idle with most of its 200-block clip unplayed.
    voice->Stop(2 * BlockSeconds);
    EXPECT_NEAR(voice->fadeTimer(), 2 * BlockSeconds, 1e-6f);
    Frame();
    EXPECT_NEAR(voice->fadeLevel(), 0.5f, 1e-4f);
    Frame(3);
    EXPECT_EQ(voice->state(), VoiceState::Idle);
}

// Fades run on the game's scaled time: while the game is paused (time scale 0) a fade-in holds.
TEST_F(AudioHubTest, FadesHoldWhileTheTimeScaleIsZero) {
    Frame();
    auto sound = MakeSound(Constant(200 * Block, 0.5f));
    PlayOptions options;
    options.fadeIn = 4 * BlockSeconds;
    Voice* voice = AudioHub::Play(sound.get(), options);
    ASSERT_NE(voice, nullptr);
    Frame(2);
    const float level = voice->fadeLevel();
    EXPECT_GT(level, 0.0f);
    Engine::Time::SetTimeScale(0.0f);
    // Blocks are still mixed while the scale is 0, so the DSP clock runs on and only the fade
    // stands still.
    Frame(10);
    EXPECT_EQ(voice->fadeLevel(), level);
    EXPECT_EQ(voice->state(), VoiceState::Playing);
    Engine::Time::SetTimeScale(1.0f);
    // Two frames counted before the pause and three count now, which is more than the four the
    // fade needs.
    Frame(3);
    EXPECT_EQ(voice->fadeLevel(), 1.0f);
}

TEST_F(AudioHubTest, StopNearTheEndFadesOnlyOverWhatIsLeft) {
    Frame();
    auto sound = MakeSound(Constant(24000, 0.5f)); // 0.5 s
    Voice* voice = AudioHub::Play(sound.get());
    ASSERT_NE(voice, nullptr);
    Frame(12); // about 0.256 s in
    const float left = 0.5f - voice->playTime();
    voice->Stop(2.0f);
    // About 0.5 - 0.256 = 0.244 s of the clip is left, so the requested two seconds are cut down
    // to that.
    EXPECT_NEAR(voice->fadeTimer(), left, 1e-4f);
}

// Resuming goes on from the pause position, and so does the voice's own timeline once another voice
// takes its source away.
TEST_F(AudioHubTest, PauseAndResumeKeepThePositionAlsoAfterASteal) {
    Frame();
    auto quiet = MakeSound(Ramp(400 * Block));
    // A higher number means less important here: 200 loses its source to the sounds with priority
    // 10 below.
    quiet->priority = 200;
    quiet->loop = true;
    Voice* voice = AudioHub::Play(quiet.get());
    ASSERT_NE(voice, nullptr);
    Frame(20);
    const float paused = voice->playTime();
    voice->Pause(true);
    // A paused voice reports the same state as one that waits for a scheduled start.
    EXPECT_EQ(voice->state(), VoiceState::Waiting);
    Frame(10);
    ASSERT_TRUE(voice->Resume());
    Engine::AudioSettings::offlineDevice()->ClearOutput();
    Frame();
    // The ramp's sample value is its own time in seconds, so the first sample heard can be
    // compared with the play time, give or take two blocks.
    EXPECT_NEAR(Left(0), paused, 2.0f * BlockSeconds) << "heard from where it paused";
    Frame(5);

    // Two more important voices take both sources; the paused one carries on without one.
    auto loud = MakeSound(Constant(400 * Block, 0.1f));
    loud->priority = 10;
    ASSERT_NE(AudioHub::Play(loud.get()), nullptr);
    Frame();
    ASSERT_NE(AudioHub::Play(loud.get()), nullptr);
    Frame(3);
    ASSERT_EQ(voice->source(), nullptr);
    // Since the resume 1 + 5 + 1 + 3 = 10 frames have run, and the bounds allow two blocks either
    // way. The ten frames spent paused do not count.
    EXPECT_GT(voice->playTime(), paused + 8 * BlockSeconds);
    EXPECT_LT(voice->playTime(), paused + 12 * BlockSeconds);
}

TEST_F(AudioHubTest, PausingBeforeAScheduledStartKeepsTheDelayLeft) {
    Frame();
    auto sound = MakeSound(Constant(10 * Block, 0.5f));
    PlayOptions options;
    options.delay = 6 * BlockSeconds;
    Voice* voice = AudioHub::Play(sound.get(), options);
    ASSERT_NE(voice, nullptr);
    Frame(2);
    voice->Pause(true);
    // A negative scheduled start shows that no start is pending while the voice is paused.
    EXPECT_LT(voice->scheduledStart(), 0.0);
    Frame(10); // past the old start: its callback finds nothing to do
    EXPECT_EQ(voice->state(), VoiceState::Waiting);
    ASSERT_TRUE(voice->Resume());
    const double expected = Engine::AudioSettings::dspTime() - 0.0;
    // Two of the six blocks had passed before the pause, so four remain, counted from the moment
    // of resuming however long the pause was.
    EXPECT_NEAR(voice->scheduledStart() - expected, 4 * BlockSeconds, 1e-6);
}

namespace {
// Counts the two kinds of callback separately. The onFrame hook runs inside the hub's own pass,
// which lets a test change registrations while the hub is calling its objects.
struct Counter final : IHubUpdatable {
    int frames = 0;
    int lates = 0;
    std::function<void()> onFrame;
    void HubFrameUpdate(float) override {
        ++frames;
        if (onFrame) {
            onFrame();
        }
    }
    void HubLateUpdate(float) override { ++lates; }
};
} // namespace

TEST_F(AudioHubTest, QueuesRegistrationUntilTheKindRuns) {
    Counter cancelled;
    Counter restored;
    Counter late;
    Counter unused;
    Counter leaving;
    // Requests are applied in order once the kind runs, so the last one for an object decides:
    // cancelled ends up out, and restored ends up in although its first request removes something
    // not yet registered.
    AudioHub::Register(2, &cancelled);
    AudioHub::Unregister(2, &cancelled);
    AudioHub::Unregister(2, &restored);
    AudioHub::Register(2, &restored);
    AudioHub::Register(7, &late);
    AudioHub::Register(-1, &late);
    AudioHub::Register(3, &unused);
    AudioHub::Register(2, &leaving);
    leaving.onFrame = [&] { AudioHub::Unregister(2, &leaving); };
    Frame(2);
    EXPECT_EQ(cancelled.frames, 0);
    EXPECT_EQ(restored.frames, 2);
    // One late update per frame, two in all: the registration under -1 adds no calls.
    EXPECT_EQ(late.lates, 2);
    EXPECT_EQ(late.frames, 0);
    EXPECT_EQ(unused.frames + unused.lates, 0);
    EXPECT_EQ(leaving.frames, 1) << "called the frame it left, dropped the next";
    AudioHub::Unregister(2, &restored);
    AudioHub::Unregister(0, &late);
    // Unregistering is queued too, so a frame has to run before it is carried out.
    Frame();
}

TEST_F(AudioHubTest, KeepsTheFirstHubOnASecondStart) {
    AudioHubSettings other;
    LogCapture capture;
    // The second start hands back the running hub with a warning, and the new settings object is
    // not taken up.
    EXPECT_EQ(AudioHub::Initialize(other), hub);
    EXPECT_EQ(capture.Count(LogType::Warning), 1u);
    EXPECT_EQ(hub->settings(), &settings);
    EXPECT_GE(hub->history().TotalAdded(), 1) << "start-up is recorded";
}

} // namespace Sonquil::Tests

namespace Sonquil::Tests {

using NoHubTest = Engine::Tests::AudioTest;

TEST_F(NoHubTest, StaticEntriesRefuseWithoutAHub) {
    Engine::LogCapture capture;
    Sound sound;
    EXPECT_EQ(AudioHub::Play(&sound), nullptr);
    AudioHub::SetBusVolume(AudioBus::Bus1, 0.5f);
    EXPECT_EQ(AudioHub::GetBus(AudioBus::Bus1), nullptr);
    // Play, SetBusVolume and GetBus log one error each.
    EXPECT_EQ(capture.Count(Engine::LogType::Error), 3u);
    // Overriding nothing compiles because the interface gives its callbacks default bodies.
    struct Nothing final : IHubUpdatable {
    } item;
    EXPECT_FALSE(AudioHub::Register(2, &item));
    AudioHub::RecordEvent("unheard", nullptr, nullptr);
    // Register and RecordEvent add no entry of any type without a hub, so the total stays at the
    // three errors above.
    EXPECT_EQ(capture.Entries().size(), 3u);
}

} // namespace Sonquil::Tests

/*
 * Checks when `VoiceRegistry` unloads the samples of clips that are no longer played. Clips come
 * from temporary wave files, their uses are registered and released by hand, and `Age` moves the
 * registry's clock forward without real waiting. The tests cover the idle delay of about a minute,
 * the cases that hold an unload back and the switch that turns unloading on. The last test goes
 * through the hub, where playing a sound registers the use and frames supply the time.
 */
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "Sonquil/Voice.h"
#include "Sonquil/VoiceRegistry.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Debug.h"
#include "engine/runtime/Time.h"
#include "tests/Sonquil/fakes/HubFixture.h"
#include "tests/engine/support/TempFolder.h"

namespace Sonquil::Tests {

using Engine::AudioDataLoadState;

class VoiceRegistryTest : public HubTest {
protected:
    std::shared_ptr<Engine::AudioClip> FileClip(const std::string& name, int frames) {
        const std::string path = folder / name;
        WriteWav(path, frames, 1, [](int) { return 0.5f; });
        auto clip = Engine::AudioClip::FromFile(path, true);
        // The load finishes in the background, so the queue is drained until the clip reports its
        // samples; otherwise a test could mistake a clip still loading for an unloaded one.
        EXPECT_TRUE(DrainUntil([&] { return clip->loadState() == AudioDataLoadState::Loaded; }));
        return clip;
    }

    // Seconds of frames of scaled time in steps of `dt` on `registry`.
    static void Age(VoiceRegistry& registry, float seconds, float dt = 0.5f, float timeScale = 1.0f) {
        // `seconds` counts unscaled time: at a time scale of 0 the same number of steps runs, but
        // each passes 0 to the registry. The small margin stops rounding in `t` from adding a
        // step, so 59.5 s at 0.5 makes 119 calls.
        for (float t = 0.0f; t < seconds - 1e-4f; t += dt) {
            registry.UpdateClipMemory(dt * timeScale, timeScale);
        }
    }

    Engine::Tests::TempFolder folder;
};

TEST_F(VoiceRegistryTest, UnloadsAClipOnceIdleLongerThanTheDelayAndOnlyAfterItsLastUse) {
    VoiceRegistry registry;
    registry.EnableClipUnloading();
    auto clip = FileClip("a.wav", 4800);
    registry.RegisterClipUse(clip);
    registry.RegisterClipUse(clip); // two sources play it
    // Uses are counted, so one release of two leaves the clip in use, and the next 100 s do not
    // count as idle time.
    registry.ReleaseClipUse(clip);
    Age(registry, 100.0f);
    EXPECT_EQ(clip->loadState(), AudioDataLoadState::Loaded) << "still in use";
    EXPECT_TRUE(registry.IsClipInUse(*clip));
    registry.ReleaseClipUse(clip);
    // Idle time starts at the last release: after 59.5 s the clip is still loaded, and after 60.5
    // s it is gone.
    Age(registry, 59.5f);
    EXPECT_EQ(clip->loadState(), AudioDataLoadState::Loaded);
    Age(registry, 1.0f);
    EXPECT_EQ(clip->loadState(), AudioDataLoadState::Unloaded);
    EXPECT_FALSE(registry.IsClipInUse(*clip));
}

TEST_F(VoiceRegistryTest, KeepsClipsThatAreUsedAgainClaimedOrWhileTimeStands) {
    struct Case {
        const char* what;
        bool reuse;
        bool claim;
        float timeScale;
    };
    for (const Case c : {Case{"used again at 30 s", true, false, 1.0f},
                         {"claimed by a bank", false, true, 1.0f},
                         {"time scale 0", false, false, 0.0f}}) {
        SCOPED_TRACE(c.what);
        VoiceRegistry registry;
        registry.EnableClipUnloading();
        auto clip = FileClip("b.wav", 4800);
        if (c.claim) {
            // Loading through the registry puts a claim on the clip that outlasts the use
            // registered and released below.
            registry.LoadClips({clip});
        }
        registry.RegisterClipUse(clip);
        registry.ReleaseClipUse(clip);
        Age(registry, 30.0f, 0.5f, c.timeScale);
        if (c.reuse) {
            registry.RegisterClipUse(clip);
            registry.ReleaseClipUse(clip);
        }
        // The total of 70 s would be enough to unload an undisturbed clip. The reuse at 30 s
        // restarts the count, leaving 40; the claim blocks unloading; and at time scale 0 no idle
        // time builds up.
        Age(registry, 40.0f, 0.5f, c.timeScale);
        EXPECT_EQ(clip->loadState(), AudioDataLoadState::Loaded);
    }
}

// While a watched clip has been loading for under 10 s, nothing is unloaded: its samples may be about to
// arrive for a voice waiting on them.
TEST_F(VoiceRegistryTest, AClipStillLoadingHoldsEveryUnloadBackForTenSeconds) {
    VoiceRegistry registry;
    registry.EnableClipUnloading();
    auto idle = FileClip("idle.wav", 4800);
    registry.RegisterClipUse(idle);
    registry.ReleaseClipUse(idle);
    // The idle clip is brought to 55 s, just short of its delay, so that it falls due while the
    // second clip is loading.
    Age(registry, 55.0f);
    const std::string path = folder / "late.wav";
    WriteWav(path, 4800, 1, [](int) { return 0.1f; });
    auto loading = Engine::AudioClip::FromFile(path, true); // its result waits for the main-thread drain
    ASSERT_EQ(loading->loadState(), AudioDataLoadState::Loading);
    registry.RegisterClipUse(loading);
    registry.ReleaseClipUse(loading);
    Age(registry, 8.0f);
    EXPECT_EQ(idle->loadState(), AudioDataLoadState::Loaded) << "63 s idle, held back by the load";
    // The load has now been pending for 11 s, past its 10 s of protection, so the idle clip goes
    // at 66 s although the other is still not loaded.
    Age(registry, 3.0f);
    EXPECT_EQ(idle->loadState(), AudioDataLoadState::Unloaded);
}

TEST_F(VoiceRegistryTest, NothingIsUnloadedUntilTurnedOn) {
    VoiceRegistry registry;
    auto clip = FileClip("c.wav", 4800);
    registry.RegisterClipUse(clip);
    registry.ReleaseClipUse(clip);
    Age(registry, 100.0f);
    EXPECT_EQ(clip->loadState(), AudioDataLoadState::Loaded);
    Engine::LogCapture capture;
    // The only use was released above, so this extra release has no match and is answered with a
    // warning.
    registry.ReleaseClipUse(clip);
    EXPECT_EQ(capture.Count(Engine::LogType::Warning), 1u) << "given up more often than used";
}

// Through the hub: the voice's source counts as the use, the hub's frame ages the clip.
TEST_F(VoiceRegistryTest, TheHubDropsTheSamplesOfASoundAMinuteAfterItLastPlayed) {
    auto sound = MakeSound(FileClip("cue.wav", 2 * Block));
    Voice* voice = AudioHub::Play(sound.get());
    ASSERT_NE(voice, nullptr);
    EXPECT_TRUE(hub->registry().IsClipInUse(*sound->clip));
    // The clip lasts two blocks, so four frames play it out and let the voice return to idle,
    // which releases the use.
    Frame(4);
    EXPECT_EQ(voice->state(), VoiceState::Idle);
    EXPECT_FALSE(hub->registry().IsClipInUse(*sound->clip));
    const float ended = Engine::Time::time();
    while (Engine::Time::time() - ended < 59.0f) {
        // Only the frame loop is ticked, with no audio rendered, in quarter-second steps. The
        // checks at 59 s and 61 s enclose the one-minute delay.
        Engine::FrameLoop::Tick(0.25f);
    }
    EXPECT_EQ(sound->clip->loadState(), AudioDataLoadState::Loaded);
    while (Engine::Time::time() - ended < 61.0f) {
        Engine::FrameLoop::Tick(0.25f);
    }
    EXPECT_EQ(sound->clip->loadState(), AudioDataLoadState::Unloaded);
}

} // namespace Sonquil::Tests

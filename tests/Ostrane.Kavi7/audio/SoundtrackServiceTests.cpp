/*
 * Drives the soundtrack service through a real audio hub and reads back voices, bus volumes and
 * written samples. Game time and rendered audio move together, one block per frame, which makes
 * lengths in blocks exact. SetTrack starts a looping track whose end triggers its replay,
 * PlayOneShot finds cues by name in the bank, and volume settings act on the buses at once. A
 * slower check in the hub brings back a track that lost its voice. Some tests break the lockstep
 * on purpose to imitate an output that stands still.
 */
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Ostrane.Kavi7/app/GameSettings.h"
#include "Ostrane.Kavi7/audio/SoundtrackService.h"
#include "Sonquil/AudioHub.h"
#include "Sonquil/Sound.h"
#include "Sonquil/SoundBank.h"
#include "Sonquil/Voice.h"
#include "Sonquil/VoicePool.h"
#include "engine/core/Debug.h"
#include "engine/io/PlayerPrefs.h"
#include "engine/loop/FrameLoop.h"
#include "tests/engine/audio/AudioFixture.h"
#include "tests/engine/support/TempFolder.h"

namespace Ostrane::Kavi7::Audio {
namespace {

using Engine::LogCapture;
using Engine::LogType;
using Sonquil::AudioBus;
using Sonquil::AudioHub;
using Sonquil::Voice;
using Sonquil::VoiceState;

// The service over a hub on the offline driver, with a music track on bus 1 and one cue on bus 0 in the
// bank; the stored settings live in a folder of the test's own.
class SoundtrackServiceTest : public Engine::Tests::AudioTest {
protected:
    // The time one block takes to play, used as the frame step so that ticks and rendered audio
    // cover the same span.
    static constexpr float BlockSeconds = static_cast<float>(Block) / Rate;

    void SetUp() override {
        AudioTest::SetUp();
        // Set before the game settings are created and the service reads them, so volumes stored
        // on the machine cannot change the results.
        Engine::PlayerPrefs::SetFilePath(folder / "prefs.dat");
        // One channel for each bus, stored at the index of its bus, because Make looks channels up
        // by that number.
        for (int bus = 0; bus < Sonquil::BusCount; ++bus) {
            channels.push_back(std::make_unique<Sonquil::BusChannel>("Bus " + std::to_string(bus)));
            channels.back()->bus = static_cast<AudioBus>(bus);
        }
        // Constant samples make the expected level a plain product. The track of 4 blocks ends
        // quickly for the replay tests, while the one of 100 blocks outlasts every test that needs
        // it still playing.
        music = Make("music", Constant(4 * Block, 0.5f), 1);
        other = Make("other", Constant(100 * Block, 0.25f), 1);
        chime = Make("chime", Constant(10 * Block, 0.5f), 0);
        bank.entries = {{"chime", chime.get()}};
        // The entries were assigned directly, so the bank is rebuilt before any lookup by name.
        bank.Rebuild();
        hubSettings.bank = &bank;
        // The service was given the address of these settings when the fixture was built. They
        // must be filled in before Initialize.
        hubSettings.sourceCount = 4;
        hubSettings.voiceCount = 8;
        settings = std::make_unique<App::GameSettings>();
        service.Initialize(*settings);
        Frame();
    }
    void TearDown() override {
        // The path is shared by the whole process. Later tests would otherwise go on using a file
        // in this test's temporary folder.
        Engine::PlayerPrefs::SetFilePath(Engine::PlayerPrefs::DefaultFilePath());
        AudioTest::TearDown();
    }

    // The returned sound points to a channel owned by the fixture, so it must not outlive the
    // fixture.
    std::unique_ptr<Sonquil::Sound> Make(const char* name, std::shared_ptr<Engine::AudioClip> clip, int bus) {
        auto sound = std::make_unique<Sonquil::Sound>(name);
        sound->clip = std::move(clip);
        sound->output = channels[static_cast<std::size_t>(bus)].get();
        return sound;
    }
    // Advances the game by one block's time and then renders that block, once per count. Calling
    // Tick alone leaves the audio clock behind.
    static void Frame(int count = 1) {
        for (int i = 0; i < count; ++i) {
            Engine::FrameLoop::Tick(BlockSeconds);
            Render(1);
        }
    }
    // Dereferences the instance without a check, so it may be called only while a hub exists,
    // which holds once SetUp is done.
    static AudioHub& hub() { return *AudioHub::Instance(); }
    // Volumes in bus order, so that one comparison also catches a change on a bus that should have
    // kept its value.
    [[nodiscard]] std::vector<float> Buses() const {
        std::vector<float> volumes;
        for (int bus = 0; bus < Sonquil::BusCount; ++bus) {
            volumes.push_back(service.GetBusVolume(static_cast<AudioBus>(bus)));
        }
        return volumes;
    }

    Engine::Tests::TempFolder folder;
    std::vector<std::unique_ptr<Sonquil::BusChannel>> channels;
    std::unique_ptr<Sonquil::Sound> music;
    std::unique_ptr<Sonquil::Sound> other;
    std::unique_ptr<Sonquil::Sound> chime;
    Sonquil::SoundBank bank;
    Sonquil::AudioHubSettings hubSettings;
    std::unique_ptr<App::GameSettings> settings;
    // Declared last and therefore destroyed first, while the hub settings, bank and sounds it was
    // given still exist.
    SoundtrackService service{SoundtrackServiceConfig{&hubSettings}};
};

TEST_F(SoundtrackServiceTest, StartsTheBusesAtTheStoredVolumesAndFollowsTheirChanges) {
    EXPECT_EQ(Buses(), (std::vector<float>{0.75f, 0.75f, 0.75f, 0.75f, 0.75f, 0.75f}));
    settings->BusOneVolume().SetValue(0.3f);
    // Only bus 1 follows this setting. The general volume below drives the other five and leaves
    // bus 1 alone.
    EXPECT_EQ(Buses(), (std::vector<float>{0.75f, 0.3f, 0.75f, 0.75f, 0.75f, 0.75f}));
    settings->GeneralVolume().SetValue(1.2f);
    // The 1.2 is held to 1.0.
    EXPECT_EQ(Buses(), (std::vector<float>{1.0f, 0.3f, 1.0f, 1.0f, 1.0f, 1.0f}));
    LogCapture capture;
    // Setting bus 3 directly is refused with an error, and no bus changes.
    service.SetVolume(AudioBus::Bus3, 0.5f);
    EXPECT_EQ(capture.Count(LogType::Error), 1u);
    EXPECT_EQ(Buses(), (std::vector<float>{1.0f, 0.3f, 1.0f, 1.0f, 1.0f, 1.0f}));
}

// What is written: the music at its level times the music bus, the cue times the general bus.
TEST_F(SoundtrackServiceTest, TheWrittenLevelsFollowTheVolumeSettings) {
    settings->BusOneVolume().SetValue(0.5f);
    settings->GeneralVolume().SetValue(0.25f);
    service.SetTrack(music.get());
    Frame(2);
    // Drops the blocks written while the new levels took hold, so that the sample read next comes
    // from a settled block.
    Engine::AudioSettings::offlineDevice()->ClearOutput();
    Frame();
    // Clip level 0.5 times bus volume 0.5 gives 0.25. The general volume of 0.25 has no part in
    // it.
    EXPECT_NEAR(Left(10), 0.5f * 0.5f, 1e-5f);
    settings->BusOneVolume().SetValue(0.0f);
    service.PlayOneShot("chime");
    Frame(2);
    Engine::AudioSettings::offlineDevice()->ClearOutput();
    Frame();
    // Clip level 0.5 times the general 0.25 gives 0.125. The music is on bus 1, which is now at
    // zero, and adds nothing.
    EXPECT_NEAR(Left(10), 0.5f * 0.25f, 1e-5f) << "only the cue, on the general bus";
}

TEST_F(SoundtrackServiceTest, ReplaysTheTrackEachTimeItEnds) {
    service.SetTrack(music.get());
    Voice* first = service.currentVoice();
    ASSERT_NE(first, nullptr);
    Frame(6); // the four-block track ended once
    Voice* second = service.currentVoice();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->sound(), music.get());
    EXPECT_EQ(second->state(), VoiceState::Playing);
    Engine::AudioSettings::offlineDevice()->ClearOutput();
    Frame(6);
    // One play covers four blocks at most, so a longer distance between the first and last audible
    // sample needs a second play.
    EXPECT_GT(AudibleRange().second - AudibleRange().first, 4 * Block) << "heard across its replay";
}

TEST_F(SoundtrackServiceTest, SettingTheSameTrackAgainWarnsAndDoesNotRestart) {
    service.SetTrack(music.get());
    Voice* voice = service.currentVoice();
    // Two of the track's four blocks, so the voice is still in its first play when the same track
    // is set again.
    Frame(2);
    LogCapture capture;
    service.SetTrack(music.get());
    EXPECT_EQ(capture.Count(LogType::Warning), 1u);
    EXPECT_EQ(service.currentVoice(), voice);
    // A restart on the same voice would have put the play time back to zero.
    EXPECT_GT(voice->playTime(), 0.0f);
}

// The old track's fade-out must not bring it back: its restart handler goes before it is stopped.
TEST_F(SoundtrackServiceTest, ANewTrackFadesTheOldOneOutWithoutReplayingIt) {
    // Long enough to catch the old voice in mid-fade right after the change. The four frames that
    // follow outlast it.
    other->fadeOut = 2 * BlockSeconds;
    service.SetTrack(other.get());
    Voice* old = service.currentVoice();
    Frame();
    service.SetTrack(music.get());
    EXPECT_TRUE(old->IsFadingOut());
    Frame(4);
    // The new track is only four blocks long and may have been replayed by now, possibly on the
    // old voice. Either an idle voice or one that carries the new track is therefore right.
    EXPECT_EQ(old->state() == VoiceState::Idle || old->sound() == music.get(), true);
    ASSERT_NE(service.currentVoice(), nullptr);
    EXPECT_EQ(service.currentVoice()->sound(), music.get());
    EXPECT_EQ(hub().pool().activeVoices().size(), 1u) << "no replay of the old track";
}

// A play refused while the output stood still is tried again once it runs, and by setting it again.
TEST_F(SoundtrackServiceTest, ATrackRefusedAtFirstIsPlayedOnceTheOutputRuns) {
    // Twelve ticks of 0.1 s pass 1.2 s of game time without a rendered block, after which the
    // service gets no voice for the track.
    for (int i = 0; i < 12; ++i) {
        Engine::FrameLoop::Tick(0.1f); // no blocks: the clock stands still
    }
    service.SetTrack(music.get());
    EXPECT_EQ(service.currentVoice(), nullptr);
    Frame(2);
    LogCapture capture;
    service.SetTrack(music.get());
    EXPECT_EQ(capture.Count(LogType::Warning), 0u) << "not playing, so not a repeat";
    ASSERT_NE(service.currentVoice(), nullptr);
    service.currentVoice()->Release();
    EXPECT_EQ(service.currentVoice() != nullptr, true) << "its end replays it at once";
    Voice* replay = service.currentVoice();
    // Takes away the handler that replays the track at its end, so only the hub's periodic check
    // can bring it back.
    replay->Finished.Clear(); // a voice that ends without telling the service
    replay->Release();
    EXPECT_EQ(service.currentVoice(), nullptr);
    Frame(80); // the hub's slow walk comes round about once a second
    EXPECT_NE(service.currentVoice(), nullptr);
}

// A track that can never play (no clip) is reported once, not again every second.
TEST_F(SoundtrackServiceTest, ABrokenTrackIsNotRetriedForEver) {
    music->clip = nullptr;
    LogCapture capture;
    service.SetTrack(music.get());
    EXPECT_EQ(service.currentVoice(), nullptr);
    // Well beyond the 80 frames that are enough for a retry in the test above, so a second attempt
    // would have logged a second error.
    Frame(150);
    EXPECT_EQ(capture.Count(LogType::Error), 1u);
}

TEST_F(SoundtrackServiceTest, PausesAndResumesTheTrackWhereItIs) {
    service.SetTrack(other.get());
    Frame(10);
    Voice* voice = service.currentVoice();
    service.SetPaused(true);
    EXPECT_EQ(voice->state(), VoiceState::Waiting);
    const float paused = voice->playTime();
    // A second pause changes nothing, and the single resume below is enough: pauses are not
    // counted.
    service.SetPaused(true);
    EXPECT_EQ(voice->state(), VoiceState::Waiting);
    Frame(5);
    service.SetPaused(false);
    EXPECT_EQ(voice->state(), VoiceState::Playing);
    // Five frames passed during the pause, yet the position is unchanged, so resuming neither
    // skips ahead nor starts over.
    EXPECT_NEAR(voice->playTime(), paused, 1e-6f);
}

TEST_F(SoundtrackServiceTest, PlaysCuesByNameAndWarnsOnlyForUnknownOnes) {
    struct Case {
        const char* name;
        std::size_t voices;
        std::size_t warnings;
    };
    // An empty name is accepted in silence and plays nothing, while an unknown one costs a
    // warning.
    for (const Case c : {Case{"chime", 1, 0}, {"", 0, 0}, {"nothing", 0, 1}}) {
        SCOPED_TRACE(c.name);
        LogCapture capture;
        service.PlayOneShot(c.name);
        EXPECT_EQ(hub().pool().activeVoices().size(), c.voices);
        EXPECT_EQ(capture.Count(LogType::Warning), c.warnings);
        // The cue lasts ten blocks, so twelve frames empty the pool before the next case counts
        // its voices.
        Frame(12);
    }
}

} // namespace
} // namespace Ostrane::Kavi7::Audio

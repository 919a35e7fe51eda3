/*
 * Checks how clips load, decode, fail and share their samples with playing sources. Test files are
 * written into a temporary folder, opened with `AudioClip::FromFile` and decoded off the main
 * thread; the result lands when `DrainUntil` pumps main-thread work. Playback is then checked by
 * rendering whole blocks through the offline device and reading its recorded output by frame
 * number. Clips built in memory cover `SetData` and the argument checks of `Create`.
 */
#include <fstream>

#include <gtest/gtest.h>

#include "engine/audio/AudioClip.h"
#include "engine/core/Debug.h"
#include "engine/core/Exceptions.h"
#include "engine/resources/Resources.h"
#include "tests/engine/audio/AudioFixture.h"
#include "tests/engine/support/TempFolder.h"

namespace Engine::Tests {

class AudioClipTest : public AudioTest {
protected:
    Tests::TempFolder folder;

    // Writes a mono float WAV with 0.5 on even frames and -0.5 on odd ones, so a sample's sign
    // tells whether playback sits on an even or an odd frame.
    std::string Tone(const std::string& name, int frames) {
        const std::string path = folder / name;
        WriteWav(path, frames, 1, [](int i) { return i % 2 == 0 ? 0.5f : -0.5f; });
        return path;
    }
};

TEST_F(AudioClipTest, FileClipKnowsItsFormatBeforeLoadingAndDecodesOnAWorker) {
    const std::string path = Tone("tone.wav", 12000);
    // The `false` leaves the clip unloaded, yet its format is already known: 12000 frames at 48000
    // Hz give 0.25 s.
    auto clip = AudioClip::FromFile(path, false);
    EXPECT_EQ(clip->loadState(), AudioDataLoadState::Unloaded);
    EXPECT_EQ(clip->samples(), 12000);
    EXPECT_EQ(clip->channels(), 1);
    EXPECT_EQ(clip->frequency(), Rate);
    EXPECT_FLOAT_EQ(clip->length(), 0.25f);
    EXPECT_EQ(clip->name(), "tone");

    EXPECT_TRUE(clip->LoadAudioData());
    // Still `Loading` even if the worker has finished, since the result is applied by main-thread
    // work that has not been drained yet.
    EXPECT_EQ(clip->loadState(), AudioDataLoadState::Loading);
    ASSERT_TRUE(DrainUntil([&] { return clip->loadState() == AudioDataLoadState::Loaded; }));
    std::vector<float> first(2);
    ASSERT_TRUE(clip->GetData(first, 0));
    EXPECT_FLOAT_EQ(first[0], 0.5f);
    EXPECT_FLOAT_EQ(first[1], -0.5f);

    EXPECT_TRUE(clip->UnloadAudioData());
    EXPECT_EQ(clip->loadState(), AudioDataLoadState::Unloaded);
    EXPECT_FALSE(clip->GetData(first, 0));
}

TEST_F(AudioClipTest, DecodesWavFlacAndOgg) {
    struct Case {
        const char* name;
        int format;
        float tolerance;
    };
    // A 16-bit step is 1/32768, about 0.00003, so 1e-4 allows roughly three steps. Float WAV must
    // come back exactly, and lossy Vorbis gets a wide margin.
    const Case cases[] = {
        {"pcm16.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1e-4f},
        {"float.wav", SF_FORMAT_WAV | SF_FORMAT_FLOAT, 0.0f},
        {"lossless.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 1e-4f},
        {"lossy.ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS, 0.05f},
    };
    // `i` counts interleaved samples, so `i / 2` is the frame and both channels get the same
    // value: samples 2000 and 2001 both belong to frame 1000.
    const auto tone = [](int i) { return 0.4f * std::sin(static_cast<float>(i / 2) * 0.05f); };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteWav(folder / c.name, 9600, 2, tone, c.format);
        auto clip = AudioClip::FromFile(folder / c.name);
        // Waits for the end of `Loading` rather than for `Loaded`, so a failed decode stops the
        // wait at once and shows up in the next assertion.
        ASSERT_TRUE(DrainUntil([&] { return clip->loadState() != AudioDataLoadState::Loading; }));
        ASSERT_EQ(clip->loadState(), AudioDataLoadState::Loaded);
        EXPECT_EQ(clip->samples(), 9600);
        EXPECT_EQ(clip->channels(), 2);
        std::vector<float> data(9600 * 2);
        ASSERT_TRUE(clip->GetData(data, 0));
        for (int i = 2000; i < 2010; ++i) {
            EXPECT_NEAR(data[static_cast<std::size_t>(i)], tone(i), c.tolerance);
        }
    }
}

TEST_F(AudioClipTest, UnloadWhilePlayingKeepsPlaying) {
    auto clip = AudioClip::FromFile(Tone("tone.wav", 48000));
    ASSERT_TRUE(DrainUntil([&] { return clip->loadState() == AudioDataLoadState::Loaded; }));
    AudioSource& source = MakeSource(clip);
    source.Play();
    Render(1);
    clip->UnloadAudioData();
    Render(4);
    EXPECT_TRUE(source.isPlaying());
    // Frame 4096 is even and must be 0.5, frame 4097 is odd and must be -0.5. They open the last
    // of five rendered blocks, well after the unload, so the voice still has its samples and has
    // kept its place.
    EXPECT_FLOAT_EQ(Left(4 * Block), 0.5f);
    EXPECT_FLOAT_EQ(Left(4 * Block + 1), -0.5f);
}

TEST_F(AudioClipTest, PlayingAnUnloadedClipLoadsItAndThenPlays) {
    auto clip = AudioClip::FromFile(Tone("tone.wav", 48000), false);
    AudioSource& source = MakeSource(clip);
    source.Play();
    EXPECT_TRUE(source.isPlaying());
    EXPECT_EQ(clip->loadState(), AudioDataLoadState::Loading);
    ASSERT_TRUE(DrainUntil([&] { return clip->loadState() == AudioDataLoadState::Loaded; }));
    Render(1);
    // Waiting for the decode rendered nothing, so the clock stood still and the sound begins on
    // output frame 0.
    EXPECT_EQ(AudibleRange().first, 0);
    EXPECT_TRUE(source.isPlaying());
}

TEST_F(AudioClipTest, PausedWhileLoadingStaysPausedOnceLoaded) {
    auto clip = AudioClip::FromFile(Tone("tone.wav", 48000), false);
    AudioSource& source = MakeSource(clip);
    source.Play();
    source.Pause();
    ASSERT_TRUE(DrainUntil([&] { return clip->loadState() == AudioDataLoadState::Loaded; }));
    Render(2);
    EXPECT_EQ(AudibleRange().first, -1);
    source.UnPause();
    Render(1);
    // The two silent blocks fill frames 0 to 2047, and the resumed sound starts on the next one,
    // 2048.
    EXPECT_EQ(AudibleRange().first, 2 * Block);
}

TEST_F(AudioClipTest, BadFilesFailWithOneErrorNamingTheFileAndPlaySilently) {
    const std::string good = Tone("good.wav", 4800);
    std::ifstream in(good, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const auto write = [this](const std::string& name, const std::string& content) {
        std::ofstream(folder / name, std::ios::binary) << content;
        return folder / name;
    };
    struct Case {
        const char* label;
        std::string path;
    };
    const Case cases[] = {
        {"missing", folder / "nothing-here.wav"},
        {"empty", write("empty.wav", "")},
        {"garbage", write("garbage.ogg", std::string(4096, '\x5a'))},
        {"header only", write("header.wav", bytes.substr(0, 44))},
        {"truncated", write("truncated.wav", bytes.substr(0, bytes.size() / 2))},
        {"damaged header", write("damaged.wav", "RIFF\x10\x00\x00\x00WAVEfmt " + std::string(64, '\xff'))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // A new capture for each case, so the count of one error applies to this file alone.
        LogCapture log;
        auto clip = AudioClip::FromFile(c.path);
        ASSERT_TRUE(DrainUntil([&] { return clip->loadState() != AudioDataLoadState::Loading; }));
        EXPECT_EQ(clip->loadState(), AudioDataLoadState::Failed);
        EXPECT_EQ(log.Count(LogType::Error), 1u);
        EXPECT_TRUE(log.Contains(LogType::Error, c.path));

        AudioSettings::offlineDevice()->ClearOutput();
        AudioSource& source = MakeSource(clip);
        source.Play();
        Render(2);
        EXPECT_FALSE(source.isPlaying());
        EXPECT_EQ(AudibleRange().first, -1);
        EXPECT_FALSE(clip->LoadAudioData());
        EXPECT_EQ(log.Count(LogType::Error), 1u) << "the failure is told once";
    }
}

TEST_F(AudioClipTest, SetDataIsCopyOnWriteForPlayingSources) {
    auto clip = Constant(48000, 0.5f);
    AudioSource& source = MakeSource(clip);
    source.Play();
    Render(1);
    std::vector<float> quiet(48000, 0.1f);
    ASSERT_TRUE(clip->SetData(quiet, 0));
    Render(1);
    EXPECT_FLOAT_EQ(Left(Block + 5), 0.5f) << "the playing sound keeps its samples";
    // The sound in progress kept the old samples; a new Play takes the ones set above.
    source.Play();
    Render(1);
    EXPECT_FLOAT_EQ(Left(2 * Block + 5), 0.1f);

    LogCapture log;
    std::vector<float> odd(3, 0.0f);
    auto stereo = AudioClip::Create("stereo", 10, 2, Rate);
    // Three values cannot fill whole stereo frames, so the data is refused with a warning and
    // `false` instead of an exception.
    EXPECT_FALSE(stereo->SetData(odd, 0));
    EXPECT_EQ(log.Count(LogType::Warning), 1u);
}

TEST_F(AudioClipTest, ClipsAreFoundAsRegisteredAssets) {
    auto clip = AudioClip::FromFile(Tone("tone.wav", 4800), false);
    Resources::RegisterAsset<AudioClip>("Sounds/Tone", clip);
    // The same pointer comes back, so the registry hands out the registered clip itself and not a
    // copy.
    EXPECT_EQ(Resources::Load<AudioClip>("Sounds/Tone"), clip);
    Resources::RegisterAsset<AudioClip>("Sounds/Tone", nullptr);
}

TEST_F(AudioClipTest, CreateRejectsImpossibleFormats) {
    EXPECT_THROW(static_cast<void>(AudioClip::Create("a", 0, 1, Rate)), ArgumentOutOfRangeException);
    EXPECT_THROW(static_cast<void>(AudioClip::Create("a", 10, 0, Rate)), ArgumentOutOfRangeException);
    EXPECT_THROW(static_cast<void>(AudioClip::Create("a", 10, 1, 10)), ArgumentOutOfRangeException);
}

} // namespace Engine::Tests

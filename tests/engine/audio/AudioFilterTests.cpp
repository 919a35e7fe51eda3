/*
 * Checks that filter components on a source's object process its samples before volume is applied,
 * in component order and while enabled. The first two tests render offline, so results can be read
 * at exact frames. The last two boot the dummy driver, whose own thread calls the filters, to
 * check that disabling filters and destroying objects stays in step with the mixing. The atomic
 * gain and call counter in `GainFilter` let the main thread steer and watch a filter while that
 * thread runs.
 */
#include <atomic>
#include <vector>

#include <gtest/gtest.h>

#include "engine/audio/AudioFilter.h"
#include "engine/scene/Destroy.h"
#include "engine/scene/Lifecycle.h"
#include "tests/engine/audio/AudioFixture.h"

namespace Engine::Tests {

namespace {

// Keeps the first samples it is given and multiplies everything by a gain the main thread sets.
class GainFilter final : public AudioFilter {
public:
    void OnAudioFilterRead(float* data, int frames, int channels) noexcept override {
        if (seen.empty()) {
            // Needs a block of at least 8 samples, that is four stereo frames.
            seen.assign(data, data + 8);
            seenChannels = channels;
            seenFrames = frames;
        }
        // Read once per block, so a gain set meanwhile takes effect from the next block instead of
        // splitting this one.
        const float g = gain.load();
        for (int i = 0; i < frames * channels; ++i) {
            data[i] *= g;
        }
        // Counted last, so a count of n means n blocks have been fully processed.
        calls.fetch_add(1);
    }

    std::atomic<float> gain{1.0f};
    std::atomic<int> calls{0};
    std::vector<float> seen; // reserved by the test before it plays
    int seenChannels = 0;
    int seenFrames = 0;
};

// Holds the audio thread inside its block for a while, so the main thread's changes land mid-block.
class SlowFilter final : public AudioFilter {
public:
    void OnAudioFilterRead(float*, int, int) noexcept override {
        // At 48 kHz a 64-frame block lasts about 1.33 ms, so a busy wait of 0.4 ms takes up nearly
        // a third of it.
        const auto until = std::chrono::steady_clock::now() + std::chrono::microseconds(400);
        while (std::chrono::steady_clock::now() < until) {
        }
    }
};

} // namespace

using AudioFilterTest = AudioTest;

TEST_F(AudioFilterTest, SeesTheSourceSamplesBeforeVolumeAndItsChangesAreHeard) {
    AudioSource& source = MakeSource(MakeClip(48000, [](int f, int) { return 0.001f * static_cast<float>(f % 100); }));
    source.SetVolume(0.5f);
    auto* filter = source.gameObject().AddComponent<GainFilter>();
    filter->gain = -2.0f;
    source.Play();
    Render(1);
    ASSERT_EQ(filter->seen.size(), 8u);
    EXPECT_EQ(filter->seenChannels, 2);
    EXPECT_EQ(filter->seenFrames, Block);
    EXPECT_FLOAT_EQ(filter->seen[2], 0.001f) << "frame 1, left: the clip's own sample, before volume";
    EXPECT_FLOAT_EQ(filter->seen[3], 0.001f);
    // Frame 50 of the clip holds 0.05; the filter's -2 and the volume's 0.5 turn it into -0.05.
    EXPECT_FLOAT_EQ(Left(50), 0.05f * -2.0f * 0.5f);
}

TEST_F(AudioFilterTest, FiltersRunInComponentOrderOnlyWhileEnabled) {
    AudioSource& source = MakeSource(Constant(48000, 0.5f));
    auto* first = source.gameObject().AddComponent<GainFilter>();
    auto* second = source.gameObject().AddComponent<GainFilter>();
    first->gain = 0.5f;
    second->gain = 0.5f;
    source.Play();
    Render(1);
    EXPECT_FLOAT_EQ(Left(10), 0.125f);
    EXPECT_FLOAT_EQ(second->seen[0], 0.25f) << "the second filter gets the first one's output";

    second->SetEnabled(false);
    const int callsBefore = second->calls.load();
    Render(2);
    EXPECT_EQ(second->calls.load(), callsBefore);
    // The last frame of the third block, two blocks after the change, with one filter left: 0.5 *
    // 0.5 = 0.25.
    EXPECT_FLOAT_EQ(Left(3 * Block - 1), 0.25f);

    Destroy(first);
    Lifecycle::FlushDestroys();
    Render(1);
    EXPECT_FLOAT_EQ(Left(4 * Block - 1), 0.5f);
}

TEST_F(AudioFilterTest, DisablingWaitsForTheAudioThreadAndStopsTheCalls) {
    AudioSettings::Boot(AudioDriver::Dummy);
    AudioSource& source = MakeSource(Constant(48000, 0.5f));
    source.SetLoop(true);
    auto* filter = source.gameObject().AddComponent<GainFilter>();
    source.Play();
    // Ticks are needed because the end of a frame hands the Play to the audio thread. The wait may
    // last a second, as long as the clip itself, which is why the source loops.
    for (int i = 0; i < 200 && filter->calls.load() < 3; ++i) {
        FrameLoop::Tick(0.01f);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_GE(filter->calls.load(), 3);
    filter->SetEnabled(false);
    const int after = filter->calls.load();
    // At 48 kHz, 100 ms is 4800 frames, more than four blocks of 1024, so a filter still attached
    // would be called again in this time.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(filter->calls.load(), after) << "not one call once OnDisable returned";
    Destroy(&source.gameObject());
    Lifecycle::FlushDestroys();
}

TEST_F(AudioFilterTest, SourcesClipsAndFiltersComeAndGoWhileTheAudioThreadMixes) {
    // Under the address sanitizer this catches the mixer touching samples, filters or voices that the
    // main thread has already let go of. Small blocks keep the audio thread busy.
    AudioConfiguration config;
    config.dspBufferSize = 64;
    AudioSettings::Boot(AudioDriver::Dummy, config);
    AudioSource& first = MakeSource(Constant(64, 0.0f)); // the first voice mixed in every block
    first.SetLoop(true);
    first.gameObject().AddComponent<SlowFilter>();
    first.Play();
    std::vector<Ref<AudioSource>> sources;
    for (int frame = 0; frame < 300; ++frame) {
        auto clip = Constant(200 + frame * 7, 0.1f);
        AudioSource& source = MakeSource(clip);
        source.SetLoop(frame % 3 == 0);
        source.SetPitch(0.5f + 0.01f * static_cast<float>(frame));
        if (frame % 2 == 0) {
            source.gameObject().AddComponent<GainFilter>();
        }
        source.Play();
        // Added before the lookups below, which already ask for index 0 on frame 0.
        sources.emplace_back(&source);
        clip.reset(); // the source is the only owner now
        // Runs on frames 1, 5, 9 and so on and picks indexes 0, 2, 4, so the destroyed sources are
        // ones that were given a `GainFilter`.
        if (AudioSource* old = sources[static_cast<std::size_t>(frame / 2)].get(); old != nullptr && frame % 4 == 1) {
            Destroy(&old->gameObject());
        }
        if (AudioSource* other = sources[static_cast<std::size_t>(frame / 3)].get(); other != nullptr) {
            other->SetClip(Constant(64, 0.2f)); // the playing samples are replaced and dropped
            other->Play();
            if (auto* filter = other->GetComponent<GainFilter>(); filter != nullptr && frame % 5 == 0) {
                filter->SetEnabled(!filter->enabled());
            }
        }
        FrameLoop::Tick(0.004f);
        std::this_thread::sleep_for(std::chrono::microseconds(1500));
    }
    EXPECT_GT(AudioSettings::dspTime(), 0.0);
}

} // namespace Engine::Tests

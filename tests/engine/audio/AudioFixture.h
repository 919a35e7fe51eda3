/*
 * Gives audio tests a booted offline driver and helpers for making clips and sources, rendering
 * blocks and reading the result. Rendered samples pile up in the offline device's output until it
 * is cleared, so the frame numbers passed to `Left` and `Right` count from the last `ClearOutput`.
 * Those readers expect stereo output and the offline driver; with another driver booted there is
 * no offline device to read from.
 */
#pragma once

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <sndfile.h>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSettings.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/offline/OfflineAudioDevice.h"
#include "engine/runtime/MainThread.h"
#include "engine/scene/GameObject.h"
#include "tests/engine/runtime/RuntimeFixture.h"

namespace Engine::Tests {

// Each test gets the offline driver at 48 kHz stereo with 1024-frame blocks, and a clean engine.
class AudioTest : public RuntimeTest {
protected:
    static constexpr int Rate = 48000;
    static constexpr int Block = 1024;

    void SetUp() override {
        RuntimeTest::SetUp();
        AudioSettings::Boot(AudioDriver::Offline);
    }
    void TearDown() override {
        RuntimeTest::TearDown(); // sources go while the mixer still exists
        AudioSettings::Shutdown();
    }

    // A mono (or wider) clip whose frame f, channel c holds sample(f, c).
    static std::shared_ptr<AudioClip> MakeClip(int frames, const std::function<float(int, int)>& sample,
                                               int channels = 1, int rate = Rate) {
        auto clip = AudioClip::Create("test", frames, channels, rate);
        std::vector<float> data(static_cast<std::size_t>(frames * channels));
        for (int f = 0; f < frames; ++f) {
            for (int c = 0; c < channels; ++c) {
                // Samples are interleaved: in a stereo clip, frame 3 of channel 1 goes to index 3
                // * 2 + 1 = 7.
                data[static_cast<std::size_t>(f * channels + c)] = sample(f, c);
            }
        }
        EXPECT_TRUE(clip->SetData(data, 0));
        return clip;
    }
    static std::shared_ptr<AudioClip> Constant(int frames, float value, int channels = 1) {
        return MakeClip(
            frames, [value](int, int) { return value; }, channels);
    }

    // The source belongs to its scene object, not to the caller, so the reference must not be used
    // once that object is destroyed.
    static AudioSource& MakeSource(std::shared_ptr<AudioClip> clip, const std::string& name = "Source") {
        GameObject* object = GameObject::Create(name);
        auto* source = object->AddComponent<AudioSource>();
        source->SetClip(std::move(clip));
        return *source;
    }

    static void Render(int blocks) { AudioSettings::RenderBlocks(blocks); }
    static const std::vector<float>& Output() { return AudioSettings::offlineDevice()->output(); }
    static float Left(int frame) { return Output()[static_cast<std::size_t>(frame) * 2]; }
    static float Right(int frame) { return Output()[static_cast<std::size_t>(frame) * 2 + 1]; }
    static int Frames() { return static_cast<int>(Output().size() / 2); }

    // First and one past the last frame that is not silent on either channel; (-1, -1) when all silent.
    static std::pair<int, int> AudibleRange() {
        int first = -1;
        int last = -1;
        for (int f = 0; f < Frames(); ++f) {
            if (Left(f) != 0.0f || Right(f) != 0.0f) {
                if (first < 0) {
                    first = f;
                }
                // One past the frame, so `last - first` is a length; silent frames in between are
                // counted too.
                last = f + 1;
            }
        }
        return {first, last};
    }

    // Runs main-thread work (a decode's result arrives that way) until `done` or a time limit.
    static bool DrainUntil(const std::function<bool()>& done) {
        // Up to 2000 rounds of 2 ms, so at least four seconds pass before giving up. `done` can be
        // called twice in a round and must not change anything.
        for (int i = 0; i < 2000 && !done(); ++i) {
            MainThread::Drain();
            if (!done()) {
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
        }
        return done();
    }

    // Writes whatever container `format` names, not just WAV. `sample` receives the interleaved
    // index and not the frame, so a caller with two channels has to divide by two.
    static void WriteWav(const std::string& path, int frames, int channels, const std::function<float(int)>& sample,
                         int format = SF_FORMAT_WAV | SF_FORMAT_FLOAT) {
        SF_INFO info{};
        info.samplerate = Rate;
        info.channels = channels;
        info.format = format;
        SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
        // A failed assertion leaves this helper alone; the calling test runs on.
        ASSERT_NE(file, nullptr) << sf_strerror(nullptr);
        std::vector<float> data(static_cast<std::size_t>(frames * channels));
        for (std::size_t i = 0; i < data.size(); ++i) {
            data[i] = sample(static_cast<int>(i));
        }
        sf_writef_float(file, data.data(), frames);
        // Closing writes out what is still buffered, so the file is complete when a clip opens it.
        sf_close(file);
    }
};

} // namespace Engine::Tests

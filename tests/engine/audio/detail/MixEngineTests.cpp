/*
 * Checks that mixing a busy scene does no heap allocation. One test builds 64 varied sources,
 * renders once so that they reach the mixer, then counts allocations over 20 further blocks. The
 * other makes a known allocation to show that the counter can see one, without which a count of
 * zero would prove nothing.
 */
#include <vector>

#include <gtest/gtest.h>

#include "engine/audio/AudioFilter.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/detail/MixEngine.h"
#include "engine/scene/Transform.h"
#include "tests/engine/audio/AllocationCounter.h"
#include "tests/engine/audio/AudioFixture.h"

namespace Engine::Tests {

namespace {
// Flips the sign of each sample in place; the buffer holds frames * channels values, so the loop
// covers every channel.
class Inverter final : public AudioFilter {
public:
    void OnAudioFilterRead(float* data, int frames, int channels) noexcept override {
        for (int i = 0; i < frames * channels; ++i) {
            data[i] = -data[i];
        }
    }
};
} // namespace

using MixEngineTest = AudioTest;

TEST_F(MixEngineTest, TheMixCallbackAllocatesNothing) {
    // Everything the mixer does at once: 2D and 3D voices, pitch, loops, scheduled starts and ends, a
    // filter, groups with a reverb, and sources starting and ending inside the blocks.
    auto mixer = AudioMixer::Create("Mixer");
    AudioMixerGroup& wet = mixer->CreateGroup("Wet", mixer->master());
    wet.AddReverb();
    wet.SetReverbParameter(ReverbParameter::Room, 0.0f);
    GameObject::Create("Ears")->AddComponent<AudioListener>();
    auto mono = Constant(3000, 0.01f);
    auto stereo = Constant(5000, 0.01f, 2);
    std::vector<AudioSource*> sources;
    for (int i = 0; i < 64; ++i) {
        AudioSource& source = MakeSource(i % 2 == 0 ? mono : stereo);
        source.SetPitch(0.5f + 0.03f * static_cast<float>(i));
        source.SetLoop(i % 3 == 0);
        // Multiples of four are even, so the voices made 3D here are ones that play the mono clip.
        source.SetSpatialBlend(i % 4 == 0 ? 1.0f : 0.0f);
        source.transform().SetPosition({static_cast<float>(i), 0.0f, 3.0f});
        if (i % 5 == 0) {
            source.SetOutputAudioMixerGroup(&wet);
        }
        if (i % 7 == 0) {
            source.gameObject().AddComponent<Inverter>();
        }
        source.PlayScheduled(static_cast<double>(i * 37) / Rate);
        if (i % 6 == 0) {
            source.SetScheduledEndTime(static_cast<double>(i * 37 + 2500) / Rate);
        }
        sources.push_back(&source);
    }
    Render(1); // the hand-over itself may allocate on the main thread; the mix must not

    std::vector<float> block(static_cast<std::size_t>(Block * 2));
    std::size_t allocations = 0;
    {
        // The output buffer is allocated before the counter starts, and the count is copied out
        // before it ends, so the checks below are not measured.
        AllocationCounter counter;
        for (int i = 0; i < 20; ++i) {
            AudioSettings::offlineDevice()->RenderInto(block);
        }
        allocations = counter.count();
    }
    EXPECT_EQ(allocations, 0u);
    EXPECT_TRUE(sources[3]->isPlaying()) << "a looped voice is still going";
    EXPECT_FALSE(sources[1]->isPlaying()) << "a short one-shot has ended";
}

TEST_F(MixEngineTest, AllocationCounterSeesAllocations) {
    AllocationCounter counter;
    // Two allocations are expected: the vector object itself and its storage for 100 ints.
    auto* leak = new std::vector<int>(100);
    const std::size_t seen = counter.count();
    delete leak;
    EXPECT_GE(seen, 2u);
}

} // namespace Engine::Tests

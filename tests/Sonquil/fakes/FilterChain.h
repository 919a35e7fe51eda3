#pragma once

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioFilter.h"
#include "engine/audio/AudioSettings.h"
#include "engine/audio/AudioSource.h"
#include "engine/scene/GameObject.h"
#include "tests/engine/runtime/RuntimeFixture.h"

namespace Sonquil::Tests {

// Keeps every block it is given. The offline driver mixes on the test's thread, so growing the vector
// here is harmless.
class TapFilter final : public Engine::AudioFilter {
public:
    void OnAudioFilterRead(float* data, int frames, int channels) noexcept override {
        seenChannels = channels;
        blockFrames.push_back(frames);
        samples.insert(samples.end(), data, data + static_cast<std::ptrdiff_t>(frames) * channels);
    }
    [[nodiscard]] float At(int frame, int channel) const {
        return samples[static_cast<std::size_t>(frame * seenChannels + channel)];
    }
    [[nodiscard]] int Frames() const { return seenChannels > 0 ? static_cast<int>(samples.size()) / seenChannels : 0; }

    std::vector<float> samples;
    std::vector<int> blockFrames; // frames of each call, in order
    int seenChannels = 0;
};

// The offline driver in one output layout, and a source whose effect under test sits between two taps:
// what the effect was given and what it made of it, for every channel of the layout.
class FilterLayoutTest : public Engine::Tests::RuntimeTest,
                         public ::testing::WithParamInterface<Engine::AudioSpeakerMode> {
protected:
    static constexpr int Rate = 48000;
    static constexpr int Block = 1024;

    void SetUp() override {
        RuntimeTest::SetUp();
        Engine::AudioConfiguration configuration;
        configuration.speakerMode = GetParam();
        Engine::AudioSettings::Boot(Engine::AudioDriver::Offline, configuration);
    }
    void TearDown() override {
        RuntimeTest::TearDown();
        Engine::AudioSettings::Shutdown();
    }

    [[nodiscard]] static int Channels() { return Engine::ChannelsOf(GetParam()); }

    // A mono clip: the mixer copies it to every output channel.
    static std::shared_ptr<Engine::AudioClip> Clip(int frames, const std::function<float(int)>& sample) {
        auto clip = Engine::AudioClip::Create("signal", frames, 1, Rate);
        std::vector<float> data(static_cast<std::size_t>(frames));
        for (int f = 0; f < frames; ++f) {
            data[static_cast<std::size_t>(f)] = sample(f);
        }
        EXPECT_TRUE(clip->SetData(data, 0));
        return clip;
    }
    static std::shared_ptr<Engine::AudioClip> Sine(int frames, double hz, float amplitude = 0.5f) {
        return Clip(frames,
                    [=](int f) { return amplitude * static_cast<float>(std::sin(6.283185307179586 * hz * f / Rate)); });
    }

    // Source -> tap -> Effect -> tap; returns the effect. Play() starts it.
    template <class Effect>
    Effect& Chain(std::shared_ptr<Engine::AudioClip> clip) {
        Engine::GameObject* object = Engine::GameObject::Create("Voice");
        source = object->AddComponent<Engine::AudioSource>();
        source->SetClip(std::move(clip));
        in = object->AddComponent<TapFilter>();
        auto* effect = object->AddComponent<Effect>();
        out = object->AddComponent<TapFilter>();
        return *effect;
    }
    void Play(int blocks) {
        source->Play();
        Engine::AudioSettings::RenderBlocks(blocks);
    }

    Engine::AudioSource* source = nullptr;
    TapFilter* in = nullptr;
    TapFilter* out = nullptr;
};

inline std::string LayoutName(const ::testing::TestParamInfo<Engine::AudioSpeakerMode>& info) {
    switch (info.param) {
    case Engine::AudioSpeakerMode::Mono:
        return "Mono";
    case Engine::AudioSpeakerMode::Stereo:
        return "Stereo";
    case Engine::AudioSpeakerMode::Mode5point1:
        return "Surround51";
    case Engine::AudioSpeakerMode::Mode7point1:
        return "Surround71";
    default:
        return "Mode" + std::to_string(static_cast<int>(info.param));
    }
}

// Mono, stereo, 5.1 and 7.1: the widest layout the mixer makes.
inline auto EveryLayout() {
    return ::testing::Values(Engine::AudioSpeakerMode::Mono, Engine::AudioSpeakerMode::Stereo,
                             Engine::AudioSpeakerMode::Mode5point1, Engine::AudioSpeakerMode::Mode7point1);
}

} // namespace Sonquil::Tests

#pragma once

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Sonquil/AudioBus.h"
#include "Sonquil/AudioHub.h"
#include "Sonquil/Sound.h"
#include "engine/loop/FrameLoop.h"
#include "tests/engine/audio/AudioFixture.h"

namespace Sonquil::Tests {

// A hub on the offline driver with one route per bus; each Frame() runs one engine frame as long as one
// mixed block, so frame time and the DSP clock move together.
class HubTest : public Engine::Tests::AudioTest {
protected:
    static constexpr float BlockSeconds = static_cast<float>(Block) / Rate;

    void SetUp() override {
        AudioTest::SetUp();
        settings.sourceCount = sources;
        settings.voiceCount = voices;
        hub = AudioHub::Initialize(settings);
        ASSERT_NE(hub, nullptr);
        for (int bus = 0; bus < BusCount; ++bus) {
            channels.push_back(std::make_unique<BusChannel>("Bus " + std::to_string(bus)));
            channels.back()->bus = static_cast<AudioBus>(bus);
        }
        Frame(); // the clock has run, so one-shots are admitted
    }

    std::unique_ptr<Sound> MakeSound(std::shared_ptr<Engine::AudioClip> clip, const std::string& name = "Cue",
                                     int bus = 0) {
        auto sound = std::make_unique<Sound>(name);
        sound->clip = std::move(clip);
        sound->output = channels[static_cast<std::size_t>(bus)].get();
        return sound;
    }

    static void Frame(int count = 1) {
        for (int i = 0; i < count; ++i) {
            Engine::FrameLoop::Tick(BlockSeconds);
            Render(1);
        }
    }
    static void ClearOutput() { Engine::AudioSettings::offlineDevice()->ClearOutput(); }

    // A clip whose samples count the seconds of the clip: the value heard tells the play position.
    static std::shared_ptr<Engine::AudioClip> Ramp(int frames) {
        return MakeClip(frames, [](int f, int) { return static_cast<float>(f) / Rate; });
    }

    int sources = 4;
    int voices = 8;
    AudioHubSettings settings;
    AudioHub* hub = nullptr;
    std::vector<std::unique_ptr<BusChannel>> channels;
};

} // namespace Sonquil::Tests

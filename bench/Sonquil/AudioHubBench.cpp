// Main-thread cost of the library's per-frame work with a full pool: 128 looping 3-D voices on 32
// sources (the rest run on their own timelines), each frame moving the voices' targets, running the
// hub's frame and late updates (fades, timelines, gains, source writes, source sorting) and mixing one
// block. The reported time is the hub's share only; the mix's share of its 21.3 ms block deadline is a
// counter.
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "Sonquil/AudioBus.h"
#include "Sonquil/AudioHub.h"
#include "Sonquil/Sound.h"
#include "Sonquil/Voice.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSettings.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Lifecycle.h"
#include "engine/scene/Transform.h"

namespace {

using namespace Sonquil;

void BM_AudioHub_FrameUpdate(benchmark::State& state) {
    Engine::Lifecycle::ResetAll();
    Engine::AudioSettings::Boot(Engine::AudioDriver::Offline);
    AudioHubSettings settings;
    AudioHub* hub = AudioHub::Initialize(settings);
    BusChannel channel;
    auto clip = Engine::AudioClip::Create("tone", 48000, 1, 48000);
    std::vector<float> samples(48000, 0.1f);
    clip->SetData(samples, 0);
    std::vector<std::unique_ptr<Sound>> sounds;
    std::vector<Engine::GameObject*> targets;
    Engine::AudioSettings::RenderBlocks(1);
    for (int i = 0; i < 128; ++i) {
        auto sound = std::make_unique<Sound>("Emitter " + std::to_string(i));
        sound->clip = clip;
        sound->output = &channel;
        sound->loop = true;
        sound->spatialBlend = 1.0f;
        sound->priority = 64 + i % 128;
        Engine::GameObject* target = Engine::GameObject::Create("Target " + std::to_string(i));
        PlayOptions options;
        options.follow = &target->transform();
        AudioHub::Play(sound.get(), options);
        sounds.push_back(std::move(sound));
        targets.push_back(target);
    }
    double mixSeconds = 0.0;
    int frame = 0;
    for (auto _ : state) {
        ++frame;
        for (std::size_t i = 0; i < targets.size(); ++i) {
            targets[i]->transform().SetPosition({static_cast<float>(i % 16), 0.0f, static_cast<float>(frame % 50)});
        }
        hub->Update();
        hub->LateUpdate();
        state.PauseTiming();
        const auto start = std::chrono::steady_clock::now();
        Engine::AudioSettings::RenderBlocks(1);
        mixSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.ResumeTiming();
    }
    state.counters["mix_share_of_block"] = mixSeconds / static_cast<double>(state.iterations()) / (1024.0 / 48000.0);
    Engine::Lifecycle::ResetAll();
    Engine::AudioSettings::Shutdown();
}
BENCHMARK(BM_AudioHub_FrameUpdate)->Unit(benchmark::kMicrosecond);

} // namespace

// Main-thread cost of occlusion in a built-up city: 5,000 box buildings, 64 looping 3-D voices moving
// through the streets around the listener, each with the default jittered probe (three casts per voice
// update, every frame) and its high shelf. Each iteration is one frame of the hub (frame and late
// updates: voices, occlusion, gains, source writes); mixing is left out of the time. A second benchmark
// runs the same city without occlusion, so the difference is occlusion's share.
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "Sonquil/AudioBus.h"
#include "Sonquil/AudioHub.h"
#include "Sonquil/AudioListenerRig.h"
#include "Sonquil/OcclusionProbeSettings.h"
#include "Sonquil/PhysicMaterialTable.h"
#include "Sonquil/Sound.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSettings.h"
#include "engine/math/Random.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicMaterial.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Lifecycle.h"
#include "engine/scene/Transform.h"

namespace {

using namespace Sonquil;

constexpr int BuildingLayer = 8;
constexpr int Columns = 100;
constexpr int Rows = 50;         // 5,000 buildings
constexpr float Spacing = 16.0f; // 10-unit blocks, 6-unit streets
constexpr int Emitters = 64;

void BuildCity(Engine::PhysicMaterial& concrete) {
    Engine::Random::InitState(3);
    for (int row = 0; row < Rows; ++row) {
        for (int column = 0; column < Columns; ++column) {
            Engine::GameObject* building = Engine::GameObject::Create("Building");
            building->SetLayer(BuildingLayer);
            const float height = Engine::Random::Range(6.0f, 40.0f);
            building->transform().SetPosition(
                {static_cast<float>(column) * Spacing, height / 2.0f, static_cast<float>(row) * Spacing});
            auto* box = building->AddComponent<Engine::BoxCollider>();
            box->SetSize({10.0f, height, 10.0f});
            box->SetSharedMaterial(&concrete);
        }
    }
}

void RunCity(benchmark::State& state, bool occluded) {
    Engine::Lifecycle::ResetAll();
    Engine::AudioSettings::Boot(Engine::AudioDriver::Offline);
    Engine::PhysicMaterial concrete("Concrete");
    PhysicMaterialTable table;
    table.entries.push_back({&concrete, 0.8f, 0.3f});
    table.Rebuild();
    BuildCity(concrete);
    OcclusionProbeSettings probe;
    probe.rayMask = 1 << BuildingLayer;
    probe.materialTable = &table;
    probe.useFilter = true;

    AudioHubSettings settings;
    settings.sourceCount = Emitters; // every voice audible, so every voice updates each frame
    settings.voiceCount = 2 * Emitters;
    AudioHub* hub = AudioHub::Initialize(settings);
    const Engine::Vector3 centre{Columns * Spacing / 2.0f + 3.0f, 1.7f, Rows * Spacing / 2.0f + 3.0f};
    hub->listenerRig()->transform().SetPosition(centre);
    BusChannel channel;
    auto clip = Engine::AudioClip::Create("hum", 48000, 1, 48000);
    clip->SetData(std::vector<float>(48000, 0.1f), 0);
    Engine::AudioSettings::RenderBlocks(1);
    std::vector<std::unique_ptr<Sound>> sounds;
    std::vector<Engine::GameObject*> targets;
    for (int i = 0; i < Emitters; ++i) {
        auto sound = std::make_unique<Sound>("Emitter " + std::to_string(i));
        sound->clip = clip;
        sound->output = &channel;
        sound->loop = true;
        sound->spatialBlend = 1.0f;
        sound->occlusion = occluded ? &probe : nullptr;
        Engine::GameObject* target = Engine::GameObject::Create("Car " + std::to_string(i));
        PlayOptions options;
        options.follow = &target->transform();
        AudioHub::Play(sound.get(), options);
        sounds.push_back(std::move(sound));
        targets.push_back(target);
    }
    int frame = 0;
    for (auto _ : state) {
        ++frame;
        for (int i = 0; i < Emitters; ++i) {
            // Cars along the streets within 45 units of the listener, moving a little every frame.
            const float lane = static_cast<float>(i % 8 - 4) * Spacing;
            const float along = static_cast<float>((i * 7 + frame) % 90) - 45.0f;
            const Engine::Vector3 at =
                i % 2 == 0 ? Engine::Vector3{along, 0.5f, lane} : Engine::Vector3{lane, 0.5f, along};
            targets[static_cast<std::size_t>(i)]->transform().SetPosition(centre + at);
        }
        hub->Update();
        hub->LateUpdate();
        state.PauseTiming();
        Engine::AudioSettings::RenderBlocks(1);
        state.ResumeTiming();
    }
    state.counters["casts_per_frame"] = occluded ? 3.0 * Emitters : 0.0;
    Engine::Lifecycle::ResetAll();
    Engine::AudioSettings::Shutdown();
}

void BM_Occlusion_CityFrame(benchmark::State& state) {
    RunCity(state, true);
}
BENCHMARK(BM_Occlusion_CityFrame)->Unit(benchmark::kMicrosecond);

void BM_Occlusion_CityFrameWithoutOcclusion(benchmark::State& state) {
    RunCity(state, false);
}
BENCHMARK(BM_Occlusion_CityFrameWithoutOcclusion)->Unit(benchmark::kMicrosecond);

} // namespace

/*
 * Measures particle simulation alone, and simulation followed by collecting into a draw list.
 * MakeSystems creates the particle systems and brings them to a steady population before timing
 * starts. The benchmarks then call Step on each system directly, without running the frame loop.
 * The returned pointers do not own the systems, which belong to the scene, so they must not be
 * used after Lifecycle::ResetAll.
 */
#include <vector>

#include <benchmark/benchmark.h>

#include "engine/loop/FrameLoop.h"
#include "engine/render/DrawList.h"
#include "engine/render/effects/ParticleSystem.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Lifecycle.h"

using namespace Engine;

namespace {

constexpr int SystemCount = 10;
constexpr int ParticlesPerSystem = 1000;
constexpr float FrameTime = 1.0f / 60.0f;

// Ten systems held at about a thousand live particles each: a rate of 1,000/s with one-second lives,
// falling under gravity from a sphere, with size and colour over lifetime on.
std::vector<ParticleSystem*> MakeSystems() {
    std::vector<ParticleSystem*> systems;
    for (int i = 0; i < SystemCount; ++i) {
        auto* system = GameObject::Create("Particles")->AddComponent<ParticleSystem>();
        system->main().maxParticles = ParticlesPerSystem;
        system->main().startLifetime = 1.0f;
        system->main().startSpeed = ParticleRange(0.5f, 2.0f);
        system->main().gravityModifier = 0.2f;
        system->main().simulationSpace = ParticleSystemSimulationSpace::World;
        // 1,000 births per second with one-second lives settles at 1,000 live particles, the same
        // as the maxParticles limit. At 60 steps a second that is about 17 births per step.
        system->emission().rateOverTime = static_cast<float>(ParticlesPerSystem);
        system->shape().shapeType = ParticleSystemShapeType::Sphere;
        system->sizeOverLifetime().enabled = true;
        system->colorOverLifetime().enabled = true;
        // A separate fixed seed per system makes runs repeatable without making the ten systems
        // identical.
        system->SetRandomSeed(i);
        // Advances one full lifetime up front, so the first timed step already sees a filled
        // system.
        system->Simulate(1.0f);
        system->Play();
        systems.push_back(system);
    }
    return systems;
}

void BM_ParticleSystem_Simulate10x1000(benchmark::State& state) {
    Lifecycle::ResetAll();
    const std::vector<ParticleSystem*> systems = MakeSystems();
    for (auto _ : state) {
        for (ParticleSystem* system : systems) {
            system->Step(FrameTime);
        }
        benchmark::DoNotOptimize(systems.front()->particleCount());
    }
    // Uses the nominal 10,000 particles per iteration, not a count of those actually alive.
    state.SetItemsProcessed(state.iterations() * SystemCount * ParticlesPerSystem);
    Lifecycle::ResetAll();
}
BENCHMARK(BM_ParticleSystem_Simulate10x1000);

// Simulation plus building the ten billboard meshes the cameras would draw (no GPU needed).
void BM_ParticleSystem_SimulateAndCollect10x1000(benchmark::State& state) {
    Lifecycle::ResetAll();
    const std::vector<ParticleSystem*> systems = MakeSystems();
    DrawList list;
    for (auto _ : state) {
        // Emptied each iteration, so the list holds one frame's draws instead of piling up across
        // the run.
        list.Clear();
        for (ParticleSystem* system : systems) {
            system->Step(FrameTime);
            system->Collect(list);
        }
        benchmark::DoNotOptimize(list.size());
    }
    state.SetItemsProcessed(state.iterations() * SystemCount * ParticlesPerSystem);
    Lifecycle::ResetAll();
}
BENCHMARK(BM_ParticleSystem_SimulateAndCollect10x1000);

} // namespace

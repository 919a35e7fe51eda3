#include <array>
#include <vector>

#include <benchmark/benchmark.h>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Physics.h"
#include "engine/render/Primitives.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Lifecycle.h"
#include "engine/scene/Transform.h"

namespace Engine {
namespace {

constexpr int GridSide = 128;

// A city's worth of colliders placed street by street, as a restore places them: each building a mesh
// collider on a shared box mesh and a trigger-free box, its bounds read at once (which enters it into the
// collision world), and every third one asks for its neighbours.
void PlaceCity(int buildings, Mesh* box) {
    std::array<Ref<Collider>, 64> found;
    for (int i = 0; i < buildings; ++i) {
        const float x = static_cast<float>(i % GridSide) * 2.0f;
        const float z = static_cast<float>(i / GridSide) * 2.0f;
        GameObject* building = GameObject::Create("Building");
        building->transform().SetPosition({x, 0.0f, z});
        auto* shape = building->AddComponent<MeshCollider>();
        shape->SetSharedMesh(box);
        benchmark::DoNotOptimize(shape->bounds());
        GameObject* top = GameObject::Create("Top", &building->transform());
        top->transform().SetLocalPosition({0.0f, 1.5f, 0.0f});
        benchmark::DoNotOptimize(top->AddComponent<BoxCollider>()->bounds());
        if (i % 3 == 0) {
            benchmark::DoNotOptimize(Physics::OverlapSphereCandidatesNonAlloc({x, 0.0f, z}, 3.0f, found));
        }
    }
}

void BM_Physics_PlaceCity(benchmark::State& state) {
    Lifecycle::ResetAll();
    Mesh* box = Primitives::Shared(PrimitiveType::Cube);
    for (auto _ : state) {
        PlaceCity(static_cast<int>(state.range(0)), box);
        state.PauseTiming();
        Lifecycle::ResetAll();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_Physics_PlaceCity)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// Neighbour queries in a placed city.
void BM_Physics_OverlapSphereCandidates(benchmark::State& state) {
    Lifecycle::ResetAll();
    Mesh* box = Primitives::Shared(PrimitiveType::Cube);
    PlaceCity(10000, box);
    std::array<Ref<Collider>, 64> found;
    int i = 0;
    for (auto _ : state) {
        const float x = static_cast<float>(i % GridSide) * 2.0f;
        const float z = static_cast<float>((i / GridSide) % 78) * 2.0f;
        benchmark::DoNotOptimize(Physics::OverlapSphereCandidatesNonAlloc({x, 0.0f, z}, 3.0f, found));
        i += 7;
    }
    Lifecycle::ResetAll();
}
BENCHMARK(BM_Physics_OverlapSphereCandidates);

} // namespace
} // namespace Engine

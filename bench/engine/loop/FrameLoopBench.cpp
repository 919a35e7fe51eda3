/*
 * Times FrameLoop::Tick over 10,000 behaviours, first with plain Update and LateUpdate overrides
 * and then with one waiting coroutine each. Both benchmarks reset the scene, build it, run one
 * untimed tick and then measure, and they clean up afterwards so the next benchmark starts empty.
 */
#include <benchmark/benchmark.h>

#include "engine/loop/FrameLoop.h"
#include "engine/runtime/CoroutineScheduler.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Lifecycle.h"

namespace {

using namespace Engine;

class Spinner : public Behaviour {
public:
    float angle = 0.0f;
    void Update() override { angle += 1.0f; }
    // The decay keeps the angle bounded: adding 1 and scaling by 0.999 settles near 999.
    void LateUpdate() override { angle *= 0.999f; }
};

class Waiter : public Behaviour {
public:
    int steps = 0;
    Coroutine Loop() {
        // Never returns, so each waiter still has a suspended coroutine when timing ends.
        for (;;) {
            co_await NextFrame{};
            ++steps;
        }
    }
};

// One frame of a scene with 10,000 behaviours that update and late-update.
void BM_FrameLoop_TickTenThousandBehaviours(benchmark::State& state) {
    Lifecycle::ResetAll();
    for (int i = 0; i < 10000; ++i) {
        GameObject::Create("spinner")->AddComponent<Spinner>();
    }
    FrameLoop::Tick(0.016f); // every Start runs here
    for (auto _ : state) {
        FrameLoop::Tick(0.016f);
    }
    Lifecycle::ResetAll();
    FrameLoop::Reset();
}
BENCHMARK(BM_FrameLoop_TickTenThousandBehaviours)->Unit(benchmark::kMicrosecond);

// One frame with 10,000 behaviours each resuming a coroutine every frame.
void BM_FrameLoop_TickTenThousandCoroutines(benchmark::State& state) {
    Lifecycle::ResetAll();
    for (int i = 0; i < 10000; ++i) {
        auto* waiter = GameObject::Create("waiter")->AddComponent<Waiter>();
        waiter->StartCoroutine(waiter->Loop());
    }
    FrameLoop::Tick(0.016f);
    for (auto _ : state) {
        FrameLoop::Tick(0.016f);
    }
    // The suspended loops use their Waiter through this, so they are dropped before ResetAll tears
    // the scene down.
    CoroutineScheduler::Main().Clear();
    Lifecycle::ResetAll();
    FrameLoop::Reset();
}
BENCHMARK(BM_FrameLoop_TickTenThousandCoroutines)->Unit(benchmark::kMicrosecond);

} // namespace

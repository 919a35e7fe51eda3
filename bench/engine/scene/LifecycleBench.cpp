#include <chrono>
#include <memory>
#include <vector>

#include <benchmark/benchmark.h>

#include "engine/scene/Destroy.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Lifecycle.h"

namespace Engine {
namespace {

struct Spinner : Behaviour {
    void Update() override { angle += 1.0f; }
    float angle = 0.0f;
};

// Overrides nothing per frame, so it should cost nothing per frame.
struct Idle : Behaviour {
    void Start() override { started = true; }
    bool started = false;
};

void Frame() {
    Lifecycle::RunStart();
    Lifecycle::RunUpdate();
    Lifecycle::RunLateUpdate();
    Lifecycle::FlushDestroys();
}

void BM_Lifecycle_FrameWith10000Behaviours(benchmark::State& state) {
    Lifecycle::ResetAll();
    const auto idle = static_cast<int>(state.range(0));
    for (int i = 0; i < 10000; ++i) {
        GameObject* object = GameObject::Create("unit");
        if (i < idle) {
            object->AddComponent<Idle>();
        } else {
            object->AddComponent<Spinner>();
        }
    }
    Frame();
    for (auto _ : state) {
        Frame();
    }
    state.SetItemsProcessed(state.iterations() * 10000);
    Lifecycle::ResetAll();
}
// Argument: how many of the 10,000 behaviours have no Update.
BENCHMARK(BM_Lifecycle_FrameWith10000Behaviours)->Arg(0)->Arg(5000)->Arg(10000);

// A frame in which 100 objects are made and 100 destroyed, as a busy city frame might.
void BM_Lifecycle_FrameWithChurn(benchmark::State& state) {
    Lifecycle::ResetAll();
    for (int i = 0; i < 10000; ++i) {
        GameObject::Create("unit")->AddComponent<Spinner>();
    }
    Frame();
    std::vector<GameObject*> recent;
    for (auto _ : state) {
        for (GameObject* object : recent) {
            Destroy(object);
        }
        recent.clear();
        for (int i = 0; i < 100; ++i) {
            GameObject* object = GameObject::Create("new");
            object->AddComponent<Spinner>();
            recent.push_back(object);
        }
        Frame();
    }
    Lifecycle::ResetAll();
}
BENCHMARK(BM_Lifecycle_FrameWithChurn);

// A unit that moves in Update and settles in LateUpdate, as the city's walkers do; the same work on a plain
// class with virtual functions is the yardstick.
struct Walker : Behaviour {
    void Update() override { position += speed; }
    void LateUpdate() override { settled = position * 0.5f; }
    float position = 0.f;
    float speed = 0.25f;
    float settled = 0.f;
};

struct PlainUnit {
    virtual ~PlainUnit() = default;
    virtual void Update() = 0;
    virtual void LateUpdate() = 0;
};

struct PlainWalker final : PlainUnit {
    void Update() override { position += speed; }
    void LateUpdate() override { settled = position * 0.5f; }
    float position = 0.f;
    float speed = 0.25f;
    float settled = 0.f;
};

// Update and LateUpdate of 10,000 behaviours against a plain loop of the same virtual calls over 10,000
// heap objects, the two timed in turn in each iteration; engine_over_plain is the ratio.
void BM_Lifecycle_UpdatesVersusPlainVirtualLoop(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    constexpr int Count = 10000;
    Lifecycle::ResetAll();
    std::vector<std::unique_ptr<PlainUnit>> plain;
    plain.reserve(Count);
    for (int i = 0; i < Count; ++i) {
        plain.push_back(std::make_unique<PlainWalker>());
    }
    for (int i = 0; i < Count; ++i) {
        GameObject::Create("walker")->AddComponent<Walker>();
    }
    Frame();
    Clock::duration engineTime{};
    Clock::duration plainTime{};
    for (auto _ : state) {
        const auto start = Clock::now();
        Lifecycle::RunUpdate();
        Lifecycle::RunLateUpdate();
        const auto middle = Clock::now();
        for (const auto& unit : plain) {
            unit->Update();
        }
        for (const auto& unit : plain) {
            unit->LateUpdate();
        }
        const auto end = Clock::now();
        engineTime += middle - start;
        plainTime += end - middle;
        benchmark::ClobberMemory();
    }
    const double frames = static_cast<double>(state.iterations());
    const double engineNs = std::chrono::duration<double, std::nano>(engineTime).count() / frames;
    const double plainNs = std::chrono::duration<double, std::nano>(plainTime).count() / frames;
    state.counters["engine_ns"] = engineNs;
    state.counters["plain_ns"] = plainNs;
    state.counters["engine_over_plain"] = plainNs > 0.0 ? engineNs / plainNs : 0.0;
    Lifecycle::ResetAll();
}
BENCHMARK(BM_Lifecycle_UpdatesVersusPlainVirtualLoop);

} // namespace
} // namespace Engine

#include <algorithm>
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

// Has neither Start nor any per-frame callback, like most of a city's markers.
struct Marker : Behaviour {
    void Awake() override { awoken = true; }
    bool awoken = false;
};

// The first frame after 10,000 behaviours were made, as after a city was built: their starts run there.
// Argument: how many of them have a Start (the rest have none).
void BM_Lifecycle_FirstFrameAfter10000New(benchmark::State& state) {
    Lifecycle::ResetAll();
    const auto withStart = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        Lifecycle::ResetAll();
        for (int i = 0; i < 10000; ++i) {
            GameObject* object = GameObject::Create("unit");
            if (i < withStart) {
                object->AddComponent<Idle>();
            } else {
                object->AddComponent<Marker>();
            }
        }
        state.ResumeTiming();
        Frame();
    }
    state.SetItemsProcessed(state.iterations() * 10000);
    Lifecycle::ResetAll();
}
BENCHMARK(BM_Lifecycle_FirstFrameAfter10000New)->Arg(0)->Arg(10000)->Iterations(50);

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

using PlainUnits = std::vector<std::unique_ptr<PlainUnit>>;

void RunPlain(const PlainUnits& units) {
    for (const auto& unit : units) {
        unit->Update();
    }
    for (const auto& unit : units) {
        unit->LateUpdate();
    }
}

// Update and LateUpdate of 10,000 behaviours against plain loops of the same virtual calls over 10,000
// heap objects, each side timed in turn in every iteration. The packed objects were allocated back to
// back (the best a plain loop gets); the interleaved ones one by one between the game objects, as objects
// made while a game runs are.
void BM_Lifecycle_UpdatesVersusPlainVirtualLoop(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    constexpr int Count = 10000;
    Lifecycle::ResetAll();
    PlainUnits packed;
    PlainUnits interleaved;
    packed.reserve(Count);
    interleaved.reserve(Count);
    for (int i = 0; i < Count; ++i) {
        packed.push_back(std::make_unique<PlainWalker>());
    }
    for (int i = 0; i < Count; ++i) {
        GameObject::Create("walker")->AddComponent<Walker>();
        interleaved.push_back(std::make_unique<PlainWalker>());
    }
    Frame();
    Clock::duration engineTime{};
    Clock::duration packedTime{};
    Clock::duration interleavedTime{};
    for (auto _ : state) {
        const auto start = Clock::now();
        Lifecycle::RunUpdate();
        Lifecycle::RunLateUpdate();
        const auto engineEnd = Clock::now();
        RunPlain(packed);
        const auto packedEnd = Clock::now();
        RunPlain(interleaved);
        const auto end = Clock::now();
        engineTime += engineEnd - start;
        packedTime += packedEnd - engineEnd;
        interleavedTime += end - packedEnd;
        benchmark::ClobberMemory();
    }
    const double frames = static_cast<double>(state.iterations());
    auto perFrame = [frames](Clock::duration time) {
        return std::chrono::duration<double, std::nano>(time).count() / frames;
    };
    const double engineNs = perFrame(engineTime);
    state.counters["engine_ns"] = engineNs;
    state.counters["plain_packed_ns"] = perFrame(packedTime);
    state.counters["plain_interleaved_ns"] = perFrame(interleavedTime);
    state.counters["engine_over_plain"] = engineNs / std::max(1.0, perFrame(packedTime));
    state.counters["engine_over_plain_interleaved"] = engineNs / std::max(1.0, perFrame(interleavedTime));
    Lifecycle::ResetAll();
}
BENCHMARK(BM_Lifecycle_UpdatesVersusPlainVirtualLoop);

// Walkers of several types made in turn, as a scene of mixed prefabs has them: no two neighbours on the
// frame lists share a type. Argument: how many types take turns (1 is the best case above).
template <int K>
struct WalkerKind : Walker {};

void BM_Lifecycle_UpdatesOfTypesTakingTurns(benchmark::State& state) {
    Lifecycle::ResetAll();
    const auto kinds = static_cast<int>(state.range(0));
    for (int i = 0; i < 10000; ++i) {
        GameObject* object = GameObject::Create("walker");
        switch (i % kinds) {
        case 0:
            object->AddComponent<WalkerKind<0>>();
            break;
        case 1:
            object->AddComponent<WalkerKind<1>>();
            break;
        case 2:
            object->AddComponent<WalkerKind<2>>();
            break;
        default:
            object->AddComponent<WalkerKind<3>>();
            break;
        }
    }
    Frame();
    for (auto _ : state) {
        Lifecycle::RunUpdate();
        Lifecycle::RunLateUpdate();
    }
    state.SetItemsProcessed(state.iterations() * 10000);
    Lifecycle::ResetAll();
}
BENCHMARK(BM_Lifecycle_UpdatesOfTypesTakingTurns)->Arg(1)->Arg(4);

} // namespace
} // namespace Engine

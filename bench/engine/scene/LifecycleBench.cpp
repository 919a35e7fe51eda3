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

} // namespace
} // namespace Engine

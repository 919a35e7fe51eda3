#include <memory>
#include <vector>

#include <benchmark/benchmark.h>

#include "engine/di/DiContainer.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/CloneMap.h"
#include "engine/scene/Destroy.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/Lifecycle.h"
#include "engine/scene/Prefab.h"
#include "engine/scene/Transform.h"

namespace Engine {
namespace {

constexpr int InstanceCount = 1000;
constexpr int ObjectsPerPrefab = 10;

// A cell variant's shape: a root with a behaviour that keeps references to its parts, three groups of
// two meshes each, and a marker; every object placed locally.
struct Settings {};

struct Variant : Behaviour, IInjectable {
    void Awake() override { awoken = true; }
    void Inject(DiContainer& container) override { settings = &container.Resolve<Settings>(); }
    Component* CloneInto(GameObject& target, CloneMap& map) const override {
        auto* copy = target.AddComponent<Variant>();
        map.Remap(copy->first, first);
        map.Remap(copy->marker, marker);
        return copy;
    }
    Ref<MeshRenderer> first;
    Ref<Transform> marker;
    Settings* settings = nullptr;
    bool awoken = false;
};

void AddMesh(GameObject& object) {
    object.AddComponent<MeshFilter>();
    object.AddComponent<MeshRenderer>();
}

void BuildVariant(GameObject& root) {
    auto* variant = root.AddComponent<Variant>();
    AddMesh(root);
    for (int group = 0; group < 3; ++group) {
        GameObject* node = GameObject::Create("group", &root.transform());
        node->transform().SetLocalPosition({static_cast<float>(group), 0.0f, 0.0f});
        for (int part = 0; part < 2; ++part) {
            GameObject* mesh = GameObject::Create("part", &node->transform());
            mesh->transform().SetLocalPositionAndRotation({0.0f, static_cast<float>(part), 0.0f},
                                                          Quaternion::Euler(0.0f, 90.0f * part, 0.0f));
            AddMesh(*mesh);
            if (!variant->first) {
                variant->first = Ref<MeshRenderer>(mesh->GetComponent<MeshRenderer>());
            }
        }
    }
    GameObject* marker = GameObject::Create("marker", &root.transform());
    marker->transform().SetLocalScale({2.0f, 2.0f, 2.0f});
    variant->marker = Ref<Transform>(&marker->transform());
}

const Prefab& VariantPrefab() {
    static const Prefab prefab("variant", BuildVariant);
    return prefab;
}

void Clear(std::vector<GameObject*>& made) {
    for (GameObject* object : made) {
        Destroy(object);
    }
    Lifecycle::FlushDestroys();
    made.clear();
}

template <class Make>
void Run(benchmark::State& state, bool underParent, Make make) {
    Lifecycle::ResetAll();
    Transform* parent = underParent ? &GameObject::Create("grid")->transform() : nullptr;
    if (parent != nullptr) {
        parent->SetPosition({5.0f, 0.0f, 5.0f});
    }
    std::vector<GameObject*> made;
    made.reserve(InstanceCount);
    for (auto _ : state) {
        for (int i = 0; i < InstanceCount; ++i) {
            made.push_back(make(parent));
        }
        state.PauseTiming();
        Clear(made);
        state.ResumeTiming();
    }
    // Printed in seconds with an SI prefix: "1.2u" is 1.2 µs per game object made.
    state.counters["per_object"] =
        benchmark::Counter(static_cast<double>(InstanceCount * ObjectsPerPrefab),
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    Lifecycle::ResetAll();
}

// Argument: 1 to instantiate under a parent, 0 as scene roots.
void BM_Instantiate_Prefab(benchmark::State& state) {
    Run(state, state.range(0) != 0,
        [](Transform* parent) { return Instantiate(VariantPrefab(), InstantiateOptions{.parent = parent}); });
}
BENCHMARK(BM_Instantiate_Prefab)->Arg(0)->Arg(1);

// Copying a live hierarchy, references between its components remapped.
void BM_Instantiate_CloneLive(benchmark::State& state) {
    Run(state, state.range(0) != 0, [](Transform* parent) {
        return Instantiate(VariantPrefab().Template(), InstantiateOptions{.parent = parent});
    });
}
BENCHMARK(BM_Instantiate_CloneLive)->Arg(0)->Arg(1);

// Through the container, which injects every component before Awake.
void BM_Instantiate_PrefabInjected(benchmark::State& state) {
    Settings settings;
    DiContainer container;
    container.BindInstance(settings);
    Run(state, state.range(0) != 0,
        [&container](Transform* parent) { return container.InstantiatePrefab(VariantPrefab(), parent); });
}
BENCHMARK(BM_Instantiate_PrefabInjected)->Arg(0)->Arg(1);

// The other half of the cost: destroying the instances (deferred, then flushed as at the end of a frame),
// their making untimed. Argument: 1 for instances under a parent, 0 for scene roots.
void BM_Instantiate_DestroyPrefabs(benchmark::State& state) {
    Lifecycle::ResetAll();
    Transform* parent = state.range(0) != 0 ? &GameObject::Create("grid")->transform() : nullptr;
    std::vector<GameObject*> made;
    made.reserve(InstanceCount);
    for (auto _ : state) {
        state.PauseTiming();
        for (int i = 0; i < InstanceCount; ++i) {
            made.push_back(Instantiate(VariantPrefab(), InstantiateOptions{.parent = parent}));
        }
        state.ResumeTiming();
        Clear(made);
    }
    state.counters["per_object"] =
        benchmark::Counter(static_cast<double>(InstanceCount * ObjectsPerPrefab),
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    Lifecycle::ResetAll();
}
BENCHMARK(BM_Instantiate_DestroyPrefabs)->Arg(0)->Arg(1);

// Unloading everything at once, as leaving a city does: every instance freed with its scene.
void BM_Instantiate_ResetAllPrefabs(benchmark::State& state) {
    Lifecycle::ResetAll();
    for (auto _ : state) {
        state.PauseTiming();
        Transform* parent = &GameObject::Create("grid")->transform();
        for (int i = 0; i < InstanceCount; ++i) {
            Instantiate(VariantPrefab(), InstantiateOptions{.parent = parent});
        }
        state.ResumeTiming();
        Lifecycle::ResetAll();
    }
    state.counters["per_object"] =
        benchmark::Counter(static_cast<double>(InstanceCount * ObjectsPerPrefab),
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_Instantiate_ResetAllPrefabs);

} // namespace
} // namespace Engine

#include <vector>

#include <benchmark/benchmark.h>

#include "engine/scene/GameObject.h"
#include "engine/scene/Lifecycle.h"
#include "engine/scene/Transform.h"

namespace Engine {
namespace {

constexpr int NodeCount = 10000;

// Deep: a single chain. Wide: a root with 100 children of 99 children each.
std::vector<Transform*> Build(bool deep) {
    std::vector<Transform*> nodes;
    nodes.reserve(NodeCount);
    nodes.push_back(&GameObject::Create("root")->transform());
    if (deep) {
        for (int i = 1; i < NodeCount; ++i) {
            Transform& node = GameObject::Create("node", nodes.back())->transform();
            node.SetLocalPosition({0.0f, 1.0f, 0.0f});
            node.SetLocalRotation(Quaternion::Euler(0.0f, 1.0f, 0.0f));
            nodes.push_back(&node);
        }
        return nodes;
    }
    while (static_cast<int>(nodes.size()) < NodeCount) {
        Transform& branch = GameObject::Create("branch", nodes.front())->transform();
        branch.SetLocalPosition({1.0f, 0.0f, 0.0f});
        nodes.push_back(&branch);
        for (int i = 0; i < 99 && static_cast<int>(nodes.size()) < NodeCount; ++i) {
            Transform& leaf = GameObject::Create("leaf", &branch)->transform();
            leaf.SetLocalPosition({0.0f, 0.0f, 1.0f});
            nodes.push_back(&leaf);
        }
    }
    return nodes;
}

void BM_Transform_MoveRootReadEveryPosition(benchmark::State& state) {
    Lifecycle::ResetAll();
    const std::vector<Transform*> nodes = Build(state.range(0) != 0);
    float x = 0.0f;
    for (auto _ : state) {
        x += 0.5f;
        nodes.front()->SetPosition({x, 0.0f, 0.0f});
        for (const Transform* node : nodes) {
            benchmark::DoNotOptimize(node->position());
        }
    }
    state.SetItemsProcessed(state.iterations() * NodeCount);
    // The world pose cost per node (printed in seconds with an SI prefix: "47n" is 47 ns): marking the
    // hierarchy stale and rebuilding every node's pose.
    state.counters["per_node"] = benchmark::Counter(
        static_cast<double>(NodeCount), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    Lifecycle::ResetAll();
}
// Argument: 1 for the deep chain, 0 for the wide tree.
BENCHMARK(BM_Transform_MoveRootReadEveryPosition)->Arg(1)->Arg(0);

// Reading only the deepest leaf after each root move rebuilds the whole chain above it.
void BM_Transform_MoveRootReadDeepestLeaf(benchmark::State& state) {
    Lifecycle::ResetAll();
    const std::vector<Transform*> nodes = Build(true);
    float x = 0.0f;
    for (auto _ : state) {
        x += 0.5f;
        nodes.front()->SetPosition({x, 0.0f, 0.0f});
        benchmark::DoNotOptimize(nodes.back()->position());
    }
    Lifecycle::ResetAll();
}
BENCHMARK(BM_Transform_MoveRootReadDeepestLeaf);

} // namespace
} // namespace Engine

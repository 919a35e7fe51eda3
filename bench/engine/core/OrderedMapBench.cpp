/*
 * Compares the engine's ordered map with std::unordered_map on insertion, removal with
 * reinsertion, iteration and lookup. Each benchmark is a template over the map type and draws on
 * one shared key list, so a pair differs only in the container. A thin adapter gives the ordered
 * map the member names the templates call.
 */
#include <cstdint>
#include <unordered_map>
#include <vector>

#include <benchmark/benchmark.h>

#include "engine/core/OrderedMap.h"

using namespace Engine;

namespace {

constexpr int KeyCount = 100000;

// Keys spread like ids (a fixed odd multiplier), the same for both maps.
std::vector<int> MakeKeys() {
    std::vector<int> keys(KeyCount);
    for (int i = 0; i < KeyCount; ++i) {
        // Unsigned arithmetic wraps modulo 2^32, and an odd multiplier keeps the products
        // distinct, so the map ends up with exactly KeyCount entries. Index 1 gives -1640531535
        // and index 2 gives 1013904226.
        keys[static_cast<std::size_t>(i)] = static_cast<int>(static_cast<std::uint32_t>(i) * 2654435761u);
    }
    return keys;
}

const std::vector<int>& Keys() {
    static const std::vector<int> keys = MakeKeys();
    return keys;
}

template <typename Map>
void Fill(Map& map) {
    for (int key : Keys()) {
        map[key] = key;
    }
}

template <typename Map>
void BM_Insert(benchmark::State& state) {
    for (auto _ : state) {
        // Built and destroyed inside the timed body, so growth from empty and teardown both count.
        Map map;
        Fill(map);
        benchmark::DoNotOptimize(map);
    }
    state.SetItemsProcessed(state.iterations() * KeyCount);
}

template <typename Map>
void BM_RemoveAndReinsertHalf(benchmark::State& state) {
    Map map;
    Fill(map);
    const auto& keys = Keys();
    for (auto _ : state) {
        // Even indices only: 50,000 erases, then 50,000 inserts, which together make the KeyCount
        // items reported. The second loop restores the full key set for the next iteration.
        for (std::size_t i = 0; i < keys.size(); i += 2) {
            map.erase(keys[i]);
        }
        for (std::size_t i = 0; i < keys.size(); i += 2) {
            map[keys[i]] = 1;
        }
    }
    state.SetItemsProcessed(state.iterations() * KeyCount);
}

template <typename Map>
void BM_Iterate(benchmark::State& state) {
    Map map;
    Fill(map);
    for (auto _ : state) {
        // Wider than the int values, whose sum over 100,000 keys could overflow an int.
        long long sum = 0;
        for (const auto& [key, value] : map) {
            sum += value;
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * KeyCount);
}

template <typename Map>
void BM_Lookup(benchmark::State& state) {
    Map map;
    Fill(map);
    for (auto _ : state) {
        long long hits = 0;
        for (int key : Keys()) {
            // Every probed key is present, so this times hits only and the total reaches 100,000.
            hits += map.count(key);
        }
        benchmark::DoNotOptimize(hits);
    }
    state.SetItemsProcessed(state.iterations() * KeyCount);
}

// OrderedMap spells erase and count the platform's way; adapt so one template serves both maps.
struct Ordered : OrderedMap<int, int> {
    void erase(int key) { Remove(key); }
    [[nodiscard]] int count(int key) const { return ContainsKey(key) ? 1 : 0; }
};
using Unordered = std::unordered_map<int, int>;

} // namespace

BENCHMARK(BM_Insert<Ordered>)->Name("BM_OrderedMap_Insert")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Insert<Unordered>)->Name("BM_UnorderedMap_Insert")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RemoveAndReinsertHalf<Ordered>)->Name("BM_OrderedMap_RemoveReinsert")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RemoveAndReinsertHalf<Unordered>)->Name("BM_UnorderedMap_RemoveReinsert")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Iterate<Ordered>)->Name("BM_OrderedMap_Iterate")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Iterate<Unordered>)->Name("BM_UnorderedMap_Iterate")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Lookup<Ordered>)->Name("BM_OrderedMap_Lookup")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Lookup<Unordered>)->Name("BM_UnorderedMap_Lookup")->Unit(benchmark::kMicrosecond);

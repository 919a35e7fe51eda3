#include <memory>

#include <benchmark/benchmark.h>

#include "Ostrane.Kavi7/city/SeededSelector.h"

using namespace Ostrane::Kavi7::City;

namespace {

constexpr int Picks = 100'000;

// A tower table as the content writes them: four tiers of two to three candidates, eight angles.
std::shared_ptr<WeightedRandomTable> TowerTable() {
    auto table = std::make_shared<WeightedRandomTable>();
    table->name = "tower";
    table->anglesText = "0,45,90,135,180,225,270,315";
    const float thresholds[] = {0.25f, 0.5f, 0.75f, 1.f};
    for (const float threshold : thresholds) {
        WeightedTier tier;
        tier.threshold = threshold;
        for (int c = 0; c < 3; ++c) {
            WeightedCandidate candidate;
            candidate.weight = 1.f + static_cast<float>(c);
            candidate.value = "Buildings/tower_" + std::to_string(c);
            tier.candidates.push_back(candidate);
        }
        table->tiers.push_back(tier);
    }
    table->Prepare();
    return table;
}

// 100,000 seeded selections, one per cell seed, each asked once: what filling a large map costs.
void BM_SeededSelector_SelectAndPick(benchmark::State& state) {
    const auto table = TowerTable();
    for (auto _ : state) {
        size_t total = 0;
        for (int seed = 0; seed < Picks; ++seed) {
            const SeededSelector selector(table, seed, false);
            total += selector.Pick(static_cast<float>(seed % 100) / 100.f).size();
        }
        benchmark::DoNotOptimize(total);
    }
    state.SetItemsProcessed(state.iterations() * Picks);
}
BENCHMARK(BM_SeededSelector_SelectAndPick)->Unit(benchmark::kMillisecond);

// 100,000 picks from one selector: a building or cell asking again as its level changes.
void BM_SeededSelector_Pick(benchmark::State& state) {
    const SeededSelector selector(TowerTable(), 42, false);
    for (auto _ : state) {
        size_t total = 0;
        for (int i = 0; i < Picks; ++i) {
            total += selector.Pick(static_cast<float>(i) / Picks).size();
        }
        benchmark::DoNotOptimize(total);
    }
    state.SetItemsProcessed(state.iterations() * Picks);
}
BENCHMARK(BM_SeededSelector_Pick)->Unit(benchmark::kMillisecond);

} // namespace

/*
 * Times writing and reading one large city through the file store, in a temporary folder both
 * benchmarks share. Throughput comes from the size of the file on disk, so it counts encoded
 * bytes, not the size of the value in memory.
 */
#include <filesystem>
#include <string>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include "Ostran.Core/storage/FileStore.h"
#include "engine/core/Guid.h"
#include "engine/io/Value.h"

namespace {

using Engine::Value;
using Engine::ValueDictionary;
using Engine::ValueList;

// A city of 5,000 placed buildings, each with its pose, definition, variant table and a few options.
Value City() {
    ValueList buildings;
    buildings.reserve(5000);
    for (int i = 0; i < 5000; ++i) {
        Engine::ValueTable choices;
        choices.Set(Value(std::int32_t{0}), Value(std::int32_t{i % 7}));
        choices.Set(Value("roof"), Value("gable"));
        // Buildings fill rows of 100 along x: number 250 stands at x 50, z 2, turned 180 degrees,
        // with definition Tower_10 and height 10.
        buildings.emplace_back(ValueDictionary{
            {"id", Engine::Guid::NewGuid().ToString()},
            {"definition", "Tower_" + std::to_string(i % 40)},
            {"position", Engine::SerializedVector3{static_cast<float>(i % 100), 0.0f, static_cast<float>(i / 100)}},
            {"rotation", Engine::SerializedVector3{0.0f, static_cast<float>((i * 90) % 360), 0.0f}},
            {"height", std::int32_t{i % 12}},
            {"choices", Value(std::move(choices))},
            {"seed", std::int64_t{i} * 7919},
        });
    }
    return Value(ValueDictionary{{"version", std::int32_t{3}}, {"buildings", Value(std::move(buildings))}});
}

// The process id keeps simultaneous runs apart, while each call within one run gives the same
// path.
std::string Folder() {
    return (std::filesystem::temp_directory_path() / ("kavi7-bench-store-" + std::to_string(::getpid()))).string();
}

void BM_FileStore_SaveCity(benchmark::State& state) {
    const Ostran::Core::FileStore store(Folder());
    // Built before the loop, so the timing covers only the save.
    const Value city = City();
    for (auto _ : state) {
        store.Save("", "city.k7", city);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(std::filesystem::file_size(store.GetPath("", "city.k7"))));
}
BENCHMARK(BM_FileStore_SaveCity)->Unit(benchmark::kMillisecond);

void BM_FileStore_LoadCity(benchmark::State& state) {
    const Ostran::Core::FileStore store(Folder());
    // Writes its own file, so this benchmark also works when a filter runs it alone.
    store.Save("", "city.k7", City());
    for (auto _ : state) {
        benchmark::DoNotOptimize(store.LoadDictionary("", "city.k7"));
    }
    // The size has to be read before the folder is removed below.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(std::filesystem::file_size(store.GetPath("", "city.k7"))));
    std::filesystem::remove_all(Folder());
}
BENCHMARK(BM_FileStore_LoadCity)->Unit(benchmark::kMillisecond);

} // namespace

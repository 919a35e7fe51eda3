/*
 * Compares ValueCodec with nlohmann-json's MessagePack on the same 5,000 building records,
 * encoding and decoding each. BuildingRecords and BuildingJson derive their fields from the same
 * index formulas, so a change to one has to be made in the other or the comparison stops being
 * like for like. The input is built before the timed loop in all four benchmarks. Throughput is
 * based on each format's own encoded size, so a more compact format reports fewer bytes per second
 * for the same time; compare times and the bytes counter as well.
 */
#include <cstdio>
#include <nlohmann/json.hpp>
#include <string>

#include <benchmark/benchmark.h>

#include "engine/io/ValueCodec.h"

namespace Engine {
namespace {

constexpr int BuildingCount = 5000;

// Builds a repeatable GUID-shaped text from the index, with no random source. The unsigned
// products wrap modulo 2^32, and because the first multiplier is odd, different indices give
// different first groups. Index 1 gives 9e3779b1-0001-4001-a007-000000009e37.
std::string GuidText(int i) {
    // The text takes 36 characters plus the terminator, so 40 bytes are enough.
    char text[40];
    std::snprintf(text, sizeof(text), "%08x-%04x-4%03x-a%03x-%012x", i * 2654435761u, i & 0xffff, i & 0xfff,
                  (i * 7) & 0xfff, i * 40503u);
    return text;
}

// The city's save entry for its buildings: guid text → record of a few fields and options.
Value BuildingRecords() {
    ValueDictionary buildings;
    buildings.Reserve(BuildingCount);
    for (int i = 0; i < BuildingCount; ++i) {
        const auto f = static_cast<float>(i);
        ValueTable choices;
        choices.Set(Value("Roof0door" + std::to_string(i % 7)), Value(true));
        // An integer key beside the text key above, so one table mixes key types. Record 12 gets
        // Roof0door5 mapped to true and 2 mapped to 0.
        choices.Set(Value(std::int32_t{i % 5}), Value(std::int32_t{i % 3}));
        ValueDictionary record{
            {"id", Value(GuidText(i))},
            {"definitionId", Value("residential_tower_" + std::to_string(i % 40))},
            {"tableName", Value("Residential")},
            {"position", Value(SerializedVector3{f * 1.5f, 0.f, f * -0.25f})},
            {"rotation", Value(SerializedVector3{0.f, static_cast<float>((i * 90) % 360), 0.f})},
            {"heightValue", Value(f / 5000.f)},
            {"level", Value(static_cast<float>(i % 4))},
            {"effectPositions",
             Value(ValueList{Value(SerializedVector3{f, 1.f, 2.f}), Value(SerializedVector3{2.f, f, 1.f})})},
            {"choices", Value(std::move(choices))},
        };
        // The dictionary key is the same text as the record's id field, since GuidText depends on
        // the index alone.
        buildings.Set(GuidText(i), Value(std::move(record)));
    }
    return Value(std::move(buildings));
}

// The same data in nlohmann-json's model: vectors as float arrays, option keys as text.
nlohmann::json BuildingJson() {
    nlohmann::json buildings = nlohmann::json::object();
    for (int i = 0; i < BuildingCount; ++i) {
        const auto f = static_cast<float>(i);
        // nlohmann-json turns a braced list into an object when every element is a pair starting
        // with a string, and into an array otherwise. So choices becomes an object while position
        // and effectPositions become arrays. Object keys must be strings, hence the to_string on
        // the integer option key.
        buildings[GuidText(i)] = {
            {"id", GuidText(i)},
            {"definitionId", "residential_tower_" + std::to_string(i % 40)},
            {"tableName", "Residential"},
            {"position", {f * 1.5f, 0.f, f * -0.25f}},
            {"rotation", {0.f, static_cast<float>((i * 90) % 360), 0.f}},
            {"heightValue", f / 5000.f},
            {"level", static_cast<float>(i % 4)},
            {"effectPositions", {{f, 1.f, 2.f}, {2.f, f, 1.f}}},
            {"choices", {{"Roof0door" + std::to_string(i % 7), true}, {std::to_string(i % 5), i % 3}}},
        };
    }
    return buildings;
}

void BM_ValueCodec_EncodeBuildings(benchmark::State& state) {
    const Value value = BuildingRecords();
    std::vector<std::uint8_t> out;
    for (auto _ : state) {
        // Clearing keeps the vector's capacity, so later iterations can reuse the storage instead
        // of growing it again.
        out.clear();
        ValueCodec::EncodeTo(value, out);
        benchmark::DoNotOptimize(out.data());
    }
    // After the loop the buffer holds the last encoding, so its size is the bytes of one
    // iteration.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * out.size()));
    state.counters["bytes"] = static_cast<double>(out.size());
}
BENCHMARK(BM_ValueCodec_EncodeBuildings)->Unit(benchmark::kMillisecond);

void BM_ValueCodec_DecodeBuildings(benchmark::State& state) {
    const std::vector<std::uint8_t> bytes = ValueCodec::Encode(BuildingRecords());
    for (auto _ : state) {
        // The decoded value is local to the iteration, so the time includes destroying the whole
        // tree as well as building it.
        Value decoded = ValueCodec::Decode(bytes, "bench");
        benchmark::DoNotOptimize(decoded);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_ValueCodec_DecodeBuildings)->Unit(benchmark::kMillisecond);

void BM_NlohmannMsgpack_EncodeBuildings(benchmark::State& state) {
    const nlohmann::json value = BuildingJson();
    std::vector<std::uint8_t> out;
    for (auto _ : state) {
        // to_msgpack appends to the vector it is given. Without the clear, each iteration would
        // add another copy and the size reported below would cover all of them.
        out.clear();
        nlohmann::json::to_msgpack(value, out);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * out.size()));
    state.counters["bytes"] = static_cast<double>(out.size());
}
BENCHMARK(BM_NlohmannMsgpack_EncodeBuildings)->Unit(benchmark::kMillisecond);

void BM_NlohmannMsgpack_DecodeBuildings(benchmark::State& state) {
    const std::vector<std::uint8_t> bytes = nlohmann::json::to_msgpack(BuildingJson());
    for (auto _ : state) {
        nlohmann::json decoded = nlohmann::json::from_msgpack(bytes);
        benchmark::DoNotOptimize(decoded);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_NlohmannMsgpack_DecodeBuildings)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace Engine

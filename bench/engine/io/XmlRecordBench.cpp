/*
 * Times reading an XML definition table from disk into typed records. The Describe functions map
 * members to attributes, elements and lists, and the same mapping serves both WriteTableFile,
 * which prepares the input, and the timed ReadFile. Generating, writing and deleting the file
 * happen outside the timed loop.
 */
#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "engine/io/File.h"
#include "engine/io/XmlRecord.h"

namespace Engine {
namespace {

enum class Category { Residential, Commercial, Park };

// The parameter has no name because only its type matters: it selects the overload for this enum.
// The array length has to match the number of entries.
constexpr std::array<XmlEnumName<Category>, 3> XmlEnumNames(Category) {
    return {{{"Residential", Category::Residential}, {"Commercial", Category::Commercial}, {"Park", Category::Park}}};
}

struct Variant {
    // Variant is an aggregate and WriteTableFile fills it by position, so prefab has to stay ahead
    // of weight.
    std::string prefab;
    float weight = 1.f;
    static void Describe(XmlSchema<Variant>& s) {
        s.Attribute("prefab", &Variant::prefab);
        s.Attribute("weight", &Variant::weight);
    }
};

struct Definition {
    std::string id;
    std::string displayName;
    Category category = Category::Residential;
    int width = 1;
    int depth = 1;
    float minHeight = 1.f;
    float maxHeight = 4.f;
    bool unlocked = true;
    std::vector<Variant> variants;
    static void Describe(XmlSchema<Definition>& s) {
        s.Attribute("id", &Definition::id);
        s.Element("displayName", &Definition::displayName);
        s.Element("category", &Definition::category);
        s.Element("width", &Definition::width);
        s.Element("depth", &Definition::depth);
        s.Element("minHeight", &Definition::minHeight);
        s.Element("maxHeight", &Definition::maxHeight);
        s.Element("unlocked", &Definition::unlocked);
        s.List("variants", "Variant", &Definition::variants);
    }
};

struct DefinitionTable {
    std::vector<Definition> definitions;
    static void Describe(XmlSchema<DefinitionTable>& s) {
        s.Root("DefinitionTable");
        s.List("definitions", "Definition", &DefinitionTable::definitions);
    }
};

// A definition table of about 1 MB on disk.
std::string WriteTableFile() {
    DefinitionTable table;
    // Serialises the whole table before each batch of 200 to see how large it has grown, and stops
    // at the first batch that reaches a million characters. The second condition caps the table at
    // 100,000 definitions if that size is never reached.
    for (int i = 0; std::size(XmlRecord::Write(table)) < 1'000'000 && i < 100'000; i += 200) {
        for (int j = i; j < i + 200; ++j) {
            Definition definition;
            definition.id = "building_" + std::to_string(j);
            definition.displayName = "Building number " + std::to_string(j);
            // The cast relies on the enumerators being 0, 1 and 2. Definition 4 becomes
            // Commercial, with width 2 and minHeight 0.04; depth, maxHeight and unlocked keep
            // their defaults.
            definition.category = static_cast<Category>(j % 3);
            definition.width = 1 + j % 3;
            definition.minHeight = static_cast<float>(j) * 0.01f;
            definition.variants = {{"prefab_a_" + std::to_string(j), 0.5f}, {"prefab_b_" + std::to_string(j), 1.25f}};
            table.definitions.push_back(definition);
        }
    }
    const std::string path = (std::filesystem::temp_directory_path() / "kavi7-bench-definitions.xml").string();
    XmlRecord::WriteFile(path, table);
    return path;
}

void BM_XmlRecord_Load1MbTable(benchmark::State& state) {
    const std::string path = WriteTableFile();
    const auto size = std::filesystem::file_size(path);
    for (auto _ : state) {
        // Each iteration covers opening, parsing and filling a new table, plus destroying it at
        // the end of the scope.
        DefinitionTable table = XmlRecord::ReadFile<DefinitionTable>(path);
        benchmark::DoNotOptimize(table.definitions.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * size));
    state.counters["fileBytes"] = static_cast<double>(size);
    // Removed after the last read; the next call of the benchmark writes the file again.
    std::filesystem::remove(path);
}
BENCHMARK(BM_XmlRecord_Load1MbTable)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace Engine

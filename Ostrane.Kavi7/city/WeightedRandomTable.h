#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "Ostran.Core/records/IWeighted.h"
#include "engine/io/XmlSchema.h"

namespace Ostrane::Kavi7::City {

// One prefab a tier may stand for, with its chance among the tier's candidates.
class WeightedCandidate : public Ostran::Core::IWeighted {
public:
    float weight = 1.f;
    std::string value; // prefab identifier under the catalog's folder

    [[nodiscard]] float Weight(float factor) override;

    static void Describe(Engine::XmlSchema<WeightedCandidate>& schema);
};

// One range of [0, 1]; `threshold` is its upper end (the last tier always ends at 1).
struct WeightedTier {
    std::vector<WeightedCandidate> candidates;
    float threshold = 1.f;

    static void Describe(Engine::XmlSchema<WeightedTier>& schema);
};

// [min(a, b), max(a, b)], both ends included.
struct WeightedRange {
    float a = 0.f;
    float b = 0.f;
    std::string value;

    [[nodiscard]] bool Contains(float x) const;
    bool operator==(const WeightedRange&) const = default;
};

// A building variant of a cell style: which prefab each stretch of [0, 1] (a fill level, a height step)
// stands for, drawn afresh for every seed. Prepared once when its data file is read, then read only; the
// catalog stamps the three registration fields once.
class WeightedRandomTable : public Ostran::Core::IWeighted {
public:
    static constexpr char AnglesSeparator = ',';
    static constexpr const char* DefaultAnglesText = "0";

    std::vector<WeightedTier> tiers;
    float weight = 1.f;
    std::string anglesText = DefaultAnglesText; // degrees about the vertical axis: "0,90,180,270"
    std::vector<float> angles{0.f};
    std::string name; // the variant name building records keep
    int indexInDefinition = 0;
    int globalIndex = 0;
    std::string ownerId;

    // Sorts the tiers by threshold (stable) and parses the angles. A piece of the angles text that is
    // not a number throws Engine::FormatException naming the table and the piece, so the data file counts
    // as unreadable. Numbers are read the same in every locale.
    void Prepare();

    // One weighted pick per tier, in tier order (one draw per candidate). Ranges run from 0 to 1 without
    // gaps. A tier without candidates throws Engine::InvalidOperationException.
    [[nodiscard]] std::vector<WeightedRange> BuildRanges();
    // The draws of BuildRanges, kept as the index of each tier's pick among its candidates: what a range
    // holds but its text, which the table keeps.
    [[nodiscard]] std::vector<std::uint32_t> DrawPicks();
    // The ranges of the picks DrawPicks made; throws Engine::InvalidOperationException for picks the
    // tiers do not have (a table changed since).
    [[nodiscard]] std::vector<WeightedRange> RangesOf(std::span<const std::uint32_t> picks) const;
    // The value of the first range of the picks holding x, already within [0, 1] (a shared boundary
    // belongs to the earlier range); null when none does. Throws as RangesOf does.
    [[nodiscard]] const std::string* PickedValue(std::span<const std::uint32_t> picks, float x) const;
    // The generator's draws BuildRanges makes, and nothing else: the generator ends where BuildRanges
    // would leave it. Throws as BuildRanges does for a tier without candidates.
    void DrawRanges() const;

    [[nodiscard]] float Weight(float factor) override;

    static void Describe(Engine::XmlSchema<WeightedRandomTable>& schema);

private:
    [[nodiscard]] const std::string& ValueOf(std::span<const std::uint32_t> picks, size_t tier) const;
};

// The building variants of one cell style.
struct VariantTableSet {
    std::vector<WeightedRandomTable> tables;

    void PrepareAll();

    static void Describe(Engine::XmlSchema<VariantTableSet>& schema);
};

} // namespace Ostrane::Kavi7::City

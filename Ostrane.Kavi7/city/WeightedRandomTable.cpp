/*
 * Turns authored tiers of weighted candidates into a random choice of one value for each stretch
 * of [0, 1]. Prepare must run first, because the range ends are read off the tiers in sorted
 * order. DrawPicks then spends random numbers to choose one candidate index per tier, while
 * RangesOf and PickedValue turn those indices back into values without drawing. Picks are
 * positions, so they fit only the table they were drawn from, with its tiers and candidates
 * unchanged. DrawRanges repeats just the drawing, so any change to how DrawPicks draws has to be
 * matched there.
 */
#include "Ostrane.Kavi7/city/WeightedRandomTable.h"

#include <algorithm>
#include <cmath>

#include "Ostran.Core/random/RandomUtility.h"
#include "engine/core/Exceptions.h"
#include "engine/io/XmlScalar.h"
#include "engine/math/Mathf.h"
#include "engine/math/Random.h"

namespace Ostrane::Kavi7::City {

// Each call spends one random number, so asking twice gives different answers and moves the
// generator on. A larger weight raises the odds without deciding the pick: at factor 1, weights 1
// and 3 with draws 0.9 and 0.4 give 0.9 and 1.2, but with draws 0.9 and 0.2 the first wins, 0.9 to
// 0.6.
float WeightedCandidate::Weight(float factor) {
    return Engine::Random::Range(0.f, 1.f) * weight * factor;
}

void WeightedCandidate::Describe(Engine::XmlSchema<WeightedCandidate>& schema) {
    schema.Root("WeightedCandidate");
    schema.Attribute("weight", &WeightedCandidate::weight);
    schema.Attribute("value", &WeightedCandidate::value);
}

void WeightedTier::Describe(Engine::XmlSchema<WeightedTier>& schema) {
    schema.Root("WeightedTier");
    schema.Attribute("threshold", &WeightedTier::threshold);
    schema.FlatList("Candidate", &WeightedTier::candidates);
}

bool WeightedRange::Contains(float x) const {
    // The ends may come in either order; a NaN x is in no range.
    return std::min(a, b) <= x && x <= std::max(a, b);
}

void WeightedRandomTable::Prepare() {
    // Checked before sorting, because NaN compares false with everything and would break the
    // ordering stable_sort requires.
    for (const WeightedTier& tier : tiers) {
        if (std::isnan(tier.threshold)) {
            throw Engine::FormatException("Variant table '" + name + "': a tier threshold is not a number");
        }
    }
    // Tiers with equal thresholds keep their authored order, which decides which of them gets the
    // stretch and which a single point.
    std::stable_sort(tiers.begin(), tiers.end(),
                     [](const WeightedTier& x, const WeightedTier& y) { return x.threshold < y.threshold; });
    // Empty text leaves `angles` as it is.
    if (anglesText.empty()) {
        return;
    }
    // Parsed into a separate list, so a bad piece throws with `angles` still unchanged.
    std::vector<float> parsed;
    std::string_view rest = anglesText;
    while (true) {
        const size_t cut = rest.find(AnglesSeparator);
        // Without a further separator `cut` is npos and the piece is all that remains. For "0,90"
        // the pieces are "0", then "90", where the loop stops.
        const std::string_view piece = rest.substr(0, cut);
        const auto number = Engine::XmlScalar::ParseFloat(piece);
        if (!number || !std::isfinite(*number)) {
            throw Engine::FormatException("Variant table '" + name + "': the angle '" + std::string(piece) + "' in '" +
                                          anglesText + "' is not a number");
        }
        parsed.push_back(*number);
        if (cut == std::string_view::npos) {
            break;
        }
        rest.remove_prefix(cut + 1);
    }
    angles = std::move(parsed);
}

std::vector<WeightedRange> WeightedRandomTable::BuildRanges() {
    return RangesOf(DrawPicks());
}

std::vector<std::uint32_t> WeightedRandomTable::DrawPicks() {
    std::vector<std::uint32_t> picks;
    picks.reserve(tiers.size());
    for (size_t i = 0; i < tiers.size(); ++i) {
        WeightedTier& tier = tiers[i];
        // Every cell makes its selectors from these tables: the list of candidates is kept between
        // tiers and calls instead of made for each.
        static thread_local std::vector<Ostran::Core::IWeighted*> weighted;
        // The list outlives the call and still holds the last tier's pointers, so it is emptied
        // before each use.
        weighted.clear();
        for (WeightedCandidate& candidate : tier.candidates) {
            weighted.push_back(&candidate);
        }
        auto* pick = static_cast<WeightedCandidate*>(Ostran::Core::RandomUtility::GetHeaviest(weighted));
        if (pick == nullptr) {
            throw Engine::InvalidOperationException("Variant table '" + name + "': tier " + std::to_string(i) +
                                                    " has no candidates; give every tier at least one");
        }
        // The pick points into this tier's own candidates, so the distance from the first one is
        // its index.
        picks.push_back(static_cast<std::uint32_t>(pick - tier.candidates.data()));
    }
    return picks;
}

namespace {

// Where tier i of n ends, from where the one before it ended.
float TierEnd(const std::vector<WeightedTier>& tiers, size_t i) {
    // The last tier ends at 1 whatever its threshold, which closes the final gap. Thresholds 0.3,
    // 0.7 and 0.9 give ends 0.3, 0.7 and 1. An earlier threshold of 1.4 is clamped to 1, leaving
    // the tiers after it only the point 1.
    return i + 1 == tiers.size() ? 1.f : Engine::Mathf::Clamp01(tiers[i].threshold);
}

} // namespace

std::vector<WeightedRange> WeightedRandomTable::RangesOf(std::span<const std::uint32_t> picks) const {
    std::vector<WeightedRange> ranges;
    ranges.reserve(picks.size());
    float a = 0.f;
    for (size_t i = 0; i < picks.size(); ++i) {
        const float b = TierEnd(tiers, i);
        ranges.push_back({a, b, ValueOf(picks, i)});
        // Each range starts exactly where the previous one ended, so no x can fall between two of
        // them.
        a = b;
    }
    return ranges;
}

const std::string& WeightedRandomTable::ValueOf(std::span<const std::uint32_t> picks, size_t tier) const {
    // The size test comes first, so that the lookup behind it only uses a tier the table has. The
    // reference returned points into the table and lasts only while its candidates stay unchanged.
    if (picks.size() != tiers.size() || picks[tier] >= tiers[tier].candidates.size()) {
        throw Engine::InvalidOperationException("Variant table '" + name +
                                                "' changed since its ranges were drawn; draw them again");
    }
    return tiers[tier].candidates[picks[tier]].value;
}

// Walks the same ends as RangesOf but copies no strings; the pointer returned leads into the
// table. With ends 0.3 and 1, x = 0.3 gives the first tier's value. An x below 0, above 1 or NaN
// gives null.
const std::string* WeightedRandomTable::PickedValue(std::span<const std::uint32_t> picks, float x) const {
    float a = 0.f;
    for (size_t i = 0; i < picks.size(); ++i) {
        const float b = TierEnd(tiers, i);
        if (std::min(a, b) <= x && x <= std::max(a, b)) {
            return &ValueOf(picks, i);
        }
        a = b;
    }
    return nullptr;
}

void WeightedRandomTable::DrawRanges() const {
    // Tiers are checked one at a time, so an empty one throws after the draws of the tiers before
    // it, as in DrawPicks.
    for (size_t i = 0; i < tiers.size(); ++i) {
        if (tiers[i].candidates.empty()) {
            throw Engine::InvalidOperationException("Variant table '" + name + "': tier " + std::to_string(i) +
                                                    " has no candidates; give every tier at least one");
        }
        // One draw per candidate, as each weighs itself for the pick (WeightedCandidate::Weight).
        for (size_t c = 0; c < tiers[i].candidates.size(); ++c) {
            (void)Engine::Random::Range(0.f, 1.f);
        }
    }
}

float WeightedRandomTable::Weight(float factor) {
    return Engine::Random::Range(0.f, 1.f) * weight * factor;
}

void WeightedRandomTable::Describe(Engine::XmlSchema<WeightedRandomTable>& schema) {
    schema.Root("WeightedRandomTable");
    schema.Attribute("name", &WeightedRandomTable::name);
    schema.Attribute("weight", &WeightedRandomTable::weight);
    schema.Attribute("angles", &WeightedRandomTable::anglesText);
    schema.FlatList("Tier", &WeightedRandomTable::tiers);
    // Prepare runs as part of reading, so a NaN threshold or a bad angle surfaces there.
    schema.AfterRead([](WeightedRandomTable& table) { table.Prepare(); });
}

// Running Prepare again on a prepared table changes nothing: the sort is stable and the angles are
// parsed from the same text.
void VariantTableSet::PrepareAll() {
    for (WeightedRandomTable& table : tables) {
        table.Prepare();
    }
}

void VariantTableSet::Describe(Engine::XmlSchema<VariantTableSet>& schema) {
    schema.Root("VariantTableSet");
    schema.FlatList("Table", &VariantTableSet::tables);
}

} // namespace Ostrane::Kavi7::City

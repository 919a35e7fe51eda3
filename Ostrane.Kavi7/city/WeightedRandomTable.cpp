#include "Ostrane.Kavi7/city/WeightedRandomTable.h"

#include <algorithm>
#include <cmath>

#include "Ostran.Core/random/RandomUtility.h"
#include "engine/core/Exceptions.h"
#include "engine/io/XmlScalar.h"
#include "engine/math/Mathf.h"
#include "engine/math/Random.h"

namespace Ostrane::Kavi7::City {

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
    return std::min(a, b) <= x && x <= std::max(a, b);
}

void WeightedRandomTable::Prepare() {
    for (const WeightedTier& tier : tiers) {
        if (std::isnan(tier.threshold)) {
            throw Engine::FormatException("Variant table '" + name + "': a tier threshold is not a number");
        }
    }
    std::stable_sort(tiers.begin(), tiers.end(),
                     [](const WeightedTier& x, const WeightedTier& y) { return x.threshold < y.threshold; });
    if (anglesText.empty()) {
        return;
    }
    std::vector<float> parsed;
    std::string_view rest = anglesText;
    while (true) {
        const size_t cut = rest.find(AnglesSeparator);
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
    std::vector<WeightedRange> ranges;
    ranges.reserve(tiers.size());
    float a = 0.f;
    for (size_t i = 0; i < tiers.size(); ++i) {
        WeightedTier& tier = tiers[i];
        const float b = i + 1 == tiers.size() ? 1.f : Engine::Mathf::Clamp01(tier.threshold);
        // Every cell makes its selectors from these tables: the list of candidates is kept between
        // tiers and calls instead of made for each.
        static thread_local std::vector<Ostran::Core::IWeighted*> weighted;
        weighted.clear();
        for (WeightedCandidate& candidate : tier.candidates) {
            weighted.push_back(&candidate);
        }
        auto* pick = static_cast<WeightedCandidate*>(Ostran::Core::RandomUtility::GetHeaviest(weighted));
        if (pick == nullptr) {
            throw Engine::InvalidOperationException("Variant table '" + name + "': tier " + std::to_string(i) +
                                                    " has no candidates; give every tier at least one");
        }
        ranges.push_back({a, b, pick->value});
        a = b;
    }
    return ranges;
}

void WeightedRandomTable::DrawRanges() const {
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
    schema.AfterRead([](WeightedRandomTable& table) { table.Prepare(); });
}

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

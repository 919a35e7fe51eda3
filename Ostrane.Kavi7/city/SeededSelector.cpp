/*
 * Draws one candidate per tier and one yaw from a weighted table, repeatably for a given seed. The
 * constructor keeps the result, which Pick and ranges later read without touching the generator,
 * while Draw makes the same draws and throws them away. Any change to the number or order of draws
 * has to be made in both.
 */
#include "Ostrane.Kavi7/city/SeededSelector.h"

#include <cstdint>

#include "engine/core/Exceptions.h"
#include "engine/core/Guid.h"
#include "engine/math/Mathf.h"
#include "engine/math/Random.h"

namespace Ostrane::Kavi7::City {

SeededSelector::SeededSelector(std::shared_ptr<WeightedRandomTable> table, int seed, bool addUniqueOffset)
    : storedSeed(seed), sourceTable(std::move(table)) {
    if (!sourceTable) {
        throw Engine::ArgumentNullException("A seeded selector needs a variant table to draw from.");
    }
    variantName = sourceTable->name;
    if (addUniqueOffset) {
        // The sum is done unsigned because it may pass the int range, where signed overflow would
        // be undefined; unsigned addition wraps instead.
        const auto offset = static_cast<std::uint32_t>(Engine::Guid::NewGuid().GetHashCode());
        storedSeed = static_cast<int>(static_cast<std::uint32_t>(storedSeed) + offset);
    }
    Engine::Random::InitState(storedSeed);
    drawnTable = sourceTable;
    picks = drawnTable->DrawPicks();
    const std::vector<float>& angles = sourceTable->angles;
    // The upper bound is exclusive, so three angles give an index from 0 to 2.
    const int index = Engine::Random::Range(0, static_cast<int>(angles.size()));
    if (angles.empty()) {
        throw Engine::InvalidOperationException("Variant table '" + variantName +
                                                "' has no angles; give it at least one (\"0\")");
    }
    yaw = angles[static_cast<size_t>(index)];
}

void SeededSelector::Draw(const WeightedRandomTable& table, int seed) {
    Engine::Random::InitState(seed);
    table.DrawRanges();
    (void)Engine::Random::Range(0, static_cast<int>(table.angles.size()));
    if (table.angles.empty()) {
        throw Engine::InvalidOperationException("Variant table '" + table.name +
                                                "' has no angles; give it at least one (\"0\")");
    }
}

const std::string& SeededSelector::Pick(float t) const {
    // Out-of-range input picks from the ends: 1.4 is treated as 1 and -0.2 as 0.
    const float x = Engine::Mathf::Clamp01(t);
    if (const std::string* value = drawnTable->PickedValue(picks, x)) {
        return *value;
    }
    throw Engine::InvalidOperationException("Variant table '" + variantName + "' has no range holding " +
                                            std::to_string(x) + "; the table needs at least one tier");
}

const std::vector<WeightedRange>& SeededSelector::ranges() const {
    // A flag marks the list as made, since an empty list can be a valid result and would otherwise
    // be rebuilt on each call.
    if (!rangesMade) {
        madeRanges = drawnTable->RangesOf(picks);
        rangesMade = true;
    }
    return madeRanges;
}

} // namespace Ostrane::Kavi7::City

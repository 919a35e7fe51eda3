#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Ostrane.Kavi7/city/WeightedRandomTable.h"

namespace Ostrane::Kavi7::City {

// One draw from one variant table under one seed: which prefab each stretch of [0, 1] stands for, and
// one rotation from the table's angles. Asking it again always gives the same answer.
class SeededSelector {
public:
    // Seeds the engine's global generator with the stored seed (the seed, plus the hash of a new
    // unique id when addUniqueOffset is set) and draws the ranges and then the rotation; those are the
    // only draws, so the generator's earlier state does not matter. A null table throws
    // Engine::ArgumentNullException; a tier without candidates or a table without angles throws
    // Engine::InvalidOperationException.
    SeededSelector(std::shared_ptr<WeightedRandomTable> table, int seed, bool addUniqueOffset);

    // The generator's draws the constructor makes for the table and seed (without the unique offset), and
    // nothing else: the generator ends where making that selector would leave it. Throws as the
    // constructor does.
    static void Draw(const WeightedRandomTable& table, int seed);

    // The value of the first range holding t clamped to [0, 1] (a shared boundary belongs to the earlier
    // range). Throws Engine::InvalidOperationException when the table had no tiers.
    [[nodiscard]] const std::string& Pick(float t) const;

    // Made when first asked for: the cells only pick.
    [[nodiscard]] const std::vector<WeightedRange>& ranges() const;
    [[nodiscard]] float rotation() const { return yaw; }
    void SetRotation(float degrees) { yaw = degrees; }
    // The value actually given to the generator.
    [[nodiscard]] int seed() const { return storedSeed; }
    void SetSeed(int value) { storedSeed = value; }
    [[nodiscard]] const std::string& tableName() const { return variantName; }
    void SetTableName(std::string value) { variantName = std::move(value); }
    [[nodiscard]] const std::shared_ptr<WeightedRandomTable>& table() const { return sourceTable; }
    void SetTable(std::shared_ptr<WeightedRandomTable> value) { sourceTable = std::move(value); }

private:
    // The draw as the candidate each tier of the drawn table picked; the text stays in the table.
    std::vector<std::uint32_t> picks;
    std::shared_ptr<WeightedRandomTable> drawnTable; // the table the picks index, whatever SetTable does
    mutable std::vector<WeightedRange> madeRanges;
    mutable bool rangesMade = false;
    float yaw = 0.f;
    int storedSeed = 0;
    std::string variantName;
    std::shared_ptr<WeightedRandomTable> sourceTable;
};

} // namespace Ostrane::Kavi7::City

/*
 * Builds the seeded selectors that draw building variants, each paired with the identifier of the
 * definition it belongs to. The table is found in one of four ways: given directly, by definition
 * id, by a random pick, or by the names in a save. Each way seeds the shared random generator
 * before its lookup and ends in Choose, which makes the selector.
 */
#include <algorithm>

#include "Ostrane.Kavi7/city/PrefabCatalog.h"
#include "Ostrane.Kavi7/city/SeededSelector.h"
#include "Ostrane.Kavi7/city/WorldGrid.h"
#include "engine/core/Exceptions.h"
#include "engine/math/Random.h"

namespace Ostrane::Kavi7::City {

namespace {

SelectorChoice Choose(std::shared_ptr<WeightedRandomTable> table, int seed, std::string definitionId,
                      bool addUniqueOffset = true) {
    // Tables from the catalog arrive here unchecked by the callers, so a missing one becomes an
    // error that names the definition.
    if (!table) {
        throw Engine::InvalidOperationException("The cell style '" + definitionId +
                                                "' has no building table to draw a variant from");
    }
    return {std::make_shared<SeededSelector>(std::move(table), seed, addUniqueOffset), std::move(definitionId)};
}

} // namespace

SelectorChoice WorldGrid::CreateSelectorForDefinition(const Engine::Guid& seedKey,
                                                      std::shared_ptr<WeightedRandomTable> table) const {
    const int seed = seedKey.GetHashCode();
    Engine::Random::InitState(seed);
    if (!table) {
        throw Engine::ArgumentNullException("A selector needs the table it draws from");
    }
    // Copied out before the call below, because the table is moved into Choose and the owner could
    // no longer be read from it reliably.
    std::string owner = table->ownerId;
    return Choose(std::move(table), seed, std::move(owner));
}

SelectorChoice WorldGrid::CreateSelectorById(const Engine::Guid& seedKey, const std::string& definitionId,
                                             const std::string& excludedTable) const {
    const int seed = seedKey.GetHashCode();
    Engine::Random::InitState(seed);
    const CellDefinition& definition = *catalog().GetCellDefinition(definitionId);
    return Choose(catalog().GetVariantTable(definition, excludedTable, true), seed, definition.header.identifier);
}

SelectorChoice WorldGrid::CreateRandomSelector(const Engine::Guid& seedKey) const {
    const int seed = seedKey.GetHashCode();
    // Seeding stays ahead of the pick, so that a pick drawing from the shared generator depends on
    // the key and not on earlier draws.
    Engine::Random::InitState(seed);
    const std::shared_ptr<CellDefinition> definition = catalog().PickRandomDefinition(false, true);
    if (!definition) {
        throw Engine::InvalidOperationException("The content has no cell style besides the default one to pick "
                                                "a random building from");
    }
    return Choose(catalog().GetVariantTable(*definition, {}, true), seed, definition->header.identifier);
}

SelectorChoice WorldGrid::CreateSelectorFromSave(const std::string& tableName, const std::string& definitionId,
                                                 std::optional<int> savedSeed) const {
    const int seed = key.GetSeed();
    Engine::Random::InitState(seed);
    const CellDefinition& definition = *catalog().GetCellDefinition(definitionId);
    const auto found = std::find_if(definition.tables.begin(), definition.tables.end(),
                                    [&](const auto& table) { return table->name == tableName; });
    if (found == definition.tables.end()) {
        throw Engine::InvalidOperationException("The cell style '" + definitionId + "' has no building table '" +
                                                tableName + "'");
    }
    // A saved seed is used as it stands, without the unique offset: 42 reaches the selector as 42
    // with the offset off. The test is for presence, so a saved 0 counts too; only a save without
    // a seed takes the fresh one with the offset on.
    return savedSeed ? Choose(*found, *savedSeed, definition.header.identifier, false)
                     : Choose(*found, seed, definition.header.identifier);
}

} // namespace Ostrane::Kavi7::City

/*
 * Maps cell style files onto structs and turns the loaded data into the shared tables a style
 * serves. Reading ends with Prepare, and the CellDefinition constructor then moves the tables out,
 * so it expects data that is already prepared.
 */
#include "Ostrane.Kavi7/city/CellDefinition.h"

#include <cstdint>

#include "engine/core/Hash.h"
#include "engine/math/Random.h"

namespace Ostrane::Kavi7::City {

void SkyLinkEnd::Describe(Engine::XmlSchema<SkyLinkEnd>& schema) {
    schema.Root("SkyLinkEnd");
    schema.Attribute("minHeight", &SkyLinkEnd::minHeight);
    schema.Attribute("tableName", &SkyLinkEnd::tableName);
}

int SkyLinkDefinition::GetHashCode() const {
    // Multiplied as unsigned because signed overflow is undefined, while unsigned wraps. Hashes 3
    // and 5 give 15 in either order.
    const auto a = static_cast<std::uint32_t>(Engine::Hash::Seed(endA.tableName));
    const auto b = static_cast<std::uint32_t>(Engine::Hash::Seed(endB.tableName));
    return static_cast<int>(a * b);
}

void SkyLinkDefinition::Describe(Engine::XmlSchema<SkyLinkDefinition>& schema) {
    schema.Root("SkyLinkDefinition");
    schema.Attribute("maxSpan", &SkyLinkDefinition::maxSpan);
    schema.Attribute("height", &SkyLinkDefinition::height);
    schema.Attribute("note", &SkyLinkDefinition::note);
    schema.Element("endA", &SkyLinkDefinition::endA);
    schema.Element("endB", &SkyLinkDefinition::endB);
    schema.Attribute("prefab", &SkyLinkDefinition::prefabId);
}

void PairList::Describe(Engine::XmlSchema<PairList>& schema) {
    schema.Root("PairList");
    schema.FlatList("SkyLink", &PairList::links);
}

void CellDefinitionData::Describe(Engine::XmlSchema<CellDefinitionData>& schema) {
    schema.Root("CellDefinitionData");
    schema.Element("tableSet", &CellDefinitionData::tableSet);
    schema.Element("cellTable", &CellDefinitionData::cellTable);
    schema.FlatList("pairList", &CellDefinitionData::pairLists);
    // Waits for the whole file because Prepare works on both the table set and the cell table.
    schema.AfterRead([](CellDefinitionData& data) { data.Prepare(); });
}

void CellDefinitionData::Prepare() {
    tableSet.PrepareAll();
    cellTable.Prepare();
}

// Takes the data by value and empties it. Only the first pair list supplies links; a file without
// one gives an empty vector.
CellDefinition::CellDefinition(ColourPairDefinition header, CellDefinitionData data)
    : header(std::move(header)), singleTable(std::make_shared<WeightedRandomTable>(std::move(data.cellTable))),
      skyLinks(data.pairLists.empty() ? std::vector<SkyLinkDefinition>{} : std::move(data.pairLists.front().links)) {
    tables.reserve(data.tableSet.tables.size());
    for (WeightedRandomTable& table : data.tableSet.tables) {
        tables.push_back(std::make_shared<WeightedRandomTable>(std::move(table)));
    }
}

// Draws anew on each call, so repeated calls differ: a header weight of 2 and a factor of 0.5 give
// a value from 0 to 1.
float CellDefinition::Weight(float factor) {
    return Engine::Random::Range(0.f, 1.f) * header.weight * factor;
}

} // namespace Ostrane::Kavi7::City

#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Ostran.Core/records/IWeighted.h"
#include "Ostrane.Kavi7/city/ColourPairDefinition.h"
#include "Ostrane.Kavi7/city/WeightedRandomTable.h"
#include "engine/io/XmlSchema.h"

namespace Ostrane::Kavi7::City {

// One end of a sky link: the kind of building it attaches to.
struct SkyLinkEnd {
    float minHeight = 0.f; // least height value of that end's building
    std::string tableName; // variant table name of that end's building

    static void Describe(Engine::XmlSchema<SkyLinkEnd>& schema);
};

// A bridge between two kinds of building.
struct SkyLinkDefinition {
    float maxSpan = 0.f; // greatest horizontal distance
    float height = 0.f;  // connector height
    std::string note;    // authoring remark, not read by the game
    SkyLinkEnd endA;
    SkyLinkEnd endB;
    std::string prefabId; // the connector prefab

    // The same for ends (A, B) and (B, A): the product (wrapping) of the ends' table-name hashes.
    [[nodiscard]] int GetHashCode() const;

    static void Describe(Engine::XmlSchema<SkyLinkDefinition>& schema);
};

struct PairList {
    std::vector<SkyLinkDefinition> links;

    static void Describe(Engine::XmlSchema<PairList>& schema);
};

// A cell style's data file.
struct CellDefinitionData {
    VariantTableSet tableSet;
    WeightedRandomTable cellTable; // the ground-level cells' variants
    // The file's pair list, kept as a list so that a file without one can be told from an empty one.
    std::vector<PairList> pairLists;

    // The first pair list, or null when the file has none.
    [[nodiscard]] const PairList* FindPairList() const { return pairLists.empty() ? nullptr : &pairLists.front(); }
    // Sorts the tables' tiers and parses their angles (once the whole file was read).
    void Prepare();

    static void Describe(Engine::XmlSchema<CellDefinitionData>& schema);
};

// A cell style: its header and its data, as the catalog serves it. The tables are shared with the
// selectors drawn from them, so a selector keeps its table alive.
class CellDefinition : public Ostran::Core::IWeighted {
public:
    CellDefinition(ColourPairDefinition header, CellDefinitionData data);

    ColourPairDefinition header;
    std::vector<std::shared_ptr<WeightedRandomTable>> tables; // the building variants, in file order
    std::shared_ptr<WeightedRandomTable> singleTable;
    std::vector<SkyLinkDefinition> skyLinks;

    [[nodiscard]] float Weight(float factor) override;
};

} // namespace Ostrane::Kavi7::City

#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "Ostrane.Kavi7/city/SharedRows.h"
#include "engine/core/Guid.h"
#include "engine/io/Value.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector2Int.h"
#include "engine/math/Vector3.h"

namespace Ostrane::Kavi7::City {

struct BuildingRecord;
struct CellData;
struct PlacedItemRecord;

// What the save keeps of one place of the grid: its cell's painting, or nothing when no live cell
// stands there.
struct SavedCell {
    bool present = false;
    Engine::Vector2Int coords;
    std::vector<Engine::Vector3> positions;

    // Null for no cell.
    [[nodiscard]] bool SameAs(const CellData* data) const;
    void Take(const CellData* data);
};

// A building's saved fields as they were at the last capture, under the id the city keeps it by.
struct SavedBuilding {
    Engine::Guid key;
    Engine::Guid id;
    std::string definitionId;
    std::string tableName;
    Engine::Vector3 position;
    Engine::Quaternion rotation;
    float heightValue = 0.f;
    float level = 0.f;
    std::vector<Engine::Vector3> effectPositions;
    Engine::ValueTable choices; // a copy: the player edits the record's own while the save is written
    std::optional<int> selectorSeed;

    [[nodiscard]] bool SameAs(const Engine::Guid& key, const BuildingRecord& record) const;
    void Take(const Engine::Guid& key, const BuildingRecord& record);
};

// A part's saved fields as they were at the last capture.
struct SavedPart {
    Engine::Guid key;
    Engine::Guid id;
    std::string definitionId;
    Engine::Vector3 position;
    Engine::Quaternion rotation;
    Engine::Guid parentId;
    Engine::ValueTable choices;

    [[nodiscard]] bool SameAs(const Engine::Guid& key, const PlacedItemRecord& record) const;
    void Take(const Engine::Guid& key, const PlacedItemRecord& record);
};

// The city's save entry kept up to date by the grid between saves, so that a save's snapshot takes
// shared blocks of it instead of reading every cell afresh.
//
// Cells are read again only when they may have changed: a cell reports each change of its painting
// (every hand-out of its data for writing counts as one), and the grid marks the place of the cell; a
// capture reads the marked places. Buildings and parts are read at every capture (their records are
// shared and written by many), but only the rows that differ are written. Equality is exact: floats
// compare by their bits, so a row equal to its record writes the same bytes. Main thread only.
class CitySaveState {
public:
    // The grid now has `count` places (column by column), each to be read at the next refresh.
    void ResetCells(std::size_t count);
    // Out-of-range places are ignored (a cell of a grid made earlier).
    void MarkCell(std::size_t index);
    // Reads every marked place: `read(index)` gives the data of the live cell there, or null.
    template <class Read>
    void RefreshCells(Read&& read) {
        for (const std::size_t index : markedCells) {
            marked[index] = 0;
            cells.Put(index, read(index));
        }
        markedCells.clear();
    }
    [[nodiscard]] bool HasMarkedCells() const { return !markedCells.empty(); }

    SharedRows<SavedCell> cells;
    SharedRows<SavedBuilding> buildings;
    SharedRows<SavedPart> parts;

private:
    std::vector<std::uint8_t> marked;
    std::vector<std::size_t> markedCells;
};

} // namespace Ostrane::Kavi7::City

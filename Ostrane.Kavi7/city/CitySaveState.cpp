/*
 * Compares live records with the rows kept from the last capture, copies records into rows, and
 * keeps count of the grid places that must be read again. Each row type pairs SameAs with Take,
 * and the two must cover the same fields: one that is compared but not taken would make the row
 * differ for ever, and one that is taken but not compared could go stale unnoticed. For cells,
 * ResetCells and MarkCell fill a list of places with a flag for each place beside it, and
 * RefreshCells empties both.
 */
#include "Ostrane.Kavi7/city/CitySaveState.h"

#include <algorithm>
#include <cstring>
#include <span>
#include <type_traits>

#include "Ostrane.Kavi7/city/BuildingRecord.h"
#include "Ostrane.Kavi7/city/CellData.h"
#include "Ostrane.Kavi7/city/PlacedItemRecord.h"
#include "Ostrane.Kavi7/city/SeededSelector.h"

namespace Ostrane::Kavi7::City {

namespace {

// Bit for bit: the engine's own vector equality allows an epsilon, and -0 and NaN are values the save
// writes as they are.
template <class T>
bool SameBits(const T& a, const T& b) {
    // memcmp reads raw bytes, which has a meaning only for trivially copyable types.
    static_assert(std::is_trivially_copyable_v<T> && sizeof(T) % sizeof(float) == 0,
                  "only plain float records are compared by their bits");
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

bool SamePoints(std::span<const Engine::Vector3> a, std::span<const Engine::Vector3> b) {
    static_assert(sizeof(Engine::Vector3) == 3 * sizeof(float));
    // The sizes are compared first so that memcmp cannot read past the shorter run. The test for
    // empty is needed because an empty span may hold a null pointer, which memcmp must not be
    // given even for zero bytes.
    return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size_bytes()) == 0);
}

std::optional<int> SeedOf(const BuildingRecord& record) {
    // No selector is kept apart from a selector with seed 0, so gaining one counts as a change
    // whatever its seed.
    return record.selector ? std::optional<int>(record.selector->seed()) : std::nullopt;
}

void Assign(std::vector<Engine::Vector3>& into, const std::vector<Engine::Vector3>& from) {
    into.assign(from.begin(), from.end());
}

} // namespace

bool SavedCell::SameAs(const CellData* data) const {
    if (data == nullptr) {
        return !present;
    }
    // Testing `present` first keeps an absent row from matching a live cell that happens to have
    // default coordinates and no points.
    return present && coords == data->coords && SamePoints(positions, data->positions);
}

void SavedCell::Take(const CellData* data) {
    present = data != nullptr;
    // An emptied place goes back to the default fields, so nothing of the former cell stays in the
    // row.
    if (data == nullptr) {
        coords = {};
        positions.clear();
        return;
    }
    coords = data->coords;
    Assign(positions, data->positions);
}

bool SavedBuilding::SameAs(const Engine::Guid& savedKey, const BuildingRecord& record) const {
    // The fields of fixed size come before the strings, points and choices, so a building that has
    // only moved is told apart without walking the longer data.
    return key == savedKey && id == record.id && SameBits(position, record.position) &&
           SameBits(rotation, record.rotation) && SameBits(heightValue, record.heightValue) &&
           SameBits(level, record.level) && selectorSeed == SeedOf(record) && definitionId == record.definitionId &&
           tableName == record.tableName && SamePoints(effectPositions, record.effectPositions) &&
           choices == record.choices;
}

void SavedBuilding::Take(const Engine::Guid& savedKey, const BuildingRecord& record) {
    key = savedKey;
    id = record.id;
    definitionId = record.definitionId;
    tableName = record.tableName;
    position = record.position;
    rotation = record.rotation;
    heightValue = record.heightValue;
    level = record.level;
    Assign(effectPositions, record.effectPositions);
    choices = record.choices;
    selectorSeed = SeedOf(record);
}

bool SavedPart::SameAs(const Engine::Guid& savedKey, const PlacedItemRecord& record) const {
    // The record must have its definition set, here and in Take, because the identifier is read
    // through it.
    return key == savedKey && id == record.id && parentId == record.parentId && SameBits(position, record.position) &&
           SameBits(rotation, record.rotation) && definitionId == record.definition->identifier &&
           choices == record.choices;
}

void SavedPart::Take(const Engine::Guid& savedKey, const PlacedItemRecord& record) {
    key = savedKey;
    id = record.id;
    definitionId = record.definition->identifier;
    position = record.position;
    rotation = record.rotation;
    parentId = record.parentId;
    choices = record.choices;
}

void CitySaveState::ResetCells(std::size_t count) {
    // Drops the old rows, then gives each place an absent row and a mark. With a count of 3 the
    // flags become 1, 1, 1 and the list 0, 1, 2, whatever was marked before.
    cells.Truncate(0);
    for (std::size_t index = 0; index < count; ++index) {
        cells.Put(index, static_cast<const CellData*>(nullptr));
    }
    marked.assign(count, 1);
    markedCells.resize(count);
    for (std::size_t index = 0; index < count; ++index) {
        markedCells[index] = index;
    }
}

void CitySaveState::MarkCell(std::size_t index) {
    // The flag keeps a place from entering the list twice, so a cell that reports ten changes
    // between two captures is read once.
    if (index < marked.size() && marked[index] == 0) {
        marked[index] = 1;
        markedCells.push_back(index);
    }
}

} // namespace Ostrane::Kavi7::City

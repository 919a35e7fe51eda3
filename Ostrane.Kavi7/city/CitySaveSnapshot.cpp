/*
 * Turns blocks of saved rows into the nested value that a save holds: a list of cells, and two
 * dictionaries in which buildings and parts stand under the text of their keys. The constructor
 * takes over the three block lists, and Build walks them block by block and row by row, handing
 * the fields of each row to the ToValue of its record type. The rows are only read on the way,
 * because other holders may share the blocks.
 */
#include "Ostrane.Kavi7/city/CitySaveSnapshot.h"

#include <utility>

#include "Ostran.Core/math/SerializableVector3.h"
#include "Ostrane.Kavi7/city/CitySaveRecords.h"
#include "Ostrane.Kavi7/city/WorldGrid.h"

namespace Ostrane::Kavi7::City {

namespace {

// Euler angles as the engine reports them: degrees in [0, 360).
Ostran::Core::SerializableVector3 Angles(const Engine::Quaternion& rotation) {
    return rotation.eulerAngles();
}

// Adds up the rows of all blocks so that a container can reserve its space once. Row has to be
// named at the call, since it cannot be deduced from a nested type such as Blocks.
template <class Row>
size_t CountOf(const typename SharedRows<Row>::Blocks& blocks) {
    size_t count = 0;
    for (const auto& block : blocks) {
        count += block->size();
    }
    return count;
}

} // namespace

CitySaveSnapshot::CitySaveSnapshot(SharedRows<SavedCell>::Blocks cells, SharedRows<SavedBuilding>::Blocks buildings,
                                   SharedRows<SavedPart>::Blocks parts)
    : cells(std::move(cells)), buildings(std::move(buildings)), parts(std::move(parts)) {}

Engine::Value CitySaveSnapshot::Build() {
    Engine::ValueDictionary state;
    state.Set(WorldGrid::CellsKey, BuildCells());
    state.Set(WorldGrid::BuildingsKey, BuildBuildings());
    state.Set(WorldGrid::PartsKey, BuildParts());
    return state;
}

Engine::Value CitySaveSnapshot::BuildCells() const {
    Engine::ValueList list;
    list.reserve(CountOf<SavedCell>(cells));
    for (const auto& block : cells) {
        for (const SavedCell& cell : *block) {
            // A place without a live cell still has a row, so the list can end up shorter than the
            // space reserved for it.
            if (cell.present) {
                list.push_back(CellSaveData::ToValue(cell.coords, cell.positions));
            }
        }
    }
    return list;
}

// The blocks may still be the grid's, so the choices are copied into the value, never moved.
Engine::Value CitySaveSnapshot::BuildBuildings() const {
    Engine::ValueDictionary entries;
    entries.Reserve(CountOf<SavedBuilding>(buildings));
    for (const auto& block : buildings) {
        for (const SavedBuilding& building : *block) {
            Engine::Value entry = BuildingSaveData::ToValue(
                BuildingSaveFields{building.id.ToString(), building.definitionId, building.tableName, building.position,
                                   Angles(building.rotation), building.heightValue, building.level,
                                   SavedPoints(building.effectPositions), building.choices, building.selectorSeed});
            // The row's key names the entry, while its id is a field inside it; they are separate
            // values and need not be equal.
            entries.Set(building.key.ToString(), std::move(entry));
        }
    }
    return entries;
}

Engine::Value CitySaveSnapshot::BuildParts() const {
    Engine::ValueDictionary entries;
    entries.Reserve(CountOf<SavedPart>(parts));
    for (const auto& block : parts) {
        for (const SavedPart& part : *block) {
            Engine::Value entry =
                PartSaveData::ToValue(PartSaveFields{part.id.ToString(), part.definitionId, part.position,
                                                     Angles(part.rotation), part.parentId.ToString(), part.choices});
            entries.Set(part.key.ToString(), std::move(entry));
        }
    }
    return entries;
}

} // namespace Ostrane::Kavi7::City

#include <exception>
#include <string>

#include "Ostrane.Kavi7/city/Building.h"
#include "Ostrane.Kavi7/city/BuildingPart.h"
#include "Ostrane.Kavi7/city/BuildingRecord.h"
#include "Ostrane.Kavi7/city/CitySaveRecords.h"
#include "Ostrane.Kavi7/city/GridCell.h"
#include "Ostrane.Kavi7/city/PlacedItemRecord.h"
#include "Ostrane.Kavi7/city/WorldGrid.h"
#include "engine/core/Debug.h"

namespace Ostrane::Kavi7::City {

namespace {

const char* ErrorText(const std::exception& error) {
    return error.what();
}

} // namespace

Engine::Value WorldGrid::CaptureState() {
    Engine::ValueDictionary state;
    Engine::ValueList cellList;
    if (cells) {
        const Engine::Vector2Int size = cells->Size();
        cellList.reserve(static_cast<size_t>(size.x) * static_cast<size_t>(size.y));
        for (int i = 0; i < size.x; ++i) {
            for (int j = 0; j < size.y; ++j) {
                if (const GridCell* cell = cells->Get(i, j)) {
                    cellList.push_back(CellSaveData::ToValue(cell->data()));
                }
            }
        }
    }
    state.Set(CellsKey, std::move(cellList));
    Engine::ValueDictionary buildingEntries;
    buildingEntries.Reserve(static_cast<size_t>(buildingMap.Count()));
    for (const auto& [id, entry] : buildingMap) {
        if (const Building* building = entry.get(); building != nullptr && building->record()) {
            buildingEntries.Set(id.ToString(), BuildingSaveData::ToValue(*building->record()));
        }
    }
    state.Set(BuildingsKey, std::move(buildingEntries));
    Engine::ValueDictionary partEntries;
    partEntries.Reserve(static_cast<size_t>(partMap.Count()));
    for (const auto& [id, entry] : partMap) {
        if (const BuildingPart* part = entry.get(); part != nullptr && part->record()) {
            partEntries.Set(id.ToString(), PartSaveData::ToValue(*part->record()));
        }
    }
    state.Set(PartsKey, std::move(partEntries));
    return state;
}

void WorldGrid::RestoreState(const Engine::Value& state, std::int32_t version) {
    try {
        const Engine::ValueDictionary& entries = state.AsDictionary();
        RestoreCells(entries, version);
        // The parts come after the cells' refresh, as they came after each building's: their colliders
        // are among those the cells' markers find.
        deferring = true;
        RestoreBuildings(entries, version);
        RefreshDeferredCells();
        RestoreParts(entries, version);
    } catch (const std::exception& error) {
        RefreshDeferredCells();
        Engine::Debug::LogError(std::string("The city could not be restored: ") + ErrorText(error), this);
    }
}

void WorldGrid::DeferRefresh(GridCell& cell) {
    deferredCells.emplace_back(&cell);
}

void WorldGrid::RefreshDeferredCells() {
    deferring = false;
    std::vector<Engine::Ref<GridCell>> waiting = std::move(deferredCells);
    deferredCells.clear();
    for (const Engine::Ref<GridCell>& entry : waiting) {
        GridCell* cell = entry.get();
        if (cell == nullptr) {
            continue;
        }
        try {
            cell->RefreshDeferred();
        } catch (const std::exception& error) {
            Engine::Debug::LogError("The cell " + GridCell::PositionText(cell->position()) +
                                        " could not show the restored city: " + ErrorText(error),
                                    cell);
        }
    }
}

void WorldGrid::RestoreCells(const Engine::ValueDictionary& entries, std::int32_t version) {
    const std::string from = " (save version " + std::to_string(version) + ")";
    try {
        const Engine::ValueList& list = entries.At(CellsKey).AsList();
        for (size_t index = 0; index < list.size(); ++index) {
            std::string which = "#" + std::to_string(index);
            try {
                const CellSaveData data = CellSaveData::FromValue(list[index]);
                which = "(" + std::to_string(data.x) + ", " + std::to_string(data.y) + ")";
                GridCell* cell = cells ? cells->Get(data.x, data.y) : nullptr;
                if (cell == nullptr) {
                    throw Engine::InvalidOperationException("the grid has no cells yet");
                }
                cell->SetData(data.ToRuntime());
            } catch (const std::exception& error) {
                Engine::Debug::LogError("The saved cell " + which + " was skipped" + from + ": " + ErrorText(error),
                                        this);
            }
        }
        Engine::Debug::Log("Restored " + std::to_string(list.size()) + " cells" + from, this);
    } catch (const std::exception& error) {
        Engine::Debug::LogError("The saved cells were skipped" + from + ": " + ErrorText(error), this);
    }
}

void WorldGrid::RestoreBuildings(const Engine::ValueDictionary& entries, std::int32_t version) {
    const std::string from = " (save version " + std::to_string(version) + ")";
    try {
        const Engine::ValueDictionary& saved = entries.At(BuildingsKey).AsDictionary();
        for (const auto& [id, item] : saved) {
            try {
                std::shared_ptr<BuildingRecord> record = BuildingSaveData::FromValue(item).ToRuntime(*this);
                record->restored = true;
                SpawnBuilding(record, {}, true);
            } catch (const std::exception& error) {
                Engine::Debug::LogError("The saved building " + id + " was skipped" + from + ": " + ErrorText(error),
                                        this);
            }
        }
        Engine::Debug::Log("Restored " + std::to_string(saved.size()) + " buildings" + from, this);
    } catch (const std::exception& error) {
        Engine::Debug::LogError("The saved buildings were skipped" + from + ": " + ErrorText(error), this);
    }
}

void WorldGrid::RestoreParts(const Engine::ValueDictionary& entries, std::int32_t version) {
    const std::string from = " (save version " + std::to_string(version) + ")";
    try {
        const Engine::ValueDictionary& saved = entries.At(PartsKey).AsDictionary();
        for (const auto& [id, item] : saved) {
            try {
                SpawnPart(PartSaveData::FromValue(item).ToRuntime(catalog()), true);
            } catch (const std::exception& error) {
                Engine::Debug::LogError("The saved part " + id + " was skipped" + from + ": " + ErrorText(error), this);
            }
        }
        Engine::Debug::Log("Restored " + std::to_string(saved.size()) + " parts" + from, this);
    } catch (const std::exception& error) {
        Engine::Debug::LogError("The saved parts were skipped" + from + ": " + ErrorText(error), this);
    }
}

} // namespace Ostrane::Kavi7::City

/*
 * Turns the city grid into saved state and back. Saving refreshes the cell rows marked as changed,
 * takes the records of live buildings and parts into rows, and shares those rows with a snapshot,
 * which CaptureState builds into a value at once. Restoring runs in a fixed order: cells,
 * buildings with cell refreshes deferred, the deferred refreshes, then parts. The save state links
 * both directions, since a restore ends by reading the marked cells again. A failing entry is
 * logged and skipped, so the rest of the city still loads.
 */
#include <exception>
#include <memory>
#include <optional>
#include <string>

#include "Ostrane.Kavi7/city/Building.h"
#include "Ostrane.Kavi7/city/BuildingPart.h"
#include "Ostrane.Kavi7/city/BuildingRecord.h"
#include "Ostrane.Kavi7/city/CitySaveRecords.h"
#include "Ostrane.Kavi7/city/CitySaveSnapshot.h"
#include "Ostrane.Kavi7/city/CitySaveState.h"
#include "Ostrane.Kavi7/city/GridCell.h"
#include "Ostrane.Kavi7/city/ICityLinks.h"
#include "Ostrane.Kavi7/city/PlacedItemRecord.h"
#include "Ostrane.Kavi7/city/PrefabCatalog.h"
#include "Ostrane.Kavi7/city/WorldGrid.h"
#include "engine/core/Debug.h"
#include "engine/math/Vector2Int.h"

namespace Ostrane::Kavi7::City {

namespace {

const char* ErrorText(const std::exception& error) {
    return error.what();
}

// The buildings, parts and their records lie scattered over the heap, so reading them waits on memory
// far more than it computes. The walk asks for the objects some steps ahead of reading them, which
// keeps several fetches in flight; a fetch never faults, even for a dead object's address.
constexpr int FetchAhead = 8;

// The saved cell by its coordinates once they were read, by its place in the list before.
std::string SavedCellName(std::size_t index, const std::optional<Engine::Vector2Int>& at) {
    std::string name;
    if (at) {
        name.append("(").append(std::to_string(at->x)).append(", ").append(std::to_string(at->y)).append(")");
    } else {
        name.append("#").append(std::to_string(index));
    }
    return name;
}

void Fetch(const void* address) {
    __builtin_prefetch(address);
}

// The liveness block and the object are requested together and neither is read here, so a later
// get() need not wait for one before asking for the other.
template <class T>
void FetchHandle(const Engine::Ref<T>& handle) {
    Fetch(handle.LivenessBlock().get());
    Fetch(handle.UncheckedPointer());
}

// VisitRecords picks the overload by the registry's record type, so walking a new kind of record
// needs its own FetchInner. Reading the record's fields here is cheap only because the record was
// requested a stage earlier.
void FetchInner(const BuildingRecord& record) {
    Fetch(record.selector.get());
    Fetch(record.tableName.data());
}
void FetchInner(const PlacedItemRecord& record) {
    Fetch(record.definition.get());
}

// Visits each live registered object's record, in registry order, fetching in three stages ahead: the
// handles, then the records, then what the records point to.
template <class Map, class Visit>
void VisitRecords(const Map& map, Visit visit) {
    // Three cursors run ahead of the visiting loop over the same map, so the visitor must not add
    // or remove entries during the walk.
    auto handles = map.begin();
    auto records = map.begin();
    auto inner = map.begin();
    auto step = [&map](auto& ahead, auto fetch) {
        if (ahead != map.end()) {
            fetch(ahead->second);
            ++ahead;
        }
    };
    auto fetchHandle = [](const auto& handle) { FetchHandle(handle); };
    auto fetchRecord = [](const auto& handle) {
        if (const auto* object = handle.get()) {
            Fetch(object->record().get());
        }
    };
    auto fetchInner = [](const auto& handle) {
        if (const auto* object = handle.get(); object != nullptr && object->record()) {
            FetchInner(*object->record());
        }
    };
    // With FetchAhead at 8 this runs 24 times: handles of entries 0 to 23 are requested, records
    // of 0 to 15 and inner data of 0 to 7. Visiting entry 0 then requests handle 24, record 16 and
    // inner data 8, so each stage keeps eight entries ahead of the next. Shorter maps just stop at
    // their end.
    for (int n = 0; n < 3 * FetchAhead; ++n) {
        step(handles, fetchHandle);
        if (n >= FetchAhead) {
            step(records, fetchRecord);
        }
        if (n >= 2 * FetchAhead) {
            step(inner, fetchInner);
        }
    }
    for (const auto& [id, entry] : map) {
        step(handles, fetchHandle);
        step(records, fetchRecord);
        step(inner, fetchInner);
        if (const auto* object = entry.get(); object != nullptr && object->record()) {
            visit(id, *object->record());
        }
    }
}

// The rows take the live records in registry order; rows past the last live record go.
template <class Map, class Row>
void TakeRecords(SharedRows<Row>& rows, const Map& map) {
    // The count advances only for visited records, so the rows have no gaps: of three entries
    // whose second is dead, rows 0 and 1 are filled and Truncate(2) drops whatever a longer save
    // left behind.
    size_t count = 0;
    VisitRecords(map, [&rows, &count](const Engine::Guid& id, const auto& record) { rows.Put(count++, id, record); });
    rows.Truncate(count);
}

} // namespace

Engine::Value WorldGrid::CaptureState() {
    return CaptureSnapshot()->Build();
}

std::unique_ptr<Ostran::Core::IStateSnapshot> WorldGrid::CaptureSnapshot() {
    // SaveState creates the state when there is none, so it has to come before RefreshSavedCells,
    // which returns at once without it.
    CitySaveState& state = SaveState();
    RefreshSavedCells();
    TakeRecords(state.buildings, buildingMap);
    TakeRecords(state.parts, partMap);
    return std::make_unique<CitySaveSnapshot>(state.cells.Share(), state.buildings.Share(), state.parts.Share());
}

CitySaveState& WorldGrid::SaveState() {
    if (!saveState) {
        saveState = std::make_unique<CitySaveState>();
    }
    return *saveState;
}

void WorldGrid::ResetSavedCells() {
    // Without a grid the size counts as 0 by 0, so the state is reset to no cells.
    const Engine::Vector2Int size = cells ? cells->Size() : Engine::Vector2Int{0, 0};
    SaveState().ResetCells(static_cast<size_t>(size.x) * static_cast<size_t>(size.y));
}

void WorldGrid::MarkCellChanged(Engine::Vector2Int coords) {
    // Without a save state there is nothing to mark. The bounds test must come before the casts,
    // since a negative coordinate would wrap to a huge index.
    if (saveState && cells && cells->Contains(coords.x, coords.y)) {
        // Cells are numbered by x first: with a y size of 128, cell (2, 5) becomes 2 * 128 + 5 =
        // 261. RefreshSavedCells undoes this, so the two must change together.
        saveState->MarkCell(static_cast<size_t>(coords.x) * static_cast<size_t>(cells->Size().y) +
                            static_cast<size_t>(coords.y));
    }
}

void WorldGrid::RefreshSavedCells() {
    if (!saveState || !cells || !saveState->HasMarkedCells()) {
        return;
    }
    const int rows = cells->Size().y;
    saveState->RefreshCells([this, rows](size_t index) -> const CellData* {
        // The inverse of the numbering in MarkCellChanged: with 128 rows, index 261 gives x = 261
        // / 128 = 2 and y = 261 % 128 = 5. A missing cell is passed on as null.
        const GridCell* cell = cells->Get(static_cast<int>(index) / rows, static_cast<int>(index) % rows);
        return cell != nullptr ? &cell->data() : nullptr;
    });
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
        ShowAwaitingCells();
        RestoreParts(entries, version);
    } catch (const std::exception& error) {
        // An exception may have left deferral on and cells waiting, so the same two steps run here
        // before the error is logged.
        RefreshDeferredCells();
        ShowAwaitingCells();
        Engine::Debug::LogError(std::string("The city could not be restored: ") + ErrorText(error), this);
    }
    // Every cell was just painted afresh; reading them now spares the first save after loading.
    RefreshSavedCells();
}

void WorldGrid::DeferRefresh(GridCell& cell) {
    // Held through a Ref, so a cell destroyed before the pass reads as null there instead of
    // dangling. Duplicates are kept, so a cell deferred twice is visited twice.
    deferredCells.emplace_back(&cell);
}

void WorldGrid::RefreshDeferredCells() {
    // The flag drops first and the list is moved out, so a DeferRefresh call during the pass adds
    // to the emptied member and cannot invalidate the loop below.
    deferring = false;
    std::vector<Engine::Ref<GridCell>> waiting = std::move(deferredCells);
    deferredCells.clear();
    // Each variant id looked up once for the whole pass, as when the cells first show their ground.
    std::optional<PrefabCatalog::VariantLookups> lookups;
    if (content != nullptr && !waiting.empty()) {
        lookups.emplace(*content);
    }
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
        // A throw here skips all the cells but does not leave the method, so RestoreState still
        // goes on to the buildings.
        const Engine::ValueList& list = entries.At(CellsKey).AsList();
        for (size_t index = 0; index < list.size(); ++index) {
            // Empty until the entry is parsed, so a failure in FromValue is logged as, say, cell
            // #3, while a later one names the coordinates, such as (4, 7).
            std::optional<Engine::Vector2Int> at;
            try {
                const CellSaveData data = CellSaveData::FromValue(list[index]);
                at = Engine::Vector2Int{data.x, data.y};
                GridCell* cell = cells ? cells->Get(data.x, data.y) : nullptr;
                if (cell == nullptr) {
                    throw Engine::InvalidOperationException("the grid has no cells yet");
                }
                cell->SetData(data.ToRuntime());
            } catch (const std::exception& error) {
                Engine::Debug::LogError("The saved cell " + SavedCellName(index, at) + " was skipped" + from + ": " +
                                            ErrorText(error),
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
        // The restored buildings stay where they are placed, so their links are found among themselves.
        struct PlacingMany {
            ICityLinks* links;
            explicit PlacingMany(ICityLinks* cityLinks) : links(cityLinks) {
                if (links != nullptr) {
                    links->BeginPlacingMany();
                }
            }
            // Runs on every way out of the block, exceptions included, so a batch that was begun
            // is also ended.
            ~PlacingMany() {
                if (links != nullptr) {
                    links->EndPlacingMany();
                }
            }
            PlacingMany(const PlacingMany&) = delete;
            PlacingMany& operator=(const PlacingMany&) = delete;
        } placing(links);
        // Every building asks for its models and connectors by id; nothing registers prefabs meanwhile.
        const PrefabCatalog::VariantLookups lookups(catalog());
        for (const auto& [id, item] : saved) {
            try {
                std::shared_ptr<BuildingRecord> record = BuildingSaveData::FromValue(item).ToRuntime(*this);
                // Set before SpawnBuilding, so the flag is already there when the building is made
                // from the record.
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
                // Conversion and spawning share one try, so a part that fails in either step is
                // logged under its id and the loop moves on.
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

#pragma once

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "Ostran.Core/math/SerializableVector3.h"
#include "Ostrane.Kavi7/city/CellData.h"
#include "engine/io/Value.h"

namespace Ostrane::Kavi7::City {

class PrefabCatalog;
class WorldGrid;
struct BuildingRecord;
struct PlacedItemRecord;

// The saved form of a list of points (a cell's positions, a building's effect positions).
[[nodiscard]] Engine::Value SavedPoints(std::span<const Engine::Vector3> points);

// The save form of one cell's painting. Each record turns into a dictionary of plain values and back;
// reading a value of the wrong shape throws (Engine::KeyNotFoundException for a missing field,
// Engine::InvalidOperationException for one of another kind), so the restore skips just that record.
struct CellSaveData {
    int x = 0;
    int y = 0;
    std::vector<Ostran::Core::SerializableVector3> positions;

    CellSaveData() = default;
    explicit CellSaveData(const CellData& data);
    [[nodiscard]] CellData ToRuntime() const;

    [[nodiscard]] Engine::Value ToValue() const;
    // What CellSaveData(data).ToValue() gives, written straight from the cell's data.
    [[nodiscard]] static Engine::Value ToValue(const CellData& data);
    // The same from a cell's coordinates and positions held elsewhere (a copy of the city).
    [[nodiscard]] static Engine::Value ToValue(Engine::Vector2Int coords, std::span<const Engine::Vector3> positions);
    [[nodiscard]] static CellSaveData FromValue(const Engine::Value& value);
};

// What the building writer takes, from whichever holder: the save record, the live record or a copy of
// the city. The texts are borrowed for the call.
struct BuildingSaveFields {
    std::string id;
    std::string_view definitionId;
    std::string_view tableName;
    Ostran::Core::SerializableVector3 position;
    Ostran::Core::SerializableVector3 rotation;
    float heightValue = 0.f;
    float level = 0.f;
    Engine::Value effectPositions; // as SavedPoints gives them
    Engine::ValueTable choices;
    std::optional<int> selectorSeed;
};

// What the part writer takes; the texts are borrowed for the call.
struct PartSaveFields {
    std::string id;
    std::string_view definitionId;
    Ostran::Core::SerializableVector3 position;
    Ostran::Core::SerializableVector3 rotation;
    std::string parentId;
    Engine::ValueTable choices;
};

// The save form of a building. Rotations are kept as Euler angles in degrees, in [0, 360).
struct BuildingSaveData {
    std::string id;
    std::string definitionId;
    std::string tableName;
    Ostran::Core::SerializableVector3 position;
    Ostran::Core::SerializableVector3 rotation;
    float heightValue = 0.f;
    float level = 0.f;
    std::vector<Ostran::Core::SerializableVector3> effectPositions;
    Engine::ValueTable choices; // a copy: the player may edit on while the save is written
    // The seed the building's variant selector was drawn with. Saves written before it was kept lack
    // it; their buildings get a selector drawn afresh, as they always did.
    std::optional<int> selectorSeed;

    BuildingSaveData() = default;
    explicit BuildingSaveData(const BuildingRecord& record);
    // A record for the saved id (a text that is no id throws Engine::FormatException) with a selector
    // over the saved table: the saved seed when there is one, else the grid's save selector.
    [[nodiscard]] std::shared_ptr<BuildingRecord> ToRuntime(const WorldGrid& grid) const;

    [[nodiscard]] Engine::Value ToValue() const;
    // What BuildingSaveData(record).ToValue() gives (the choices deep-copied), written straight from it.
    [[nodiscard]] static Engine::Value ToValue(const BuildingRecord& record);
    // The one writer of a building's saved form; the fields are taken over.
    [[nodiscard]] static Engine::Value ToValue(BuildingSaveFields fields);
    [[nodiscard]] static BuildingSaveData FromValue(const Engine::Value& value);
};

// The save form of a part; parentId is the empty id's text for a part standing on its own.
struct PartSaveData {
    std::string id;
    std::string definitionId;
    Ostran::Core::SerializableVector3 position;
    Ostran::Core::SerializableVector3 rotation;
    std::string parentId;
    Engine::ValueTable choices;

    PartSaveData() = default;
    explicit PartSaveData(const PlacedItemRecord& record);
    // A bad id text throws Engine::FormatException; a bad parent id text stands for no parent; an item
    // the catalog lacks throws Engine::KeyNotFoundException (logged by the catalog).
    [[nodiscard]] std::shared_ptr<PlacedItemRecord> ToRuntime(const PrefabCatalog& catalog) const;

    [[nodiscard]] Engine::Value ToValue() const;
    // What PartSaveData(record).ToValue() gives (the choices deep-copied), written straight from it.
    [[nodiscard]] static Engine::Value ToValue(const PlacedItemRecord& record);
    // The one writer of a part's saved form; the fields are taken over.
    [[nodiscard]] static Engine::Value ToValue(PartSaveFields fields);
    [[nodiscard]] static PartSaveData FromValue(const Engine::Value& value);
};

} // namespace Ostrane::Kavi7::City

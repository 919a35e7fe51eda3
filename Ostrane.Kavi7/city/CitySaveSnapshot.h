#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "Ostran.Core/storage/StateSnapshot.h"
#include "engine/core/Guid.h"
#include "engine/io/Value.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

namespace Ostrane::Kavi7::City {

struct BuildingRecord;
struct CellData;
struct PlacedItemRecord;

// The city's save entry as flat copies of its records, taken on the main thread in a few allocations
// (the names share one text buffer, the points one list each; only the choices are copied table by
// table). Build makes from it exactly the value the grid's CaptureState gives, on any thread, and
// shares nothing with the live city, so the player may edit on meanwhile.
class CitySaveSnapshot final : public Ostran::Core::IStateSnapshot {
public:
    // Room for the records, so taking the copies does not regrow the lists.
    void Reserve(size_t cellCount, size_t buildingCount, size_t partCount);

    // In the order they are to be saved; buildings and parts under the id the city keeps them by.
    void AddCell(const CellData& data);
    void AddBuilding(const Engine::Guid& key, const BuildingRecord& record);
    void AddPart(const Engine::Guid& key, const PlacedItemRecord& record);

    [[nodiscard]] Engine::Value Build() override;

private:
    // A text inside the shared buffer.
    struct TextSpan {
        size_t offset = 0;
        size_t length = 0;
    };
    // Points inside one of the point lists.
    struct PointSpan {
        size_t first = 0;
        size_t count = 0;
    };
    struct Cell {
        int x = 0;
        int y = 0;
        PointSpan positions;
    };
    struct Building {
        Engine::Guid key;
        Engine::Guid id;
        TextSpan definitionId;
        TextSpan tableName;
        Engine::Vector3 position;
        Engine::Quaternion rotation;
        float heightValue = 0.f;
        float level = 0.f;
        PointSpan effectPositions;
        Engine::ValueTable choices;
        std::optional<int> selectorSeed;
    };
    struct Part {
        Engine::Guid key;
        Engine::Guid id;
        TextSpan definitionId;
        Engine::Vector3 position;
        Engine::Quaternion rotation;
        Engine::Guid parentId;
        Engine::ValueTable choices;
    };

    TextSpan Keep(std::string_view text);
    [[nodiscard]] std::string_view TextOf(TextSpan span) const;
    static PointSpan Keep(std::vector<Engine::Vector3>& into, std::span<const Engine::Vector3> points);
    [[nodiscard]] static std::span<const Engine::Vector3> PointsOf(const std::vector<Engine::Vector3>& from,
                                                                   PointSpan span);
    [[nodiscard]] Engine::Value BuildCells() const;
    [[nodiscard]] Engine::Value BuildBuildings();
    [[nodiscard]] Engine::Value BuildParts();

    std::vector<Cell> cells;
    std::vector<Engine::Vector3> cellPositions;
    std::vector<Building> buildings;
    std::vector<Engine::Vector3> effectPositions;
    std::vector<Part> parts;
    std::string texts;
};

} // namespace Ostrane::Kavi7::City

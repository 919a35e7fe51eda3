#include "Ostrane.Kavi7/city/CitySaveSnapshot.h"

#include <span>
#include <utility>

#include "Ostran.Core/math/SerializableVector3.h"
#include "Ostrane.Kavi7/city/BuildingRecord.h"
#include "Ostrane.Kavi7/city/CellData.h"
#include "Ostrane.Kavi7/city/CitySaveRecords.h"
#include "Ostrane.Kavi7/city/PlacedItemRecord.h"
#include "Ostrane.Kavi7/city/SeededSelector.h"
#include "Ostrane.Kavi7/city/WorldGrid.h"

namespace Ostrane::Kavi7::City {

namespace {

// Roughly the length of a definition and a table name, for the first size of the text buffer.
constexpr size_t TextPerRecord = 24;

// Euler angles as the engine reports them: degrees in [0, 360).
Ostran::Core::SerializableVector3 Angles(const Engine::Quaternion& rotation) {
    return rotation.eulerAngles();
}

} // namespace

void CitySaveSnapshot::Reserve(size_t cellCount, size_t buildingCount, size_t partCount) {
    cells.reserve(cellCount);
    buildings.reserve(buildingCount);
    parts.reserve(partCount);
    texts.reserve((buildingCount + partCount) * TextPerRecord);
}

CitySaveSnapshot::TextSpan CitySaveSnapshot::Keep(std::string_view text) {
    const TextSpan span{texts.size(), text.size()};
    texts.append(text);
    return span;
}

std::string_view CitySaveSnapshot::TextOf(TextSpan span) const {
    return std::string_view(texts).substr(span.offset, span.length);
}

CitySaveSnapshot::PointSpan CitySaveSnapshot::Keep(std::vector<Engine::Vector3>& into,
                                                   std::span<const Engine::Vector3> points) {
    const PointSpan span{into.size(), points.size()};
    into.insert(into.end(), points.begin(), points.end());
    return span;
}

std::span<const Engine::Vector3> CitySaveSnapshot::PointsOf(const std::vector<Engine::Vector3>& from, PointSpan span) {
    return std::span<const Engine::Vector3>(from).subspan(span.first, span.count);
}

void CitySaveSnapshot::AddCell(const CellData& data) {
    cells.push_back({data.coords.x, data.coords.y, Keep(cellPositions, data.positions)});
}

void CitySaveSnapshot::AddBuilding(const Engine::Guid& key, const BuildingRecord& record) {
    Building& copy = buildings.emplace_back();
    copy.key = key;
    copy.id = record.id;
    copy.definitionId = Keep(record.definitionId);
    copy.tableName = Keep(record.tableName);
    copy.position = record.position;
    copy.rotation = record.rotation;
    copy.heightValue = record.heightValue;
    copy.level = record.level;
    copy.effectPositions = Keep(effectPositions, record.effectPositions);
    copy.choices = record.choices;
    if (record.selector) {
        copy.selectorSeed = record.selector->seed();
    }
}

void CitySaveSnapshot::AddPart(const Engine::Guid& key, const PlacedItemRecord& record) {
    Part& copy = parts.emplace_back();
    copy.key = key;
    copy.id = record.id;
    copy.definitionId = Keep(record.definition->identifier);
    copy.position = record.position;
    copy.rotation = record.rotation;
    copy.parentId = record.parentId;
    copy.choices = record.choices;
}

Engine::Value CitySaveSnapshot::Build() {
    Engine::ValueDictionary state;
    state.Set(WorldGrid::CellsKey, BuildCells());
    state.Set(WorldGrid::BuildingsKey, BuildBuildings());
    state.Set(WorldGrid::PartsKey, BuildParts());
    return state;
}

Engine::Value CitySaveSnapshot::BuildCells() const {
    Engine::ValueList list;
    list.reserve(cells.size());
    for (const Cell& cell : cells) {
        list.push_back(CellSaveData::ToValue({cell.x, cell.y}, PointsOf(cellPositions, cell.positions)));
    }
    return list;
}

// The choices move into the value: Build runs once.
Engine::Value CitySaveSnapshot::BuildBuildings() {
    Engine::ValueDictionary entries;
    entries.Reserve(buildings.size());
    for (Building& building : buildings) {
        Engine::Value entry = BuildingSaveData::ToValue(
            BuildingSaveFields{building.id.ToString(), TextOf(building.definitionId), TextOf(building.tableName),
                               building.position, Angles(building.rotation), building.heightValue, building.level,
                               SavedPoints(PointsOf(effectPositions, building.effectPositions)),
                               std::move(building.choices), building.selectorSeed});
        entries.Set(building.key.ToString(), std::move(entry));
    }
    return entries;
}

Engine::Value CitySaveSnapshot::BuildParts() {
    Engine::ValueDictionary entries;
    entries.Reserve(parts.size());
    for (Part& part : parts) {
        Engine::Value entry = PartSaveData::ToValue(PartSaveFields{part.id.ToString(), TextOf(part.definitionId),
                                                                   part.position, Angles(part.rotation),
                                                                   part.parentId.ToString(), std::move(part.choices)});
        entries.Set(part.key.ToString(), std::move(entry));
    }
    return entries;
}

} // namespace Ostrane::Kavi7::City

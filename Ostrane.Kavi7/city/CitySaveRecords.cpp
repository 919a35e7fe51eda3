/*
 * Converts cells, buildings and parts between their live records and the dictionaries a save
 * holds. Writing starts from a save struct or straight from the live data, and both ways end in
 * one writer per kind, so their output has the same keys. Reading takes two steps: FromValue
 * checks the shape and fills a save struct, then ToRuntime builds the live object, with the grid
 * supplying a building's selector and the catalog a part's definition. A new building or part
 * field therefore has to be added to the save struct, its constructor, the fields struct, both
 * calls that fill it, the writer, FromValue and ToRuntime.
 */
#include "Ostrane.Kavi7/city/CitySaveRecords.h"

#include "Ostrane.Kavi7/city/BuildingRecord.h"
#include "Ostrane.Kavi7/city/PlacedItemRecord.h"
#include "Ostrane.Kavi7/city/PrefabCatalog.h"
#include "Ostrane.Kavi7/city/SeededSelector.h"
#include "Ostrane.Kavi7/city/WorldGrid.h"
#include "engine/core/Guid.h"

namespace Ostrane::Kavi7::City {

namespace {

using Ostran::Core::SerializableVector3;

// Field names inside the saved records; they must stay as they are for old saves to load.
constexpr const char* XKey = "x";
constexpr const char* YKey = "y";
constexpr const char* PositionsKey = "positions";
constexpr const char* IdKey = "id";
constexpr const char* DefinitionKey = "definitionId";
constexpr const char* TableKey = "tableName";
constexpr const char* PositionKey = "position";
constexpr const char* RotationKey = "rotation";
constexpr const char* HeightKey = "heightValue";
constexpr const char* LevelKey = "level";
constexpr const char* EffectPositionsKey = "effectPositions";
constexpr const char* ChoicesKey = "choices";
constexpr const char* SelectorSeedKey = "selectorSeed";
constexpr const char* ParentKey = "parentId";

// Takes engine vectors and serializable ones alike; each point passes through SerializableVector3,
// so both give the same saved form. No points give an empty list, not a missing field.
template <class Point>
Engine::Value ListOf(std::span<const Point> points) {
    Engine::ValueList list;
    list.reserve(points.size());
    for (const Point& point : points) {
        list.emplace_back(static_cast<Engine::SerializedVector3>(SerializableVector3(point)));
    }
    return list;
}

// One item that is not a vector throws and fails the whole record, not just that point.
std::vector<SerializableVector3> PointsOf(const Engine::Value& value) {
    std::vector<SerializableVector3> points;
    const Engine::ValueList& list = value.AsList();
    points.reserve(list.size());
    for (const Engine::Value& item : list) {
        points.emplace_back(item.AsVector3());
    }
    return points;
}

template <class Range>
std::vector<SerializableVector3> Copy(const Range& range) {
    // The iterator pair selects the vector's range constructor, which converts each element to
    // SerializableVector3 on the way.
    return {range.begin(), range.end()};
}

// Euler angles as the engine reports them: degrees in [0, 360).
SerializableVector3 Angles(const Engine::Quaternion& rotation) {
    // A turn of -90 degrees about one axis is thus saved as 270.
    return rotation.eulerAngles();
}

// The saved forms, one writer each, shared by the save records, the capture straight from the city
// and the city's save snapshot.
Engine::Value CellEntry(int x, int y, Engine::Value positions) {
    Engine::ValueDictionary entry;
    // Room for exactly the three fields set below.
    entry.Reserve(3);
    entry.Set(XKey, x);
    entry.Set(YKey, y);
    entry.Set(PositionsKey, std::move(positions));
    return entry;
}

} // namespace

CellSaveData::CellSaveData(const CellData& data)
    : x(data.coords.x), y(data.coords.y), positions(Copy(data.positions)) {}

CellData CellSaveData::ToRuntime() const {
    CellData data({x, y});
    // The constructor's Copy in reverse: each point is turned back into an engine vector, in the
    // saved order.
    for (const SerializableVector3 point : positions) {
        data.positions.emplace_back(point);
    }
    return data;
}

// Gives code outside this namespace block the same list form that the building writer expects
// ready-made in effectPositions.
Engine::Value SavedPoints(std::span<const Engine::Vector3> points) {
    return ListOf(points);
}

Engine::Value CellSaveData::ToValue() const {
    return CellEntry(x, y, ListOf(std::span<const SerializableVector3>(positions)));
}

Engine::Value CellSaveData::ToValue(const CellData& data) {
    return ToValue(data.coords, data.positions);
}

Engine::Value CellSaveData::ToValue(Engine::Vector2Int coords, std::span<const Engine::Vector3> positions) {
    return CellEntry(coords.x, coords.y, ListOf(positions));
}

// Each field is required. The struct is local until it is returned, so a throw part-way leaves no
// half-read cell behind.
CellSaveData CellSaveData::FromValue(const Engine::Value& value) {
    const Engine::ValueDictionary& entry = value.AsDictionary();
    CellSaveData data;
    data.x = entry.At(XKey).AsInt32();
    data.y = entry.At(YKey).AsInt32();
    data.positions = PointsOf(entry.At(PositionsKey));
    return data;
}

BuildingSaveData::BuildingSaveData(const BuildingRecord& record)
    : id(record.id.ToString()), definitionId(record.definitionId), tableName(record.tableName),
      position(record.position), rotation(Angles(record.rotation)), heightValue(record.heightValue),
      level(record.level), effectPositions(Copy(record.effectPositions)), choices(record.choices) {
    // A record without a selector leaves the seed unset, and the writer then leaves the key out.
    if (record.selector) {
        selectorSeed = record.selector->seed();
    }
}

std::shared_ptr<BuildingRecord> BuildingSaveData::ToRuntime(const WorldGrid& grid) const {
    // Parsed before the grid is asked for a selector, so a bad id throws before anything is drawn.
    const Engine::Guid guid = Engine::Guid::Parse(id);
    // The same seed draws the same ranges and rotation, so the building shows the variant it had.
    SelectorChoice choice = grid.CreateSelectorFromSave(tableName, definitionId, selectorSeed);
    // The definition id comes from the grid's answer and not from the saved field, so that it
    // belongs to the selector stored beside it.
    auto record = std::make_shared<BuildingRecord>(position, rotation.ToQuaternion(), std::move(choice.selector), guid,
                                                   std::move(choice.definitionId));
    record->heightValue = heightValue;
    record->level = level;
    record->effectPositions.reserve(effectPositions.size());
    for (const SerializableVector3 point : effectPositions) {
        record->effectPositions.emplace_back(point);
    }
    record->choices = choices;
    return record;
}

Engine::Value BuildingSaveData::ToValue() const {
    // The fields are matched by position, and neighbours share types: definitionId and tableName,
    // position and rotation, heightValue and level. Swapping two of them would still compile and
    // save the wrong values.
    return ToValue(BuildingSaveFields{id, definitionId, tableName, position, rotation, heightValue, level,
                                      ListOf(std::span<const SerializableVector3>(effectPositions)), choices,
                                      selectorSeed});
}

Engine::Value BuildingSaveData::ToValue(const BuildingRecord& record) {
    // The id is formatted for this call and owned by the fields, while the definition and table
    // names are views into the record, which must stay unchanged until the writer returns.
    return ToValue(BuildingSaveFields{record.id.ToString(), record.definitionId, record.tableName, record.position,
                                      Angles(record.rotation), record.heightValue, record.level,
                                      SavedPoints(record.effectPositions), record.choices,
                                      record.selector ? std::optional<int>(record.selector->seed()) : std::nullopt});
}

Engine::Value BuildingSaveData::ToValue(BuildingSaveFields fields) {
    Engine::ValueDictionary entry;
    entry.Reserve(11);
    entry.Set(IdKey, std::move(fields.id));
    entry.Set(DefinitionKey, fields.definitionId);
    entry.Set(TableKey, fields.tableName);
    entry.Set(PositionKey, static_cast<Engine::SerializedVector3>(fields.position));
    entry.Set(RotationKey, static_cast<Engine::SerializedVector3>(fields.rotation));
    entry.Set(HeightKey, fields.heightValue);
    entry.Set(LevelKey, fields.level);
    entry.Set(EffectPositionsKey, std::move(fields.effectPositions));
    entry.Set(ChoicesKey, std::move(fields.choices));
    // The key is left out instead of being written as a null, since FromValue takes its absence to
    // mean no seed. The test is on the optional and not on the number, so a seed of 0 is still
    // written.
    if (fields.selectorSeed) {
        entry.Set(SelectorSeedKey, *fields.selectorSeed);
    }
    return entry;
}

BuildingSaveData BuildingSaveData::FromValue(const Engine::Value& value) {
    const Engine::ValueDictionary& entry = value.AsDictionary();
    BuildingSaveData data;
    data.id = entry.At(IdKey).AsString();
    data.definitionId = entry.At(DefinitionKey).AsString();
    data.tableName = entry.At(TableKey).AsString();
    data.position = entry.At(PositionKey).AsVector3();
    data.rotation = entry.At(RotationKey).AsVector3();
    data.heightValue = entry.At(HeightKey).AsFloat();
    data.level = entry.At(LevelKey).AsFloat();
    data.effectPositions = PointsOf(entry.At(EffectPositionsKey));
    data.choices = entry.At(ChoicesKey).AsTable();
    // The one field looked up with Find, because saves may lack it; a missing key leaves the seed
    // unset for ToRuntime to pass on. A seed that is present but of another kind still throws.
    if (const Engine::Value* seed = entry.Find(SelectorSeedKey)) {
        data.selectorSeed = seed->AsInt32();
    }
    return data;
}

// The record must have a definition, as its identifier is read without a test. Only that
// identifier is saved; ToRuntime looks the definition up again in the catalog.
PartSaveData::PartSaveData(const PlacedItemRecord& record)
    : id(record.id.ToString()), definitionId(record.definition->identifier), position(record.position),
      rotation(Angles(record.rotation)), parentId(record.parentId.ToString()), choices(record.choices) {}

std::shared_ptr<PlacedItemRecord> PartSaveData::ToRuntime(const PrefabCatalog& catalog) const {
    const Engine::Guid guid = Engine::Guid::Parse(id);
    Engine::Guid parent;
    // The part's own id has to parse, but an unreadable parent id only costs the link. The value
    // is set to Empty explicitly so that nothing depends on what a failed parse leaves behind.
    if (!Engine::Guid::TryParse(parentId, parent)) {
        parent = Engine::Guid::Empty;
    }
    // GetItem runs before the record is built, so an unknown definition throws with no record
    // made.
    auto record = std::make_shared<PlacedItemRecord>(position, rotation.ToQuaternion(), catalog.GetItem(definitionId),
                                                     guid, parent);
    record->choices = choices;
    return record;
}

Engine::Value PartSaveData::ToValue() const {
    return ToValue(PartSaveFields{id, definitionId, position, rotation, parentId, choices});
}

Engine::Value PartSaveData::ToValue(const PlacedItemRecord& record) {
    // Matched by position like the building's fields: position and rotation have the same type, so
    // their order here must follow PartSaveFields.
    return ToValue(PartSaveFields{record.id.ToString(), record.definition->identifier, record.position,
                                  Angles(record.rotation), record.parentId.ToString(), record.choices});
}

Engine::Value PartSaveData::ToValue(PartSaveFields fields) {
    Engine::ValueDictionary entry;
    // Room for the six fields below; unlike a building, a part has no optional one.
    entry.Reserve(6);
    entry.Set(IdKey, std::move(fields.id));
    entry.Set(DefinitionKey, fields.definitionId);
    entry.Set(PositionKey, static_cast<Engine::SerializedVector3>(fields.position));
    entry.Set(RotationKey, static_cast<Engine::SerializedVector3>(fields.rotation));
    entry.Set(ParentKey, std::move(fields.parentId));
    entry.Set(ChoicesKey, std::move(fields.choices));
    return entry;
}

// All six fields go through At, so a part that lacks any of them, the parent id included, is
// rejected as a whole. The id texts are only copied here; ToRuntime parses them.
PartSaveData PartSaveData::FromValue(const Engine::Value& value) {
    const Engine::ValueDictionary& entry = value.AsDictionary();
    PartSaveData data;
    data.id = entry.At(IdKey).AsString();
    data.definitionId = entry.At(DefinitionKey).AsString();
    data.position = entry.At(PositionKey).AsVector3();
    data.rotation = entry.At(RotationKey).AsVector3();
    data.parentId = entry.At(ParentKey).AsString();
    data.choices = entry.At(ChoicesKey).AsTable();
    return data;
}

} // namespace Ostrane::Kavi7::City

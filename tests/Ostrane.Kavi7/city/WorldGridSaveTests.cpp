/*
 * Saves cities, restores them into fresh grids and checks that nothing visible changed, that
 * damaged entries are skipped and that the capture shares no data with the live city. Snapshots
 * turn buildings, parts, cells and markers into text, so two cities compare with plain equality
 * and a mismatch can be read in the output. A typical test fills a grid, takes a snapshot, passes
 * the captured value through the binary codec, restores it elsewhere and takes a second snapshot.
 * Restoring is also compared with spawning the saved records one at a time, which serves as the
 * reference result.
 */
#include <cmath>
#include <map>
#include <sstream>
#include <stdexcept>

#include <gtest/gtest.h>

#include "Ostrane.Kavi7/city/AreaInfluence.h"
#include "Ostrane.Kavi7/city/Building.h"
#include "Ostrane.Kavi7/city/BuildingLevelVisual.h"
#include "Ostrane.Kavi7/city/BuildingPart.h"
#include "Ostrane.Kavi7/city/BuildingRecord.h"
#include "Ostrane.Kavi7/city/CellOccupancy.h"
#include "Ostrane.Kavi7/city/CellVariant.h"
#include "Ostrane.Kavi7/city/CitySaveRecords.h"
#include "Ostrane.Kavi7/city/GridCell.h"
#include "Ostrane.Kavi7/city/IBuildingChild.h"
#include "Ostrane.Kavi7/city/PlacedItemRecord.h"
#include "Ostrane.Kavi7/city/SeededSelector.h"
#include "Ostrane.Kavi7/city/SkyLink.h"
#include "Ostrane.Kavi7/city/SkyLinkManager.h"
#include "engine/core/Debug.h"
#include "engine/io/ValueCodec.h"
#include "tests/Ostrane.Kavi7/fakes/CityRig.h"
#include "tests/Ostrane.Kavi7/fakes/ShippedCityRig.h"

using namespace Ostrane::Kavi7;
using City::WorldGrid;

namespace {

// Everything a player could tell apart in a city, as text: buildings and parts by id, painted cells.
struct CitySnapshot {
    // Keyed by id, so the comparison does not depend on the order in which a registry hands out
    // its slots.
    std::map<std::string, std::string> buildings;
    std::map<std::string, std::string> parts;
    // Column by column: cell (i, j) is at index i * rows + j, and no coordinates are stored in the
    // text.
    std::vector<std::string> cells;
    int links = 0;
};

// Rounded to what a player could see, so -0 and 0 read alike.
std::string Text(Engine::Vector3 v) {
    // Keeps four decimals, and adding 0 turns a negative zero into a positive one. For example,
    // -0.00001 is scaled to -0.1, rounds to -0, and comes out as 0.
    auto shown = [](float value) { return std::round(value * 1e4f) / 1e4f + 0.f; };
    v = {shown(v.x), shown(v.y), shown(v.z)};
    std::ostringstream out;
    out.precision(5);
    out << std::fixed << "(" << v.x << " " << v.y << " " << v.z << ")";
    return out.str();
}

std::string Text(const Engine::ValueTable& choices) {
    std::ostringstream out;
    for (const auto& [key, value] : choices) {
        // The kind numbers are written in front of key and value, so the number 1 and the string
        // "1" give different text. A key that is not a string is read as a 32-bit integer, and a
        // value of a kind not listed below shows its kind alone. Entries appear in table order,
        // which therefore counts in the comparison.
        out << static_cast<int>(key.kind()) << ":"
            << (key.kind() == Engine::ValueKind::String ? key.AsString() : std::to_string(key.AsInt32())) << "="
            << static_cast<int>(value.kind()) << ";";
        if (value.kind() == Engine::ValueKind::String) {
            out << value.AsString();
        } else if (value.kind() == Engine::ValueKind::Float) {
            out << value.AsFloat();
        } else if (value.kind() == Engine::ValueKind::Bool) {
            out << value.AsBool();
        }
        out << " ";
    }
    return out.str();
}

CitySnapshot Snapshot(WorldGrid& grid) {
    CitySnapshot snapshot;
    for (const auto& [id, entry] : grid.buildings()) {
        const City::Building& building = *entry.get();
        const City::BuildingRecord& record = *building.record();
        std::ostringstream out;
        // The recorded position and the object's own position are both written, so a restore that
        // sets one and forgets the other is noticed.
        out << record.definitionId << " " << record.tableName << " at " << Text(record.position) << " shown at "
            << Text(building.transform().position()) << " turned " << Text(record.rotation.eulerAngles()) << " height "
            << record.heightValue << " level " << record.level << " seed " << record.selector->seed() << " yaw "
            << record.selector->rotation() << " effects";
        for (const Engine::Vector3 point : record.effectPositions) {
            out << " " << Text(point);
        }
        out << " choices " << Text(record.choices) << " links " << building.links().size();
        snapshot.buildings[id.ToString()] = out.str();
        // A sum over the buildings' own link lists, so a link held at both ends would be counted
        // twice. That is harmless here, as both sides of a comparison count in the same way.
        snapshot.links += static_cast<int>(building.links().size());
    }
    for (const auto& [id, entry] : grid.parts()) {
        const City::PlacedItemRecord& record = *entry->record();
        snapshot.parts[id.ToString()] = record.definition->identifier + " on " + record.parentId.ToString() + " at " +
                                        Text(record.position) + " turned " + Text(record.rotation.eulerAngles()) +
                                        " choices " + Text(record.choices);
    }
    const Engine::Vector2Int size = grid.cellGrid().Size();
    for (int i = 0; i < size.x; ++i) {
        for (int j = 0; j < size.y; ++j) {
            const City::GridCell& cell = *grid.cellGrid().Get(i, j);
            // Position in the list identifies the cell; the text holds its variant, its value and
            // the painted points in stored order.
            std::string text = cell.variantId() + " " + std::to_string(cell.value());
            for (const Engine::Vector3 point : cell.data().positions) {
                text += " " + Text(point);
            }
            snapshot.cells.push_back(text);
        }
    }
    return snapshot;
}

// Saves the way the save manager does: the captured value through the binary codec.
Engine::Value ThroughAFile(const Engine::Value& state) {
    // Encoding and decoding make a test fail on anything the binary format would lose, which
    // comparing the captured value directly would not show.
    return Engine::ValueCodec::Decode(Engine::ValueCodec::Encode(state));
}

} // namespace

TEST(WorldGridSave, CellsAreCapturedColumnByColumn) {
    // Two columns and three rows: with a square grid, swapped bounds would give the same number of
    // cells.
    Fakes::CityRig rig("save-columns", 2, 3);
    rig.Start();
    const Engine::Value state = rig.grid->CaptureState();
    const Engine::ValueList& cells = state.AsDictionary().At(WorldGrid::CellsKey).AsList();
    std::vector<std::pair<int, int>> order;
    for (const Engine::Value& cell : cells) {
        const City::CellSaveData data = City::CellSaveData::FromValue(cell);
        order.emplace_back(data.x, data.y);
    }
    EXPECT_EQ(order, (std::vector<std::pair<int, int>>{{0, 0}, {0, 1}, {0, 2}, {1, 0}, {1, 1}, {1, 2}}));
    EXPECT_EQ(rig.grid->Key(), "WorldGrid");
}

TEST(WorldGridSave, ACityComesBackTheSameInAFreshGrid) {
    Engine::Value saved;
    CitySnapshot before;
    {
        Fakes::CityRig rig("save-round-trip", 8, 8);
        // The fresh grid below gets the same influence settings, because the cells' variants and
        // values could not match if its buildings acted on them with another strength or radius.
        rig.buildingOptions.influence =
            City::AreaInfluence::Settings{.strength = 0.8f, .radius = 2.f, .levelFactor = 0.2f};
        rig.Start("Round trip");
        struct Placed {
            const char* style;
            Engine::Vector3 position;
            float yaw;
            float height;
            float level;
        };
        // Each building has its own style, yaw, height and level, so values swapped between
        // records would show. The yaw of -90 also covers an angle that is saved in another form,
        // 270.
        const Placed placed[] = {{"harbour", {2.f, 0.f, 2.f}, 0.f, 0.f, 0.f},
                                 {"cobble", {5.f, 0.f, 2.f}, 90.f, 1.5f, 0.5f},
                                 {"meadow", {3.f, 0.f, 6.f}, -90.f, 3.f, 1.f}};
        for (const Placed& p : placed) {
            auto record = rig.NewBuilding(p.style, p.position);
            record->rotation = Engine::Quaternion::Euler(0.f, p.yaw, 0.f);
            record->heightValue = p.height;
            record->level = p.level;
            record->effectPositions = {{0.25f, 1.f, 0.f}, {-0.25f, 2.f, 0.5f}};
            // Number and string keys with string and float values, so the codec and the restore
            // have to keep the kinds apart as well as the contents.
            record->choices.Set(7, std::string("Brick"));
            record->choices.Set(std::string("sign"), std::string("Bakery"));
            record->choices.Set(std::string("tint"), 0.25f);
            rig.grid->SpawnBuilding(record, {}, false);
            auto part = rig.NewPart("bench", p.position + Engine::Vector3(0.f, 1.f, 0.5f), record.get());
            part->choices.Set(1, true);
            part->rotation = Engine::Quaternion::Euler(0.f, p.yaw + 45.f, 0.f);
            rig.grid->SpawnPart(part, false);
        }
        rig.grid->SpawnPart(rig.NewPart("lamp", {6.f, 0.f, 6.f}), false);
        // Radius 0.3 reaches 0.45 and so paints all four markers of cell (6, 5). The second
        // stroke, centred on one marker of cell (1, 1) with radius 0.1, paints that one alone.
        // This leaves one full and one partly painted cell, hence the filled count of 1 after the
        // restore.
        rig.grid->AffectCellsAround(rig.Cell(6, 5).position(), 0.3f);
        rig.grid->AffectCellsAround(rig.Cell(1, 1).position() + Engine::Vector3(0.25f, 0.f, 0.25f), 0.1f);
        // Taken while the first rig is alive; the scope then destroys it, so the restored city
        // cannot lean on any of its objects.
        before = Snapshot(*rig.grid);
        saved = ThroughAFile(rig.grid->CaptureState());
    }
    Fakes::CityRig fresh("save-round-trip-fresh", 8, 8);
    fresh.buildingOptions.influence =
        City::AreaInfluence::Settings{.strength = 0.8f, .radius = 2.f, .levelFactor = 0.2f};
    fresh.Start("Round trip");
    // Opened after Start, so what it counts comes from the restore.
    Engine::LogCapture log;
    fresh.grid->RestoreState(saved, 3);
    EXPECT_EQ(log.Count(Engine::LogType::Error), 0u);
    EXPECT_TRUE(log.Contains(Engine::LogType::Log, "3 buildings"));
    const CitySnapshot after = Snapshot(*fresh.grid);
    EXPECT_EQ(after.buildings, before.buildings);
    EXPECT_EQ(after.parts, before.parts);
    EXPECT_EQ(after.cells, before.cells);
    EXPECT_EQ(fresh.flash->flashCount(), 0) << "a loaded city plays no placement flash";
    EXPECT_TRUE(fresh.session.unsaved);
    for (const auto& [id, entry] : fresh.grid->buildings()) {
        EXPECT_TRUE(entry->record()->restored);
    }
    EXPECT_EQ(fresh.grid->FilledCellCount(), 1);
}

TEST(WorldGridSave, RotationsAreSavedAsEulerDegreesInZeroTo360) {
    struct Case {
        float yaw;
        float saved;
    };
    // Within a hair below 0 the engine reports the small negative angle itself, as it always has.
    for (const Case c : {Case{0.f, 0.f}, {90.f, 90.f}, {-90.f, 270.f}, {359.99f, 359.99f}, {359.999f, -0.001f}}) {
        SCOPED_TRACE(c.yaw);
        // One tier with one candidate is the least a table can hold here, since a tier without
        // candidates cannot be turned into ranges.
        auto table = std::make_shared<City::WeightedRandomTable>();
        table->tiers.resize(1);
        table->tiers[0].candidates.resize(1);
        City::BuildingRecord record({}, Engine::Quaternion::Euler(0.f, c.yaw, 0.f),
                                    std::make_shared<City::SeededSelector>(table, 1, false), "meadow");
        const City::BuildingSaveData data(record);
        // The tolerance absorbs the rounding of the quaternion conversion and is still far too
        // small to confuse an angle with the same one shifted by 360.
        EXPECT_NEAR(data.rotation.y, c.saved, 2e-3f);
        EXPECT_NEAR(data.rotation.x, 0.f, 1e-4f);
    }
}

// The save is encoded on a worker while the player edits on: the captured value must share nothing
// with the live records.
TEST(WorldGridSave, CaptureCopiesTheChoices) {
    Fakes::CityRig rig("save-copy", 4, 4);
    rig.Start();
    auto record = rig.NewBuilding("meadow", {1.f, 0.f, 1.f});
    record->choices.Set(1, std::string("before"));
    rig.grid->SpawnBuilding(record, {}, false);
    const Engine::Value state = rig.grid->CaptureState();
    // Three kinds of later edit: overwriting a choice, adding one and growing a list. A capture
    // that still referred to the record would show at least one of them below.
    record->choices.Set(1, std::string("after"));
    record->choices.Set(2, 5.f);
    record->effectPositions.push_back({1.f, 1.f, 1.f});
    const auto saved = City::BuildingSaveData::FromValue(
        state.AsDictionary().At(WorldGrid::BuildingsKey).AsDictionary().At(record->id.ToString()));
    EXPECT_EQ(saved.choices.size(), 1u);
    EXPECT_EQ(saved.choices.Find(1)->AsString(), "before");
    EXPECT_TRUE(saved.effectPositions.empty());
}

// The capture writes the save straight from the live city: it must write exactly what going through
// the save records writes.
TEST(WorldGridSave, CaptureWritesWhatTheSaveRecordsWrite) {
    Fakes::CityRig rig("save-direct", 4, 4);
    rig.Start();
    auto record = rig.NewBuilding("harbour", {1.f, 0.f, 1.f});
    // A negative yaw, because both ways of writing have to settle on the same angle for it, 270.
    record->rotation = Engine::Quaternion::Euler(0.f, -90.f, 0.f);
    record->heightValue = 1.25f;
    record->level = 0.5f;
    record->effectPositions = {{0.25f, 1.f, 0.f}, {-0.5f, 2.f, 0.5f}};
    record->choices.Set(3, std::string("Brick"));
    record->choices.Set(std::string("tint"), 0.25f);
    rig.grid->SpawnBuilding(record, {}, false);
    rig.grid->SpawnBuilding(rig.NewBuilding("cobble", {3.f, 0.f, 2.f}), {}, false);
    auto onIt = rig.NewPart("bench", {1.f, 1.f, 1.f}, record.get());
    onIt->choices.Set(1, true);
    rig.grid->SpawnPart(onIt, false);
    rig.grid->SpawnPart(rig.NewPart("lamp", {2.f, 0.f, 3.f}), false);
    rig.grid->AffectCellsAround(rig.Cell(3, 0).position(), 0.3f);
    // Without a painted cell the position lists would all be empty, and the comparison would say
    // nothing about how points are written.
    ASSERT_FALSE(rig.Cell(3, 0).data().positions.empty());

    Engine::ValueList cells;
    // Cells form a list, so the expected one has to be filled in the capture's order, with the
    // column outermost.
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            cells.push_back(City::CellSaveData(rig.Cell(i, j).data()).ToValue());
        }
    }
    Engine::ValueDictionary buildings;
    for (const auto& [id, entry] : rig.grid->buildings()) {
        buildings.Set(id.ToString(), City::BuildingSaveData(*entry->record()).ToValue());
    }
    Engine::ValueDictionary parts;
    for (const auto& [id, entry] : rig.grid->parts()) {
        parts.Set(id.ToString(), City::PartSaveData(*entry->record()).ToValue());
    }
    Engine::ValueDictionary expected;
    expected.Set(WorldGrid::CellsKey, std::move(cells));
    expected.Set(WorldGrid::BuildingsKey, std::move(buildings));
    expected.Set(WorldGrid::PartsKey, std::move(parts));
    EXPECT_TRUE(rig.grid->CaptureState() == Engine::Value(std::move(expected)));
}

TEST(WorldGridSave, ABuildingKeepsItsVariantAndOldSavesStillLoad) {
    Engine::Value saved;
    std::string id;
    std::string variant;
    {
        Fakes::CityRig rig("save-variant", 4, 4);
        rig.Start("Variants");
        auto record = rig.NewBuilding("harbour", {1.f, 0.f, 1.f});
        // Spawned as if loading; the test is about the selector, which the record already holds at
        // this point.
        rig.grid->SpawnBuilding(record, {}, true);
        id = record->id.ToString();
        // The picks at 0.2 and 0.8 sample the low and the high part of the table, so the variant
        // is checked by what it yields as well as by its seed and rotation.
        variant = std::to_string(record->selector->seed()) + " " + std::to_string(record->selector->rotation()) + " " +
                  record->selector->Pick(0.2f) + " " + record->selector->Pick(0.8f);
        saved = rig.grid->CaptureState();
    }
    // A full copy, because the seed is removed from it while the untouched value is restored
    // first.
    Engine::Value old = saved;
    Engine::ValueDictionary& buildings = old.AsDictionary().Find(WorldGrid::BuildingsKey)->AsDictionary();
    // Imitates a save without the seed entry. The assertion makes sure the key was there, as
    // otherwise this case would be the same as the first.
    ASSERT_TRUE(buildings.Find(id)->AsDictionary().Remove("selectorSeed"));
    std::string table;
    {
        Fakes::CityRig fresh("save-variant-fresh", 4, 4);
        fresh.Start("Variants");
        fresh.grid->RestoreState(saved, 1);
        const City::Building* restored = fresh.grid->FindBuilding(Engine::Guid::Parse(id));
        ASSERT_NE(restored, nullptr);
        const auto& selector = *restored->record()->selector;
        EXPECT_EQ(std::to_string(selector.seed()) + " " + std::to_string(selector.rotation()) + " " +
                      selector.Pick(0.2f) + " " + selector.Pick(0.8f),
                  variant);
        table = restored->record()->tableName;
    }
    Fakes::CityRig older("save-variant-old", 4, 4);
    older.Start("Variants");
    Engine::LogCapture log;
    older.grid->RestoreState(old, 1);
    EXPECT_EQ(log.Count(Engine::LogType::Error), 0u);
    const City::Building* drawnAfresh = older.grid->FindBuilding(Engine::Guid::Parse(id));
    ASSERT_NE(drawnAfresh, nullptr);
    // Without a stored seed the exact variant may differ, so only the table, which the save names
    // in its own right, is compared.
    EXPECT_EQ(drawnAfresh->record()->tableName, table);
}

TEST(WorldGridSave, BadRecordsAndSectionsAreSkippedWithAnError) {
    Engine::Value good;
    std::string building;
    std::string part;
    std::string freePart;
    {
        Fakes::CityRig rig("save-faults", 4, 4);
        rig.Start();
        auto record = rig.NewBuilding("meadow", {1.f, 0.f, 1.f});
        rig.grid->SpawnBuilding(record, {}, true);
        auto onIt = rig.NewPart("bench", {1.f, 1.f, 1.f}, record.get());
        rig.grid->SpawnPart(onIt, true);
        auto loose = rig.NewPart("lamp", {2.f, 0.f, 2.f});
        rig.grid->SpawnPart(loose, true);
        building = record->id.ToString();
        part = onIt->id.ToString();
        freePart = loose->id.ToString();
        rig.grid->AffectCellsAround(rig.Cell(2, 2).position(), 0.3f);
        good = rig.grid->CaptureState();
    }
    // Returns a reference into the value it is given, so a damage function changes the test's copy
    // in place. The key has to exist, because the pointer found is used unchecked.
    auto section = [](Engine::Value& state, const char* key) -> Engine::Value& {
        return *state.AsDictionary().Find(key);
    };
    struct Case {
        const char* name;
        std::function<void(Engine::Value&)> damage;
        const char* error;
        int buildings, parts, paintedCells;
    };
    // Each case names its damage, a text the error log must contain, and the buildings, parts and
    // painted cells that survive. The undamaged save holds one building, a bench on it, a free
    // lamp and one painted cell, so 1, 2, 1 would mean nothing was lost.
    const Case cases[] = {
        {"no parts section", [](Engine::Value& s) { s.AsDictionary().Remove(WorldGrid::PartsKey); }, "parts", 1, 0, 1},
        {"cells of another kind", [&](Engine::Value& s) { section(s, WorldGrid::CellsKey) = 5; }, "cells", 1, 2, 0},
        {"bad building id",
         [&](Engine::Value& s) {
             // Losing the building also loses the bench that stands on it, since a part cannot be
             // spawned without its building. The free lamp remains, which gives 0 buildings and 1
             // part.
             auto& entries = section(s, WorldGrid::BuildingsKey).AsDictionary();
             entries.Find(building)->AsDictionary().Set("id", std::string("not an id"));
         },
         building.c_str(), 0, 1, 1},
        {"unknown style",
         [&](Engine::Value& s) {
             auto& entries = section(s, WorldGrid::BuildingsKey).AsDictionary();
             entries.Find(building)->AsDictionary().Set("definitionId", std::string("lost"));
         },
         "lost", 0, 1, 1},
        {"unknown item",
         [&](Engine::Value& s) {
             auto& entries = section(s, WorldGrid::PartsKey).AsDictionary();
             // The damaged entry is the free lamp, so the building and its bench come through and
             // one part is left.
             entries.Find(freePart)->AsDictionary().Set("definitionId", std::string("gone"));
         },
         "gone", 1, 1, 1},
        {"cell off the grid",
         [&](Engine::Value& s) {
             auto& cells = section(s, WorldGrid::CellsKey).AsList();
             for (Engine::Value& cell : cells) {
                 // Picks out the painted cell, (2, 2), and moves it to column 40. The error then
                 // names (40, 2), and the fresh grid's own cell (2, 2) stays unpainted.
                 if (!cell.AsDictionary().At("positions").AsList().empty()) {
                     cell.AsDictionary().Set("x", 40);
                 }
             }
         },
         "(40, 2)", 1, 2, 0},
        {"unreadable first cell",
         [&](Engine::Value& s) { section(s, WorldGrid::CellsKey).AsList()[0] = std::string("junk"); }, "cell #0", 1, 2,
         1},
        {"not a dictionary at all", [](Engine::Value& s) { s = std::string("junk"); }, "could not be restored", 0, 0,
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case starts from a new copy of the intact save, so damage does not pile up from
        // one case to the next.
        Engine::Value damaged = good;
        c.damage(damaged);
        Fakes::CityRig fresh("save-faults-fresh", 4, 4);
        fresh.Start();
        Engine::LogCapture log;
        fresh.grid->RestoreState(damaged, 2);
        EXPECT_TRUE(log.Contains(Engine::LogType::Error, c.error));
        EXPECT_EQ(fresh.grid->buildings().Count(), c.buildings);
        EXPECT_EQ(fresh.grid->parts().Count(), c.parts);
        EXPECT_EQ(fresh.Cell(2, 2).data().positions.empty() ? 0 : 1, c.paintedCells);
    }
    static_cast<void>(part);
}

namespace {

// The shipped content on a 16 x 16 map, started, its buildings placed with fresh ids.
class ShippedCity : public Fakes::ShippedCityRig {
public:
    // Started in the constructor, so the grid is ready for Place or RestoreState as soon as the
    // object exists.
    ShippedCity() { Start(); }

    // A building of the named table at the point.
    std::shared_ptr<City::BuildingRecord> Place(const std::string& style, const std::string& table,
                                                Engine::Vector3 at) {
        // Looks for the table by name among those of the style and makes a selector for exactly
        // that one, so a test decides which building it gets and does not depend on a draw. A
        // fresh id goes into the selector on each call.
        for (const auto& candidate : catalog->GetCellDefinition(style)->tables) {
            if (candidate->name == table) {
                City::SelectorChoice choice = grid->CreateSelectorForDefinition(Engine::Guid::NewGuid(), candidate);
                auto record = std::make_shared<City::BuildingRecord>(at, Engine::Quaternion::identity,
                                                                     std::move(choice.selector), choice.definitionId);
                grid->SpawnBuilding(record, {}, false);
                return record;
            }
        }
        // An unknown name throws, so a test stops here instead of going on with an empty record.
        throw Engine::KeyNotFoundException("no table " + table);
    }
};

// What the shipped building roots show besides their records: the level model and its height.
std::string Shown(WorldGrid& grid) {
    std::string text;
    for (const auto& [id, entry] : grid.buildings()) {
        const auto* visual = entry->GetComponent<City::BuildingLevelVisual>();
        // A building without a level visual is written as "none", so a visual missing on one side
        // appears as a difference.
        text += id.ToString() + " " + (visual != nullptr ? visual->modelId() : "none") + " y " +
                Text(entry->transform().position()) + "; ";
    }
    return text;
}

} // namespace

TEST(WorldGridSave, TheShippedCityWithHeightsAndLinksComesBackTheSame) {
    Engine::Value saved;
    CitySnapshot before;
    std::string shownBefore;
    {
        ShippedCity city;
        auto first = city.Place("meadow", "meadow_mill", {5.f, 0.f, 5.f});
        // 1.5 to the right of the first mill, near enough for the two to be linked; the warehouse
        // stands several units away from both.
        auto second = city.Place("meadow", "meadow_mill", {6.5f, 0.f, 5.f});
        auto store = city.Place("harbour", "harbour_warehouse", {11.f, 0.f, 10.f});
        // Heights are set after placing, so the saved records hold what the grid made of the
        // request and not just a number written into them.
        city.grid->SetBuildingHeight(first->id, 2.f, true);
        city.grid->SetBuildingHeight(second->id, 3.5f, true);
        city.grid->SetBuildingHeight(store->id, 1.f, true);
        auto bench = std::make_shared<City::PlacedItemRecord>(
            Engine::Vector3{5.f, 0.f, 6.f}, Engine::Quaternion::identity, city.catalog->GetItem("bench"));
        bench->choices.Set(std::string("material"), std::string("oak"));
        city.grid->SpawnPart(bench, false);
        city.grid->AffectCellsAround(city.grid->cellGrid().Get(2, 12)->position(), 0.4f);
        // Objects replaced while the heights changed may still await destruction. Both cities are
        // flushed before they are compared, so leftovers cannot make them differ.
        Engine::Lifecycle::FlushDestroys();
        before = Snapshot(*city.grid);
        shownBefore = Shown(*city.grid);
        // Guards the comparison of link counts further down, which would also succeed if neither
        // city had any link.
        EXPECT_GT(before.links, 0) << "the two mills stand within reach of each other";
        EXPECT_GT(first->heightValue, 0.f);
        saved = ThroughAFile(city.grid->CaptureState());
    }
    ShippedCity fresh;
    Engine::LogCapture log;
    fresh.grid->RestoreState(saved, 1);
    Engine::Lifecycle::FlushDestroys();
    EXPECT_EQ(log.Count(Engine::LogType::Error), 0u);
    const CitySnapshot after = Snapshot(*fresh.grid);
    EXPECT_EQ(after.buildings, before.buildings);
    EXPECT_EQ(after.parts, before.parts);
    EXPECT_EQ(after.cells, before.cells);
    EXPECT_EQ(after.links, before.links);
    EXPECT_EQ(Shown(*fresh.grid), shownBefore);
}

namespace {

// Every cell down to its markers, as the brush, the hover display and the city's counts read them.
std::vector<std::string> CellDetails(WorldGrid& grid) {
    std::vector<std::string> details;
    const Engine::Vector2Int size = grid.cellGrid().Size();
    for (int i = 0; i < size.x; ++i) {
        for (int j = 0; j < size.y; ++j) {
            const City::GridCell& cell = *grid.cellGrid().Get(i, j);
            std::ostringstream out;
            out << cell.variantId() << " turned " << Text(cell.variantInstance()->transform().localEulerAngles())
                << " level " << cell.value() << " saturated " << grid.IsSaturated(cell) << " filled "
                << grid.IsFilled(cell) << " influences";
            for (const auto& [source, influence] : cell.influences()) {
                // Influences are written in stored order with their source, key and weight, so a
                // different order counts as a difference even if the weights agree.
                out << " " << source << ":" << influence.key() << "=" << influence.weight;
            }
            out << " markers";
            for (const City::CellMarker& marker : cell.variant()->markers()) {
                // Three digits for taken, valid and drawn, then the drawn scale or a dash. A
                // marker that is taken and valid but not drawn reads "110-".
                out << " " << marker.taken() << marker.valid() << marker.drawnNow()
                    << (marker.drawnNow() ? Text(marker.drawnScale()) : "-");
            }
            out << " kept " << cell.data().positions.size();
            details.push_back(out.str());
        }
    }
    return details;
}

// How the grid restored a city before it refreshed the cells once at the end: each record through the
// grid's own spawning, one at a time, as loading, each building refreshing its cells as it comes.
void RestoreOneByOne(WorldGrid& grid, const Engine::Value& state) {
    const Engine::ValueDictionary& entries = state.AsDictionary();
    // Cells come first so the paint is there when buildings are placed on it, and parts come last
    // because spawning one fails if its building is not registered yet.
    for (const Engine::Value& item : entries.At(WorldGrid::CellsKey).AsList()) {
        const City::CellSaveData data = City::CellSaveData::FromValue(item);
        grid.cellGrid().Get(data.x, data.y)->SetData(data.ToRuntime());
    }
    for (const auto& [id, item] : entries.At(WorldGrid::BuildingsKey).AsDictionary()) {
        std::shared_ptr<City::BuildingRecord> record = City::BuildingSaveData::FromValue(item).ToRuntime(grid);
        // Set before the spawn, so code that runs during placement already sees the building as a
        // restored one.
        record->restored = true;
        grid.SpawnBuilding(record, {}, true);
    }
    for (const auto& [id, item] : entries.At(WorldGrid::PartsKey).AsDictionary()) {
        grid.SpawnPart(City::PartSaveData::FromValue(item).ToRuntime(grid.catalog()), true);
    }
}

struct RestoredView {
    CitySnapshot city;
    std::vector<std::string> cells;
    std::string shown;
    int saturated = 0;
    int filled = 0;
};

RestoredView ViewOf(WorldGrid& grid) {
    // Flushed before anything is read, so replaced objects do not take part in the comparison.
    Engine::Lifecycle::FlushDestroys();
    return {Snapshot(grid), CellDetails(grid), Shown(grid), grid.SaturatedCellCount(), grid.FilledCellCount()};
}

void ExpectSame(const RestoredView& restored, const RestoredView& reference) {
    EXPECT_EQ(restored.city.buildings, reference.city.buildings);
    EXPECT_EQ(restored.city.parts, reference.city.parts);
    EXPECT_EQ(restored.city.cells, reference.city.cells);
    EXPECT_EQ(restored.city.links, reference.city.links);
    EXPECT_EQ(restored.shown, reference.shown);
    EXPECT_EQ(restored.saturated, reference.saturated);
    EXPECT_EQ(restored.filled, reference.filled);
    // The loop below indexes both lists, so a difference in length has to stop it. The ASSERT
    // leaves this helper and not the test that called it.
    ASSERT_EQ(restored.cells.size(), reference.cells.size());
    for (size_t i = 0; i < restored.cells.size(); ++i) {
        // The trace gives the position in column order: on a 16 x 16 map, 35 means column 2, row
        // 3.
        SCOPED_TRACE(i);
        EXPECT_EQ(restored.cells[i], reference.cells[i]);
    }
}

} // namespace

// A dense shipped city, painted all over before its buildings stood on the paint, raised to several
// heights: restoring it gives, cell by cell and marker by marker, the city that placing its saved
// records one by one gives.
TEST(WorldGridSave, RestoringRefreshesEachCellOnceIntoTheCityPlacingOneByOneGives) {
    Engine::Value saved;
    {
        ShippedCity city;
        // 14 columns by 7 rows make 98 strokes, laid down before any building stands, so the
        // buildings have to deal with paint already below them.
        for (int i = 1; i < 15; ++i) {
            for (int j = 1; j < 15; j += 2) {
                city.grid->AffectCellsAround(city.grid->cellGrid().Get(i, j)->position(), 0.5f);
            }
        }
        // The loops place 5 x 4 = 20 buildings, alternating between the two tables. The x offset
        // cycles through 0, 0.3 and 0.6 and the height through 0 to 3, so distances to the cells
        // and levels vary over the map.
        const char* tables[][2] = {{"meadow", "meadow_mill"}, {"harbour", "harbour_warehouse"}};
        int placed = 0;
        for (float x = 2.f; x < 14.f; x += 2.5f) {
            for (float z = 2.f; z < 14.f; z += 3.f) {
                const auto& [style, table] = tables[placed % 2];
                auto record = city.Place(style, table, {x + 0.3f * static_cast<float>(placed % 3), 0.f, z});
                city.grid->SetBuildingHeight(record->id, static_cast<float>(placed % 4), true);
                ++placed;
            }
        }
        auto bench = std::make_shared<City::PlacedItemRecord>(
            Engine::Vector3{4.f, 0.f, 9.f}, Engine::Quaternion::identity, city.catalog->GetItem("bench"));
        city.grid->SpawnPart(bench, false);
        saved = ThroughAFile(city.grid->CaptureState());
    }
    RestoredView reference;
    {
        ShippedCity city;
        // The reference city is built from the same saved value, so the two differ only in the way
        // the records are put back.
        RestoreOneByOne(*city.grid, saved);
        reference = ViewOf(*city.grid);
    }
    ShippedCity fresh;
    Engine::LogCapture log;
    fresh.grid->RestoreState(saved, 1);
    EXPECT_EQ(log.Count(Engine::LogType::Error), 0u);
    const RestoredView restored = ViewOf(*fresh.grid);
    ExpectSame(restored, reference);
    // Both counts have to be above 0, or their equality in ExpectSame would prove nothing about
    // filled and saturated cells.
    EXPECT_GT(restored.filled, 0);
    EXPECT_GT(restored.saturated, 0);
}

// The same with variants whose markers need a building, need free ground or always pass, swapped by
// style and by level as the buildings come.
TEST(WorldGridSave, RestoringRefreshesEachCellOnceWhateverTheMarkersTestFor) {
    const City::AreaInfluence::Settings influence{.strength = 0.7f, .radius = 2.5f, .levelFactor = 0.4f};
    Engine::Value saved;
    {
        Fakes::CityRig rig("save-once", 8, 8);
        rig.buildingOptions.influence = influence;
        rig.Start("Once");
        for (int i = 0; i < 8; ++i) {
            for (int j = 0; j < 8; ++j) {
                rig.grid->AffectCellsAround(rig.Cell(i, j).position(), 0.3f);
            }
        }
        // The loops place 4 x 3 = 12 buildings. Styles repeat after 3 and levels after 4, so the
        // twelve cover each pairing of style and level exactly once.
        const char* styles[] = {"harbour", "cobble", "meadow"};
        int placed = 0;
        for (float x = 1.f; x < 7.f; x += 1.7f) {
            for (float z = 1.f; z < 7.f; z += 2.1f) {
                auto record = rig.NewBuilding(styles[placed % 3], {x, 0.f, z});
                record->level = 0.3f * static_cast<float>(placed % 4);
                rig.grid->SpawnBuilding(record, {}, false);
                ++placed;
            }
        }
        // Painted again once the buildings stand, so the save also holds paint that was applied
        // under their influence.
        rig.grid->AffectCellsAround(rig.Cell(3, 3).position(), 0.6f);
        saved = ThroughAFile(rig.grid->CaptureState());
    }
    RestoredView reference;
    {
        Fakes::CityRig rig("save-once-reference", 8, 8);
        // The reference and the fresh grid both need the settings the city was built with, since
        // the influences are worked out again when the buildings are placed.
        rig.buildingOptions.influence = influence;
        rig.Start("Once");
        RestoreOneByOne(*rig.grid, saved);
        reference = ViewOf(*rig.grid);
    }
    Fakes::CityRig fresh("save-once-fresh", 8, 8);
    fresh.buildingOptions.influence = influence;
    fresh.Start("Once");
    fresh.grid->RestoreState(saved, 1);
    ExpectSame(ViewOf(*fresh.grid), reference);
}

namespace {

// Fails the placement of the buildings standing at x = FailingX, after their influence went out.
class FailingPlacement final : public Engine::Behaviour, public City::IBuildingChild {
public:
    // 3 is exactly representable as a float, so the direct comparison with a restored position is
    // reliable. One of the buildings placed in the test uses this x.
    static constexpr float FailingX = 3.f;

    void Setup(City::Building& building) override { owner = &building; }
    void OnPlaced(bool) override {
        // The owner is set in Setup and the record hangs on it; both are checked first, so a call
        // without them passes without throwing.
        if (owner != nullptr && owner->record() && owner->record()->position.x == FailingX) {
            throw std::runtime_error("placement failed");
        }
    }
    void OnRemoved(bool) override {}

private:
    City::Building* owner = nullptr; // the building on this object
};

// The rig's buildings with an influence and, after it, the failing child.
void UseFailingBuildings(Fakes::CityRig& rig, City::AreaInfluence::Settings influence) {
    // The influence is added before the failing child, so the cells have already received it when
    // the exception is thrown. The settings are captured by value because the prefab runs this
    // function at later spawns. Both callers replace the prefab before they start the rig.
    rig.references.buildingPrefab = std::make_shared<Engine::Prefab>("Building", [influence](Engine::GameObject& root) {
        root.AddComponent<City::Building>();
        root.AddComponent<Engine::BoxCollider>()->SetCenter({0.f, 0.5f, 0.f});
        root.AddComponent<City::AreaInfluence>()->SetSettings(influence);
        root.AddComponent<FailingPlacement>();
    });
}

} // namespace

// A restored building whose placement fails after its influence went out is withdrawn from every cell
// again, and the cells around it keep the other buildings' influences in the order placing the records
// one by one gives them.
TEST(WorldGridSave, ARestoredBuildingThatFailsToStandLeavesNoInfluenceBehind) {
    const City::AreaInfluence::Settings influence{.strength = 0.8f, .radius = 2.5f, .levelFactor = 0.f};
    // The failing building is the second of four and stands within 2.5 of the other three, about
    // 1.41 from the first and 1.12 from the others. They share cells with it, so withdrawing its
    // influence could disturb theirs.
    const struct {
        const char* style;
        Engine::Vector3 at;
    } placed[] = {{"harbour", {2.f, 0.f, 2.f}},
                  {"cobble", {FailingPlacement::FailingX, 0.f, 3.f}},
                  {"harbour", {4.f, 0.f, 2.5f}},
                  {"cobble", {2.5f, 0.f, 4.f}}};
    Engine::Value saved;
    std::shared_ptr<City::BuildingRecord> failing;
    {
        Fakes::CityRig rig("save-failing", 7, 7);
        // The save is made with ordinary buildings, so all four stand and are written. The failure
        // is brought in when they are placed again.
        rig.buildingOptions.influence = influence;
        rig.Start("Failing");
        for (const auto& p : placed) {
            auto record = rig.NewBuilding(p.style, p.at);
            rig.grid->SpawnBuilding(record, {}, false);
            if (p.at.x == FailingPlacement::FailingX) {
                // Kept beyond the life of this rig, since its source key is looked up in the
                // restored cells at the end.
                failing = record;
            }
        }
        saved = ThroughAFile(rig.grid->CaptureState());
    }
    ASSERT_NE(failing, nullptr);
    RestoredView reference;
    {
        Fakes::CityRig rig("save-failing-reference", 7, 7);
        UseFailingBuildings(rig, influence);
        rig.Start("Failing");
        const Engine::ValueDictionary& entries = saved.AsDictionary();
        for (const auto& [id, item] : entries.At(WorldGrid::BuildingsKey).AsDictionary()) {
            auto record = City::BuildingSaveData::FromValue(item).ToRuntime(*rig.grid);
            record->restored = true;
            // The inner function turns a throw into true, so the check demands that the building
            // at x = 3 fails and that the others do not. The records are placed in the order in
            // which the saved dictionary yields them.
            EXPECT_EQ(record->position.x == FailingPlacement::FailingX, [&] {
                try {
                    rig.grid->SpawnBuilding(record, {}, true);
                    return false;
                } catch (const std::runtime_error&) {
                    return true;
                }
            }()) << id;
        }
        reference = ViewOf(*rig.grid);
    }
    Fakes::CityRig fresh("save-failing-fresh", 7, 7);
    UseFailingBuildings(fresh, influence);
    fresh.Start("Failing");
    Engine::LogCapture log;
    fresh.grid->RestoreState(saved, 1);
    // Unlike a direct spawn, the restore does not pass the exception on: it logs the text and goes
    // on with the remaining buildings, so 3 of the 4 stand.
    EXPECT_TRUE(log.Contains(Engine::LogType::Error, "placement failed"));
    EXPECT_EQ(fresh.grid->buildings().Count(), 3);
    const RestoredView restored = ViewOf(*fresh.grid);
    ExpectSame(restored, reference);
    // Equality with the reference would also hold if both grids had kept the influence, so all 49
    // cells are searched for it directly.
    for (int i = 0; i < 7; ++i) {
        for (int j = 0; j < 7; ++j) {
            SCOPED_TRACE(std::to_string(i) + ", " + std::to_string(j));
            EXPECT_EQ(fresh.Cell(i, j).influences().Find(City::GridCell::SourceKey(*failing)), nullptr);
        }
    }
}

/*
 * Checks that the grid's snapshot of a city encodes to the same bytes as a reference written
 * record by record. BusyCity fills a grid through the rig, and ThroughTheSaveRecords makes the
 * reference from the grid's live state, so the expected bytes have to be taken before an edit that
 * they should not show. The grid's own output comes from CaptureSnapshot followed by Build, or
 * from CaptureState. The tests compare the two sides on an unedited city, on a snapshot that
 * outlives its city, and after each of a series of edits.
 */
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Ostrane.Kavi7/city/Building.h"
#include "Ostrane.Kavi7/city/BuildingPart.h"
#include "Ostrane.Kavi7/city/BuildingRecord.h"
#include "Ostrane.Kavi7/city/CitySaveRecords.h"
#include "Ostrane.Kavi7/city/GridCell.h"
#include "Ostrane.Kavi7/city/PlacedItemRecord.h"
#include "engine/io/ValueCodec.h"
#include "engine/scene/Destroy.h"
#include "engine/scene/GameObject.h"
#include "tests/Ostrane.Kavi7/fakes/CityRig.h"

using namespace Ostrane::Kavi7;
using City::WorldGrid;

namespace {

using Bytes = std::vector<std::uint8_t>;

// A city big enough that the building and part sections, and some choice tables, are past the size
// where the value dictionary starts its lookup index: twelve buildings in three styles, turned, raised
// and optioned, a part on each and two on their own, and painted cells.
struct BusyCity {
    // Each record is filled in before it is spawned, and the same shared pointer is kept in the
    // lists below. The tests later edit through those pointers and expect the grid's output to
    // change.
    explicit BusyCity(const std::string& name) : rig(name, 10, 10) {
        rig.Start("Busy");
        const char* styles[] = {"harbour", "cobble", "meadow"};
        for (int n = 0; n < 12; ++n) {
            // Four columns 2 apart and three rows 3 apart; n / 4 is an integer division that picks
            // the row. Building 5 has column 1 and row 1, so it stands at (3, 0, 4).
            const Engine::Vector3 at{1.f + static_cast<float>(n % 4) * 2.f, 0.f, 1.f + static_cast<float>(n / 4) * 3.f};
            auto record = rig.NewBuilding(styles[n % 3], at);
            record->rotation = Engine::Quaternion::Euler(0.f, static_cast<float>(n) * -35.f, 0.f);
            record->heightValue = 0.25f * static_cast<float>(n);
            // Odd buildings get a positive zero here, which lets a later test change building 1 to
            // negative zero, a value that compares equal but has other bits.
            record->level = n % 2 == 0 ? 0.5f : 0.f;
            for (int e = 0; e < n % 3; ++e) {
                record->effectPositions.push_back({0.25f * static_cast<float>(e), 1.f, -0.5f});
            }
            // Building 5 gets the keys 0 to 10, twelve choices with the sign below, while the
            // others have three at most. That makes it the one with the long choice table, and the
            // tests edit its key 0 as an existing entry.
            for (int c = 0; c < (n == 5 ? 11 : n % 3); ++c) {
                record->choices.Set(c, std::string("option ") + std::to_string(c));
            }
            // A text key beside the number keys, so one table holds both kinds.
            record->choices.Set(std::string("sign"), std::string("Shop number ") + std::to_string(n));
            rig.grid->SpawnBuilding(record, {}, false);
            auto part = rig.NewPart(n % 2 == 0 ? "bench" : "lamp", at + Engine::Vector3(0.f, 1.f, 0.f), record.get());
            part->rotation = Engine::Quaternion::Euler(0.f, 45.f + static_cast<float>(n), 0.f);
            // A bool value, where the buildings' choices hold strings.
            part->choices.Set(1, n % 2 == 0);
            rig.grid->SpawnPart(part, false);
            buildings.push_back(record);
            parts.push_back(part);
        }
        // These two are given no building and are left out of the parts list, so parts[n] remains
        // the part made with buildings[n].
        rig.grid->SpawnPart(rig.NewPart("lamp", {8.f, 0.f, 8.f}), false);
        rig.grid->SpawnPart(rig.NewPart("bench", {8.f, 0.f, 2.f}), false);
        rig.grid->AffectCellsAround(rig.Cell(5, 5).position(), 0.3f);
        rig.grid->AffectCellsAround(rig.Cell(0, 9).position() + Engine::Vector3(0.25f, 0.f, 0.25f), 0.2f);
    }

    // The city's entry written record by record through the save records, as the grid always wrote it.
    [[nodiscard]] Bytes ThroughTheSaveRecords() const {
        Engine::ValueList cells;
        for (int i = 0; i < 10; ++i) {
            for (int j = 0; j < 10; ++j) {
                // A cell that is not found adds nothing to the list, so the cells after it move up
                // instead of leaving a gap.
                if (const City::GridCell* cell = rig.grid->cellGrid().Get(i, j)) {
                    cells.push_back(City::CellSaveData(cell->data()).ToValue());
                }
            }
        }
        Engine::ValueDictionary buildingEntries;
        for (const auto& [id, entry] : rig.grid->buildings()) {
            // A new save record is made from the live record on each call. Nothing is kept here
            // between calls, which is what makes the result usable as a reference for a grid that
            // does keep things.
            buildingEntries.Set(id.ToString(), City::BuildingSaveData(*entry->record()).ToValue());
        }
        Engine::ValueDictionary partEntries;
        for (const auto& [id, entry] : rig.grid->parts()) {
            partEntries.Set(id.ToString(), City::PartSaveData(*entry->record()).ToValue());
        }
        Engine::ValueDictionary state;
        state.Set(WorldGrid::CellsKey, std::move(cells));
        state.Set(WorldGrid::BuildingsKey, std::move(buildingEntries));
        state.Set(WorldGrid::PartsKey, std::move(partEntries));
        return Engine::ValueCodec::Encode(Engine::Value(std::move(state)));
    }

    // Held by value, so the city goes away together with the BusyCity that made it.
    Fakes::CityRig rig;
    // Index n is the building made in round n. The shared pointers keep a record alive after the
    // grid has removed it, so the tests can still refer to it by index.
    std::vector<std::shared_ptr<City::BuildingRecord>> buildings;
    std::vector<std::shared_ptr<City::PlacedItemRecord>> parts;
};

} // namespace

TEST(CitySaveSnapshot, EncodesToTheBytesTheSaveRecordsWrite) {
    BusyCity city("snapshot-bytes");
    // Without painted positions in this cell the comparison would pass without covering them.
    ASSERT_FALSE(city.rig.Cell(5, 5).data().positions.empty());
    const Bytes expected = city.ThroughTheSaveRecords();
    EXPECT_EQ(Engine::ValueCodec::Encode(city.rig.grid->CaptureSnapshot()->Build()), expected);
    EXPECT_EQ(Engine::ValueCodec::Encode(city.rig.grid->CaptureState()), expected);
}

TEST(CitySaveSnapshot, BuildsTheCityAsItWasWhenTakenWhateverHappensAfter) {
    // Both are declared outside the block because they are compared after the city in it has been
    // destroyed.
    Bytes expected;
    std::unique_ptr<Ostran::Core::IStateSnapshot> snapshot;
    {
        BusyCity city("snapshot-edits");
        // The reference and the snapshot have to come from the same unedited city, so nothing may
        // change between these two lines.
        expected = city.ThroughTheSaveRecords();
        snapshot = city.rig.grid->CaptureSnapshot();

        // Every kind of edit the player can make while the save is written, then the city goes away.
        City::BuildingRecord& edited = *city.buildings[5];
        // Key 0 already holds a string and is replaced, while key 99 is new and holds a float, so
        // the table both changes and grows.
        edited.choices.Set(0, std::string("changed"));
        edited.choices.Set(99, 1.5f);
        // Growing the vector may move its elements, so a snapshot that merely pointed at them
        // would not survive this.
        edited.effectPositions.push_back({9.f, 9.f, 9.f});
        edited.heightValue = 7.f;
        edited.definitionId = "renamed";
        edited.tableName = "another table";
        Engine::Vector3 to{4.f, 0.f, 4.f};
        city.rig.grid->MoveBuilding(city.buildings[2]->id, to, true);
        city.parts[3]->choices.Set(2, std::string("late"));
        city.rig.grid->RemovePart(*city.parts[7], true);
        city.rig.grid->RemoveBuilding(*city.buildings[0], std::vector{city.parts[0]}, true);
        city.rig.grid->SpawnBuilding(city.rig.NewBuilding("meadow", {7.f, 0.f, 7.f}), {}, false);
        city.rig.grid->SpawnPart(city.rig.NewPart("lamp", {2.f, 0.f, 8.f}), false);
        city.rig.grid->AffectCellsAround(city.rig.Cell(2, 2).position(), 0.3f);
        // Changes the cell's data directly, without a call to the grid.
        city.rig.Cell(5, 5).data().positions.clear();
        // Guards the final check: if the edits left the bytes alone, a snapshot that followed the
        // live city would pass as well.
        ASSERT_NE(Engine::ValueCodec::Encode(city.rig.grid->CaptureState()), expected) << "the edits changed nothing";
    }
    // The grid and its records are gone by now, so Build can use just what the snapshot itself
    // holds.
    EXPECT_EQ(Engine::ValueCodec::Encode(snapshot->Build()), expected);
}

TEST(CitySaveSnapshot, AGridWithoutCellsSavesEmptySections) {
    Fakes::CityRig rig("snapshot-empty");
    // Kept in a named value because the entries reference below points into it. The three sections
    // must be present and empty, not left out.
    const Engine::Value state = rig.grid->CaptureSnapshot()->Build();
    const Engine::ValueDictionary& entries = state.AsDictionary();
    EXPECT_TRUE(entries.At(WorldGrid::CellsKey).AsList().empty());
    EXPECT_TRUE(entries.At(WorldGrid::BuildingsKey).AsDictionary().empty());
    EXPECT_TRUE(entries.At(WorldGrid::PartsKey).AsDictionary().empty());
}

// The grid keeps the city's save between captures and reads again only what may have changed, so each
// later capture must still write what the save records write of the city as it is then, and each
// earlier snapshot what they wrote when it was taken; with the earlier snapshots still held (their
// blocks are copied before a change) and let go of at once (changed in place).
TEST(CitySaveSnapshot, EachCaptureAfterAnEditWritesWhatTheSaveRecordsWrite) {
    struct Edit {
        const char* name;
        std::function<void(BusyCity&)> apply;
    };
    // The order matters, since the edits add up on one city: the brush that erases around cell (2,
    // 2) needs the painting done a few entries earlier. Two edits are tiny on purpose. Building 3
    // is placed at x = 7, where nextafter adds about 0.0000005, and -0.f equals 0.f under ==, so
    // detecting changes by tolerance or by == would miss them although the bytes differ.
    const std::vector<Edit> edits = {
        {"a building's choices", [](BusyCity& c) { c.buildings[5]->choices.Set(0, std::string("changed")); }},
        {"a building's effect positions",
         [](BusyCity& c) {
             c.buildings[4]->effectPositions.push_back({9.f, 9.f, 9.f});
         }},
        {"a position moved less than vectors tell apart",
         [](BusyCity& c) { c.buildings[3]->position.x = std::nextafter(c.buildings[3]->position.x, 100.f); }},
        {"a level set to negative zero", [](BusyCity& c) { c.buildings[1]->level = -0.f; }},
        {"a height", [](BusyCity& c) { c.buildings[6]->heightValue = 7.f; }},
        {"the style and table renamed",
         [](BusyCity& c) {
             // Written straight into the record with no call to the grid, so the next capture has
             // to find the change by itself.
             c.buildings[7]->definitionId = "renamed";
             c.buildings[7]->tableName = "another table";
         }},
        {"the selector's seed", [](BusyCity& c) { c.buildings[8]->selector->SetSeed(1234); }},
        {"a building moved",
         [](BusyCity& c) {
             Engine::Vector3 to{4.f, 0.f, 4.f};
             c.rig.grid->MoveBuilding(c.buildings[2]->id, to, true);
         }},
        {"a building turned", [](BusyCity& c) { c.rig.grid->RotateBuilding(c.buildings[9]->id, 30.f); }},
        {"a part's choices and pose",
         [](BusyCity& c) {
             c.parts[3]->choices.Set(2, std::string("late"));
             c.parts[3]->rotation = Engine::Quaternion::Euler(0.f, 10.f, 0.f);
         }},
        {"a part removed", [](BusyCity& c) { c.rig.grid->RemovePart(*c.parts[7], true); }},
        {"the first building removed with its part",
         [](BusyCity& c) { c.rig.grid->RemoveBuilding(*c.buildings[0], std::vector{c.parts[0]}, true); }},
        {"a building placed where the first was registered",
         [](BusyCity& c) {
             c.rig.grid->SpawnBuilding(c.rig.NewBuilding("meadow", {7.f, 0.f, 7.f}), {}, false);
         }},
        {"a part placed",
         [](BusyCity& c) {
             c.rig.grid->SpawnPart(c.rig.NewPart("lamp", {2.f, 0.f, 8.f}), false);
         }},
        {"a cell painted", [](BusyCity& c) { c.rig.grid->AffectCellsAround(c.rig.Cell(2, 2).position(), 0.3f); }},
        {"a painting cleared through the cell's data", [](BusyCity& c) { c.rig.Cell(5, 5).data().positions.clear(); }},
        {"a cell erased by the brush",
         [](BusyCity& c) { c.rig.grid->AffectCellsAroundAlt(c.rig.Cell(2, 2).position(), 0.3f); }},
        {"a cell destroyed", [](BusyCity& c) { Engine::DestroyImmediate(&c.rig.Cell(7, 3).gameObject()); }},
    };
    for (const bool held : {true, false}) {
        SCOPED_TRACE(held ? "earlier snapshots held" : "earlier snapshots let go of");
        BusyCity city(held ? "snapshot-later-held" : "snapshot-later");
        // Stays empty in the second round, where the last loop then has nothing to check.
        std::vector<std::pair<std::unique_ptr<Ostran::Core::IStateSnapshot>, Bytes>> taken;
        (void)city.rig.grid->CaptureState();
        // The capture just above means that even the first edit meets a grid that has already
        // saved once.
        for (const Edit& edit : edits) {
            SCOPED_TRACE(edit.name);
            const Bytes before = city.ThroughTheSaveRecords();
            edit.apply(city);
            const Bytes after = city.ThroughTheSaveRecords();
            ASSERT_NE(after, before) << "the edit changed nothing";
            std::unique_ptr<Ostran::Core::IStateSnapshot> snapshot = city.rig.grid->CaptureSnapshot();
            if (held) {
                taken.emplace_back(std::move(snapshot), after);
                // Checks the present city through CaptureState and leaves the held snapshot
                // unbuilt, so its first Build comes after the whole series of edits.
                EXPECT_EQ(Engine::ValueCodec::Encode(city.rig.grid->CaptureState()), after);
            } else {
                // The snapshot dies at the end of this pass, so none is held when the next edit is
                // captured.
                EXPECT_EQ(Engine::ValueCodec::Encode(snapshot->Build()), after);
            }
        }
        // One snapshot was added per edit, so taken[n] belongs to edits[n].
        for (size_t n = 0; n < taken.size(); ++n) {
            SCOPED_TRACE(edits[n].name);
            EXPECT_EQ(Engine::ValueCodec::Encode(taken[n].first->Build()), taken[n].second);
        }
    }
}

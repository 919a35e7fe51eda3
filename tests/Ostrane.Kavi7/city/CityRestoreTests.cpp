#include <algorithm>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Ostrane.Kavi7/city/BuildingPart.h"
#include "Ostrane.Kavi7/city/CitySaveRecords.h"
#include "Ostrane.Kavi7/city/MarkerTestBatch.h"
#include "Ostrane.Kavi7/city/PlacedItemRecord.h"
#include "engine/scene/Lifecycle.h"
#include "tests/Ostrane.Kavi7/fakes/CityView.h"
#include "tests/Ostrane.Kavi7/fakes/ShippedCityRig.h"

using namespace Ostrane::Kavi7;
using Engine::Vector3;

namespace {

constexpr int Side = 20;
constexpr const char* Key = "Restore";

// Runs the tweens on for a while, then the end-of-frame destroys, so the city shows what it settles on.
void Settle() {
    Fakes::CityRig::Step(0.25f, 16);
    Engine::Lifecycle::FlushDestroys();
}

using Order = Fakes::CityView::InfluenceOrder;

struct Views {
    std::vector<std::string> kept;  // influences in the order the cells keep them
    std::vector<std::string> asSet; // as sets
};

Views ViewOf(Fakes::ShippedCityRig& city) {
    return {Fakes::CityView::Of(*city.grid, *city.links, Order::Kept),
            Fakes::CityView::Of(*city.grid, *city.links, Order::AsSet)};
}

struct Played {
    Engine::Value saved;
    Views view;
};

// A player's city on the shipped content, built by edits: painted ground, buildings of every table
// close enough to link (some placed animated, some raised, one moved, one turned, one removed so a
// later one takes its registry slot), parts on buildings and on their own with their options changed.
Played PlayCity(bool deferred = true) {
    Fakes::ShippedCityRig city(Side);
    city.grid->markerTests().SetDeferUntaken(deferred);
    City::WorldGrid& grid = city.Start(Key);
    for (int i = 1; i < Side - 1; i += 4) {
        grid.AffectCellsAround(grid.cellGrid().Get(i, i)->position(), 1.f);
        grid.AffectCellsAround(grid.cellGrid().Get(Side - 1 - i, i)->position(), 0.5f);
    }
    struct Placed {
        const char* style;
        const char* table;
        Vector3 at;
        bool animated;
        float height; // 0 keeps the lowest
    };
    const Placed placed[] = {
        {"meadow", "meadow_mill", {3.f, 0.f, 3.f}, false, 9.f},
        {"meadow", "meadow_mill", {4.5f, 0.f, 3.f}, true, 9.f},
        {"meadow", "meadow_cottage", {3.f, 0.f, 4.6f}, false, 0.f},
        {"meadow", "meadow_cottage", {7.f, 0.f, 7.f}, true, 2.f},
        {"harbour", "harbour_tower", {10.f, 0.f, 10.f}, false, 12.f},
        {"harbour", "harbour_tower", {11.5f, 0.f, 10.5f}, false, 12.f},
        {"harbour", "harbour_warehouse", {10.f, 0.f, 11.8f}, true, 5.f},
        {"harbour", "harbour_warehouse", {15.f, 0.f, 4.f}, false, 0.f},
        {"meadow", "meadow_cottage", {15.7f, 0.f, 5.2f}, false, 3.f},
        {"harbour", "harbour_tower", {5.f, 0.f, 15.f}, true, 0.f},
        {"meadow", "meadow_mill", {6.f, 0.f, 16.f}, false, 4.f},
        {"meadow", "meadow_cottage", {16.f, 0.f, 16.f}, false, 1.5f},
        {"harbour", "harbour_warehouse", {0.5f, 0.f, 9.f}, false, 0.f}, // clamped into the map
    };
    std::vector<std::shared_ptr<City::BuildingRecord>> records;
    std::uint8_t number = 1;
    for (const Placed& p : placed) {
        auto record = city.Record(p.style, p.table, p.at, number++);
        grid.SpawnBuilding(record, {}, !p.animated);
        if (p.height > 0.f) {
            grid.SetBuildingHeight(record->id, p.height, !p.animated);
        }
        records.push_back(record);
    }
    Settle();
    // An animated raise moves only part of the way: the save keeps the height it reached.
    grid.SetBuildingHeight(records[3]->id, 6.f, false);
    Vector3 to{8.f, 0.f, 12.f};
    grid.MoveBuilding(records[9]->id, to, false);
    grid.RotateBuilding(records[11]->id, 90.f);
    grid.RemoveBuilding(*records[7], {}, false);
    grid.SpawnBuilding(city.Record("meadow", "meadow_mill", {13.f, 0.f, 3.f}, number++), {}, false);
    Settle();

    auto bench = std::make_shared<City::PlacedItemRecord>(Vector3{3.f, 2.f, 3.f}, Engine::Quaternion::identity,
                                                          grid.catalog().GetItem("bench"));
    bench->parentId = records[0]->id;
    grid.SpawnPart(bench, false)->RotateRequested.Invoke(90.f);
    auto crane = std::make_shared<City::PlacedItemRecord>(Vector3{10.f, 4.f, 10.f}, Engine::Quaternion::identity,
                                                          grid.catalog().GetItem("crane"));
    crane->parentId = records[4]->id;
    grid.SpawnPart(crane, false);
    grid.SpawnPart(std::make_shared<City::PlacedItemRecord>(Vector3{12.f, 0.f, 14.f},
                                                            Engine::Quaternion::Euler(0.f, 45.f, 0.f),
                                                            grid.catalog().GetItem("lamp")),
                   false);
    Settle();
    return {grid.CaptureState(), ViewOf(city)};
}

// The saved buildings and parts spawned one by one as loading, each refreshing its cells at once.
Views SpawnedOneByOne(const Engine::Value& saved) {
    Fakes::ShippedCityRig city(Side);
    City::WorldGrid& grid = city.Start(Key);
    const Engine::ValueDictionary& state = saved.AsDictionary();
    for (const Engine::Value& cell : state.At(City::WorldGrid::CellsKey).AsList()) {
        const City::CellSaveData data = City::CellSaveData::FromValue(cell);
        grid.cellGrid().Get(data.x, data.y)->SetData(data.ToRuntime());
    }
    for (const auto& [id, item] : state.At(City::WorldGrid::BuildingsKey).AsDictionary()) {
        auto record = City::BuildingSaveData::FromValue(item).ToRuntime(grid);
        record->restored = true;
        grid.SpawnBuilding(record, {}, true);
    }
    for (const auto& [id, item] : state.At(City::WorldGrid::PartsKey).AsDictionary()) {
        grid.SpawnPart(City::PartSaveData::FromValue(item).ToRuntime(grid.catalog()), true);
    }
    Settle();
    return ViewOf(city);
}

// Into a grid whose cells show their default ground already, or one that waits for the restore to
// show them, as a loading session's does.
Views Restored(const Engine::Value& saved, City::WorldGrid::FirstVariants variants, bool deferred = true) {
    Fakes::ShippedCityRig city(Side);
    City::WorldGrid& grid = *city.grid;
    grid.markerTests().SetDeferUntaken(deferred);
    grid.Initialize(Ostran::Core::SeedKey(Key), variants);
    grid.RestoreState(saved, 1);
    Settle();
    return ViewOf(city);
}

void ExpectSame(const std::vector<std::string>& actual, const std::vector<std::string>& expected) {
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(actual[i], expected[i]);
    }
}

} // namespace

// Every cell with its variant and markers, every building with its model, height, level and links,
// every part with its choices, and every link's connector come back as the player left them (each
// cell's influences as a set: their order follows the order of the player's edits, which a save does
// not keep), and exactly as spawning the saved city one building at a time gives it.
TEST(CityRestore, ARestoredCityEqualsTheSavedOneObjectForObject) {
    const Played played = PlayCity();
    ASSERT_GT(played.view.kept.size(), static_cast<std::size_t>(Side * Side));
    const auto count = [&](const char* start, const char* holding) {
        return std::count_if(played.view.kept.begin(), played.view.kept.end(), [&](const std::string& line) {
            return line.starts_with(start) && line.find(holding) != std::string::npos;
        });
    };
    ASSERT_GE(count("link", " connector at "), 2) << "the city shows connectors";
    ASSERT_GE(count("link", "connector"), 4) << "the city has links";
    ASSERT_GE(count("cell", "marker 11"), 4) << "the city shows painted markers";
    ASSERT_GE(count("cell", "Cells/harbour"), 10) << "the city's buildings changed the ground";
    const Views oneByOne = SpawnedOneByOne(played.saved);
    for (const auto variants : {City::WorldGrid::FirstVariants::Now, City::WorldGrid::FirstVariants::AfterRestore}) {
        SCOPED_TRACE(variants == City::WorldGrid::FirstVariants::Now ? "into shown cells" : "into waiting cells");
        const Views restored = Restored(played.saved, variants);
        {
            SCOPED_TRACE("against the city that was saved");
            ExpectSame(restored.asSet, played.view.asSet);
        }
        {
            SCOPED_TRACE("against the saved city spawned one building at a time");
            ExpectSame(restored.kept, oneByOne.kept);
        }
    }
}

// The untaken markers' tests left until a reader wants their answer: a city played and a city restored
// that way read exactly as those whose markers were tested at once, the parts restored after the ground
// included (the played cities' cells only: their parts get new ids in every run).
TEST(CityRestore, MarkersTestedWhenReadAnswerAsMarkersTestedAtOnce) {
    const auto cells = [](const std::vector<std::string>& view) {
        std::vector<std::string> lines;
        std::copy_if(view.begin(), view.end(), std::back_inserter(lines),
                     [](const std::string& line) { return line.starts_with("cell"); });
        return lines;
    };
    const Played atOnce = PlayCity(false);
    const Played whenRead = PlayCity(true);
    ExpectSame(cells(whenRead.view.kept), cells(atOnce.view.kept));
    for (const auto variants : {City::WorldGrid::FirstVariants::Now, City::WorldGrid::FirstVariants::AfterRestore}) {
        SCOPED_TRACE(variants == City::WorldGrid::FirstVariants::Now ? "into shown cells" : "into waiting cells");
        ExpectSame(Restored(atOnce.saved, variants, true).kept, Restored(atOnce.saved, variants, false).kept);
    }
}

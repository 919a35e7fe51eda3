/*
 * Places buildings on a small city grid and checks the style weight each one leaves on the cells
 * around it. The weight is read from a cell's influence list under the building's own key, and a
 * cell's variant shows which style won there and how strongly. The influence settings go into the
 * rig before a building is spawned. Spawning, moving, removing and height changes then go through
 * the grid or the building, and each must leave no stale weight behind.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "Ostrane.Kavi7/city/AreaInfluence.h"
#include "Ostrane.Kavi7/city/Building.h"
#include "Ostrane.Kavi7/city/BuildingRecord.h"
#include "Ostrane.Kavi7/city/GridCell.h"
#include "tests/Ostrane.Kavi7/fakes/CityRig.h"

using namespace Ostrane::Kavi7;
using City::GridCell;

namespace {

class AreaInfluenceTest : public ::testing::Test {
protected:
    AreaInfluenceTest() { rig.Start(); }

    // The building's weight on the cell, or nothing when it has none there.
    std::optional<float> WeightOn(int i, int j, const City::BuildingRecord& record) {
        // No entry and an entry of weight zero are different results, so a missing key becomes an
        // empty optional and not 0.
        const auto* found = rig.Cell(i, j).influences().Find(GridCell::SourceKey(record));
        return found != nullptr ? std::optional<float>(found->weight) : std::nullopt;
    }
    // How many cells the building's style is written into.
    int CellsReached(const City::BuildingRecord& record) {
        // Walks all cells of the 10 by 10 rig. The loop bounds have to follow the rig's size, or
        // leftovers outside them would go unnoticed.
        int count = 0;
        for (int i = 0; i < 10; ++i) {
            for (int j = 0; j < 10; ++j) {
                count += WeightOn(i, j, record).has_value() ? 1 : 0;
            }
        }
        return count;
    }

    Fakes::CityRig rig{"area-influence", 10, 10};
};

} // namespace

TEST_F(AreaInfluenceTest, WeightFallsOffToTheRadiusAndGrowsWithTheLevel) {
    struct Case {
        const char* name;
        float levelFactor;
        float level;
        std::optional<float> centre, oneAway, atRadius;
    };
    // The weight is 1 minus distance over radius, plus level times factor. At level 0.5 and factor
    // 0.4 the bonus is 0.2: 1.2 at the centre, 0.7 one cell away, 0.2 at distance 2. Without a
    // bonus the weight at the radius is 0, and no entry is written. A factor of 0 makes level 3
    // count for nothing.
    const Case cases[] = {
        {"level 0", 0.4f, 0.f, 1.f, 0.5f, std::nullopt},
        {"level 0.5", 0.4f, 0.5f, 1.2f, 0.7f, 0.2f},
        {"no level factor", 0.f, 3.f, 1.f, 0.5f, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rig.buildingOptions.influence =
            City::AreaInfluence::Settings{.strength = 1.f, .radius = 2.f, .levelFactor = c.levelFactor};
        auto record = rig.NewBuilding("harbour", {5.f, 0.f, 5.f});
        record->level = c.level;
        rig.grid->SpawnBuilding(record, {}, false);
        EXPECT_EQ(WeightOn(5, 5, *record), c.centre);
        EXPECT_EQ(WeightOn(6, 5, *record), c.oneAway);
        // Exactly at the radius below the building: (5, 7) above it lies on the query's excluded bound.
        EXPECT_EQ(WeightOn(5, 3, *record), c.atRadius);
        EXPECT_FALSE(WeightOn(5, 7, *record).has_value());
        // Three cells away is beyond the radius. The level raises the weights but does not widen
        // the reach.
        EXPECT_FALSE(WeightOn(5, 2, *record).has_value());
        EXPECT_EQ(rig.Cell(5, 5).variantId(), "Cells/quay");
        rig.grid->RemoveBuilding(*record, {}, true);
        EXPECT_EQ(CellsReached(*record), 0) << "withdrawn from every cell";
        // With the harbour's weight gone, the cell falls back to its low variant.
        EXPECT_EQ(rig.Cell(5, 5).variantId(), "Cells/low");
    }
}

TEST_F(AreaInfluenceTest, MovingWithdrawsFromTheCellsLeftBehind) {
    rig.buildingOptions.influence = City::AreaInfluence::Settings{.strength = 1.f, .radius = 1.5f, .levelFactor = 0.f};
    auto record = rig.NewBuilding("cobble", {2.f, 0.f, 2.f});
    rig.grid->SpawnBuilding(record, {}, false);
    const int reached = CellsReached(*record);
    // Radius 1.5 takes in the 3 by 3 block: a corner is about 1.41 away, the next cell in a row is
    // 2 away.
    EXPECT_EQ(reached, 9);
    Engine::Vector3 target{6.f, 0.f, 6.f};
    rig.grid->MoveBuilding(record->id, target, false);
    EXPECT_EQ(CellsReached(*record), reached);
    EXPECT_FALSE(WeightOn(2, 2, *record).has_value());
    EXPECT_FLOAT_EQ(*WeightOn(6, 6, *record), 1.f);
    // A move by one cell, so the old and new areas overlap. (6, 5) is now 2 away and must lose its
    // entry, while (6, 6) is 1 away and must be reweighted to 1 - 1 / 1.5 = 1/3.
    Engine::Vector3 nearby{6.f, 0.f, 7.f};
    rig.grid->MoveBuilding(record->id, nearby, false);
    EXPECT_FALSE(WeightOn(6, 5, *record).has_value());
    EXPECT_FLOAT_EQ(*WeightOn(6, 6, *record), 1.f / 3.f);
}

TEST_F(AreaInfluenceTest, AHeightChangeReappliesWithTheNewLevel) {
    rig.buildingOptions.influence = City::AreaInfluence::Settings{.strength = 0.3f, .radius = 2.f, .levelFactor = 1.f};
    auto record = rig.NewBuilding("meadow", {3.f, 0.f, 3.f});
    City::Building* building = rig.grid->SpawnBuilding(record, {}, false);
    EXPECT_EQ(rig.Cell(3, 3).variantId(), "Cells/low"); // 0.3 + the default 0.05, both meadow
    // The record holds the new level before the event fires. The weight becomes 0.3 + 1 * 1 = 1.3,
    // which replaces the old 0.3; adding to it would give 1.6.
    record->level = 1.f;
    building->HeightChanged.Invoke(1.f, 4.f, true);
    EXPECT_FLOAT_EQ(*WeightOn(3, 3, *record), 1.3f);
    EXPECT_EQ(rig.Cell(3, 3).variantId(), "Cells/high");
    EXPECT_TRUE(rig.grid->IsSaturated(rig.Cell(3, 3)));
}

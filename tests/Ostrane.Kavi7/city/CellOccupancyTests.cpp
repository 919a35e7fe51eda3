#include <gtest/gtest.h>

#include "Ostrane.Kavi7/city/CellMarker.h"
#include "Ostrane.Kavi7/city/CellOccupancy.h"
#include "Ostrane.Kavi7/city/CellVariant.h"
#include "Ostrane.Kavi7/city/GridCell.h"
#include "engine/scene/Transform.h"
#include "tests/Ostrane.Kavi7/fakes/CityRig.h"

using namespace Ostrane::Kavi7;
using City::CellMarker;
using City::CellOccupancy;

namespace {

// Cell (2, 3) of a small map: its unturned "Cells/low" variant has markers at (2 +- 0.25, 0, 3 +- 0.25).
class CellOccupancyTest : public ::testing::Test {
protected:
    CellOccupancyTest() { rig.Start(); }

    City::GridCell& cell() { return rig.Cell(2, 3); }
    CellOccupancy& occupancy() { return *cell().occupancy(); }
    CellMarker& marker(size_t index) { return occupancy().target()->markers()[index]; }
    std::vector<bool> Taken() {
        std::vector<bool> taken;
        for (const CellMarker& entry : occupancy().target()->markers()) {
            taken.push_back(entry.taken());
        }
        return taken;
    }

    Fakes::CityRig rig{"cell-occupancy", 4, 5};
};

} // namespace

TEST_F(CellOccupancyTest, PaintingReachesOneAndAHalfRadiiAndSkipsInvalidMarkers) {
    const Engine::Vector3 first = marker(0).position();
    EXPECT_EQ(first, Engine::Vector3(1.75f, 0.f, 2.75f));
    // 0.75 away from marker 0 along x, farther from the rest.
    const Engine::Vector3 point = first - Engine::Vector3(0.75f, 0.f, 0.f);
    EXPECT_FALSE(occupancy().ApplyAt(point, 0.49f));
    EXPECT_EQ(Taken(), (std::vector<bool>{false, false, false, false}));

    marker(0).SetValidFlag(false);
    EXPECT_FALSE(occupancy().ApplyAt(point, 0.5f));
    marker(0).SetValidFlag(true);
    EXPECT_TRUE(occupancy().ApplyAt(point, 0.5f));
    EXPECT_EQ(Taken(), (std::vector<bool>{true, false, false, false}));
    EXPECT_EQ(cell().data().positions, std::vector<Engine::Vector3>{marker(0).localPosition()});
    EXPECT_FALSE(occupancy().ApplyAt(point, 0.5f)) << "a taken marker is not painted again";

    EXPECT_TRUE(occupancy().ApplyAt(cell().position(), 1.f));
    EXPECT_EQ(Taken(), (std::vector<bool>{true, true, true, true}));
    EXPECT_FLOAT_EQ(occupancy().FillRatio(), 1.f);
    EXPECT_TRUE(rig.grid->IsFilled(cell()));
}

TEST_F(CellOccupancyTest, ErasingDropsEveryStoredPositionNearTheMarker) {
    const Engine::Vector3 local = marker(1).localPosition();
    City::CellData data(cell().data().coords);
    data.positions = {local + Engine::Vector3(0.3f, 0.f, 0.f), local, local + Engine::Vector3(0.f, 0.f, -0.49f),
                      local + Engine::Vector3(0.f, 0.f, 0.5f), marker(3).localPosition()};
    cell().SetData(data);
    EXPECT_EQ(Taken(), (std::vector<bool>{false, true, false, true}));

    EXPECT_TRUE(occupancy().ClearAt(marker(1).position(), 0.1f));
    EXPECT_EQ(Taken(), (std::vector<bool>{false, false, false, true}));
    EXPECT_EQ(cell().data().positions,
              (std::vector<Engine::Vector3>{local + Engine::Vector3(0.f, 0.f, 0.5f), marker(3).localPosition()}));
    EXPECT_FALSE(occupancy().ClearAt(marker(1).position(), 0.1f));
}

// Loading a save and swapping variants adopt the markers again; a stored position matched on every
// adoption must not pile up copies that count towards the fill.
TEST_F(CellOccupancyTest, AdoptingMarkersAgainKeepsOneStoredPositionPerMarker) {
    EXPECT_TRUE(occupancy().ApplyAt(marker(2).position(), 0.1f));
    for (int adoption = 0; adoption < 5; ++adoption) {
        occupancy().SetTarget(cell().variant());
        occupancy().Reinitialise();
    }
    EXPECT_EQ(cell().data().positions.size(), 1u);
    EXPECT_EQ(Taken(), (std::vector<bool>{false, false, true, false}));
    EXPECT_FLOAT_EQ(occupancy().FillRatio(), 0.25f);
}

TEST_F(CellOccupancyTest, LoadedDataShowsItsPaintingEvenWhenTheVariantStays) {
    City::CellData data(cell().data().coords);
    data.positions = {marker(0).localPosition(), marker(3).localPosition()};
    cell().SetData(data);
    EXPECT_EQ(Taken(), (std::vector<bool>{true, false, false, true}));
    EXPECT_TRUE(marker(0).drawnNow());
    EXPECT_FALSE(marker(1).drawnNow());
    // The sets follow the loaded painting at once.
    data.positions.push_back(marker(1).localPosition());
    cell().SetData(data);
    EXPECT_TRUE(rig.grid->IsFilled(cell()));
}

TEST_F(CellOccupancyTest, ATargetOfNoneKeepsTheOldTarget) {
    City::CellVariant* before = occupancy().target();
    occupancy().SetTarget(nullptr);
    EXPECT_EQ(occupancy().target(), before);
}

TEST_F(CellOccupancyTest, CollectingMarkersFiltersByTakenStateIntoOneSharedList) {
    (void)occupancy().ApplyAt(marker(0).position(), 0.1f);
    struct Case {
        const char* name;
        float radius;
        bool onlyTaken, onlyFree;
        std::vector<size_t> expected;
    };
    const Case cases[] = {
        {"all near", 1.f, false, false, {0, 1, 2, 3}},
        {"taken", 1.f, true, false, {0}},
        {"free", 1.f, false, true, {1, 2, 3}},
        {"too far", 0.3f, false, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto& found = occupancy().CollectMarkers(cell().position(), c.radius, c.onlyTaken, c.onlyFree);
        std::vector<Engine::Transform*> expected;
        for (size_t index : c.expected) {
            expected.push_back(&marker(index).Drawing());
        }
        EXPECT_EQ(found, expected);
        EXPECT_EQ(&found, &rig.Cell(0, 0).occupancy()->CollectMarkers({}, 0.f, false, false));
    }
}

TEST_F(CellOccupancyTest, StoredLookupUsesTheOwnThresholdOnlyForMarkersThatAlwaysPass) {
    const Engine::Vector3 local = marker(0).localPosition();
    struct Case {
        City::MarkerTestMode mode;
        Engine::Vector3 stored;
        bool taken;
    };
    const Case cases[] = {
        {City::MarkerTestMode::Always, local + Engine::Vector3(0.4f, 0.f, 0.f), true},
        {City::MarkerTestMode::Always, local + Engine::Vector3(0.5f, 0.f, 0.f), false},
        {City::MarkerTestMode::NeedsFree, local + Engine::Vector3(0.4f, 0.f, 0.f), false},
        {City::MarkerTestMode::NeedsFree, local + Engine::Vector3(0.009f, 0.f, 0.f), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << static_cast<int>(c.mode) << " " << c.stored.x);
        auto settings = marker(0).settings();
        settings.testMode = c.mode;
        marker(0).SetSettings(settings);
        cell().data().positions = {c.stored};
        marker(0).Init(occupancy());
        EXPECT_EQ(marker(0).taken(), c.taken);
    }
}

TEST_F(CellOccupancyTest, ShowingDuringAHideFinishesTheHideThenGrows) {
    struct DisableCounter : Engine::Behaviour {
        void OnDisable() override { ++count; }
        int count = 0;
    };
    CellMarker& spot = marker(0);
    auto* disables = spot.Drawing().gameObject().AddComponent<DisableCounter>();
    spot.SetTaken(true, true, true);
    ASSERT_TRUE(spot.drawnNow());

    spot.Hide(false);
    Fakes::CityRig::Step(0.1f); // still within the hide's delay
    EXPECT_TRUE(spot.drawnNow());
    spot.Show(false);
    EXPECT_EQ(disables->count, 1) << "the pending hide completed and deactivated the marker";
    EXPECT_TRUE(spot.drawnNow());
    EXPECT_EQ(spot.drawnScale(), Engine::Vector3(1.f, 0.f, 1.f));
    Fakes::CityRig::Step(0.25f);
    Fakes::CityRig::Step(0.5f, 3);
    EXPECT_EQ(spot.drawnScale(), Engine::Vector3(1.f, 1.f, 1.f));
    EXPECT_TRUE(spot.drawnNow());

    spot.Hide(false);
    Fakes::CityRig::Step(0.25f);
    Fakes::CityRig::Step(0.3f);
    EXPECT_FALSE(spot.drawnNow());
    EXPECT_EQ(spot.drawnScale(), Engine::Vector3(1.f, 0.f, 1.f));
}

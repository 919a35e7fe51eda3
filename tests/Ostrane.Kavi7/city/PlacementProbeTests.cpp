#include <vector>

#include <gtest/gtest.h>

#include "Ostrane.Kavi7/city/PlacementProbe.h"
#include "engine/scene/Transform.h"
#include "tests/Ostrane.Kavi7/city/BuildingProbeRig.h"

namespace Ostrane::Kavi7::City {
namespace {

using PlacementProbeTest = Fakes::BuildingProbeTest;

TEST_F(PlacementProbeTest, TheLowerPartIsAThirdOfTheHeightTimesTheLevelScale) {
    struct Case {
        float height;
        float scale;
        float y;
        bool nearBase;
    };
    const std::vector<Case> cases{
        {0.f, 1.f, 0.f, true},   {0.f, 1.f, 0.001f, false}, {3.f, 1.f, 0.98f, true}, {3.f, 1.f, 1.0f, false},
        {3.f, 2.f, 1.97f, true}, {3.f, 2.f, 1.99f, false},  {3.f, 1.f, -2.f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "height " << c.height << " scale " << c.scale << " y " << c.y);
        Building& building = Spawn({1, 0, 1}, c.scale);
        building.record()->heightValue = c.height;
        EXPECT_EQ(building.GetComponent<PlacementProbe>()->IsNearBase({1.f, c.y, 1.f}), c.nearBase);
    }
}

TEST_F(PlacementProbeTest, MovingKeepsTheBuildingsHeightWritesTheRecordAndTellsTheBuilding) {
    Building& building = Spawn({1, 0, 1});
    auto& probe = *building.GetComponent<PlacementProbe>();
    int moves = 0;
    (void)building.Moved.Add([&] { ++moves; });
    const float y = building.transform().position().y;
    for (const Engine::Vector3 target : {Engine::Vector3{4, 7, 2}, Engine::Vector3{-1, -3, 5}}) {
        SCOPED_TRACE(target.y);
        probe.MoveTo(target);
        const Engine::Vector3 expected{target.x, y, target.z};
        EXPECT_EQ(building.transform().position(), expected);
        EXPECT_EQ(building.record()->position, expected);
        EXPECT_EQ(probe.GetHandlePosition(), Engine::Vector3(target.x, 0, target.z));
    }
    EXPECT_EQ(moves, 2);
}

TEST_F(PlacementProbeTest, TheLockStopsTheBuildingAnsweringThePointer) {
    Building& building = Spawn({1, 0, 1});
    auto& probe = *building.GetComponent<PlacementProbe>();
    auto& bounds = *building.GetComponent<MeshBoundsHelper>();
    probe.SetLocked(true);
    EXPECT_FALSE(bounds.interactive());
    probe.SetLocked(false);
    EXPECT_TRUE(bounds.interactive());
}

} // namespace
} // namespace Ostrane::Kavi7::City

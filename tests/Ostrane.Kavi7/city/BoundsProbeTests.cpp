/*
 * Checks how a building's probe derives its ground corners and radius from the collider bounds,
 * and how it hands on a turn. BoundsProbe is read next to MeshBoundsHelper, which supplies the
 * bounds and the anchor, while the building's record and its Moved event show where a turn ends
 * up.
 */
#include <algorithm>

#include <gtest/gtest.h>

#include "Ostrane.Kavi7/city/BoundsProbe.h"
#include "engine/math/Bounds.h"
#include "engine/scene/Transform.h"
#include "tests/Ostrane.Kavi7/city/BuildingProbeRig.h"

namespace Ostrane::Kavi7::City {
namespace {

using BoundsProbeTest = Fakes::BuildingProbeTest;

TEST_F(BoundsProbeTest, PivotCornersAndRadiusFollowTheModelAndItsLevelScale) {
    Building& building = Spawn({3, 0, 5}, 2.f);
    const auto& probe = *building.GetComponent<BoundsProbe>();
    const auto& helper = *building.GetComponent<MeshBoundsHelper>();
    const Engine::Vector3 pivot = probe.GetPivot();
    EXPECT_EQ(pivot, helper.GetAnchorPoint());
    EXPECT_FLOAT_EQ(pivot.x, 3.f);
    EXPECT_FLOAT_EQ(pivot.z, 5.f);

    const Engine::Bounds box = helper.GetColliderBounds();
    const Engine::Vector3 c = box.center;
    // An extent of 1 puts a corner 2 from the box centre. The height comes from the pivot instead,
    // so the four expected corners lie in one level plane.
    const float ex = box.extents.x * 2.f;
    const float ez = box.extents.z * 2.f;
    const auto corners = probe.GetCorners();
    const Engine::Vector3 expected[] = {{c.x + ex, pivot.y, c.z + ez},
                                        {c.x - ex, pivot.y, c.z + ez},
                                        {c.x - ex, pivot.y, c.z - ez},
                                        {c.x + ex, pivot.y, c.z - ez}};
    for (std::size_t i = 0; i < corners.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(corners[i], expected[i]);
    }
    // Strict comparisons fail for a box of zero width or depth, which the loop above would accept.
    EXPECT_GT(corners[0].x, corners[1].x) << "c0 is on +x, c1 on -x";
    EXPECT_GT(corners[1].z, corners[2].z) << "c1 is on +z, c2 on -z";
    // Four times the larger horizontal extent: extents of 1 and 3 on x and z give 12.
    EXPECT_FLOAT_EQ(probe.GetRadius(), std::max(box.extents.x, box.extents.z) * 2.f * 2.f);
}

TEST_F(BoundsProbeTest, TurningStoresTheRotationInTheRecordAndTellsTheBuilding) {
    Building& building = Spawn({3, 0, 5});
    auto& probe = *building.GetComponent<BoundsProbe>();
    int moves = 0;
    (void)building.Moved.Add([&] { ++moves; });
    probe.SetAngle(405.f);
    const Engine::Quaternion turned = building.transform().rotation();
    // A full extra turn can flip the sign of every quaternion component, so the angle between the
    // rotations is measured here.
    EXPECT_NEAR(Engine::Quaternion::Angle(turned, Engine::Quaternion::Euler(0.f, 45.f, 0.f)), 0.f, 1e-2f)
        << "405 degrees is the same turn as 45";
    EXPECT_EQ(building.record()->rotation, turned) << "the record keeps the rotation, not the angle";
    EXPECT_NEAR(turned.eulerAngles().y, 45.f, 1e-3f);
    EXPECT_EQ(moves, 1);
    probe.SetLocked(true);
    EXPECT_FALSE(building.GetComponent<MeshBoundsHelper>()->interactive());
}

} // namespace
} // namespace Ostrane::Kavi7::City

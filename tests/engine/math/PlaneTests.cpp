/*
 * Fixes the sign and length conventions that Plane and Ray share. A plane's normal and a ray's
 * direction are brought to unit length on construction, so the distances that Raycast reports and
 * GetPoint consumes are in world units. The raycast test joins the two types by feeding the
 * reported distance back into the ray.
 */
#include <gtest/gtest.h>

#include "engine/math/Plane.h"
#include "tests/engine/math/MathTestUtil.h"

namespace Engine {
namespace {

TEST(Plane, RaycastHitsOnlyInFrontOfTheOrigin) {
    // The ground plane y = 2, facing up.
    const Plane ground(Vector3::up, Vector3{0.0f, 2.0f, 0.0f});
    // A miss also writes enter: the negative distance when the plane lies behind the ray, or 0
    // when the ray is parallel to it.
    struct Case {
        const char* name;
        Vector3 origin, direction;
        bool hit;
        float enter;
    };
    // The direction of length 2 in the second row still gives 3 and not 1.5. The slanted ray drops
    // 3 units at 45 degrees, so it travels 3 * √2 = 4.2426. Starting on the plane gives distance
    // 0, which does not count as a hit.
    for (const Case c : {Case{"looking down from above", {1.0f, 10.0f, 3.0f}, Vector3::down, true, 8.0f},
                         {"looking up from below", {0.0f, -1.0f, 0.0f}, {0.0f, 2.0f, 0.0f}, true, 3.0f},
                         {"slanted", {0.0f, 5.0f, 0.0f}, {0.0f, -1.0f, 1.0f}, true, 4.2426407f},
                         {"looking away", {0.0f, 5.0f, 0.0f}, Vector3::up, false, -3.0f},
                         {"parallel", {0.0f, 5.0f, 0.0f}, Vector3::forward, false, 0.0f},
                         {"parallel in the plane", {0.0f, 2.0f, 0.0f}, Vector3::right, false, 0.0f},
                         {"starting on the plane", {0.0f, 2.0f, 0.0f}, Vector3::down, false, 0.0f}}) {
        SCOPED_TRACE(c.name);
        // 99 matches no expected value, so a call that leaves enter unwritten fails the check
        // below.
        float enter = 99.0f;
        const Ray ray(c.origin, c.direction);
        EXPECT_EQ(ground.Raycast(ray, enter), c.hit);
        EXPECT_NEAR(enter, c.enter, 1e-4f);
        if (c.hit) {
            // A point on the plane is its own closest point.
            EXPECT_TRUE(Near(ray.GetPoint(enter), ground.ClosestPointOnPlane(ray.GetPoint(enter))));
        }
    }
}

TEST(Plane, ConstructionSidesAndDistances) {
    // The normal is (b - a) x (c - a) = (0, 0, 1) x (1, 0, 0) = up, so the order of the points
    // decides which side is the front.
    const Plane fromPoints({0.0f, 1.0f, 0.0f}, {0.0f, 1.0f, 1.0f}, {1.0f, 1.0f, 0.0f});
    EXPECT_TRUE(Near(fromPoints.normal, Vector3::up));
    // The stored distance is minus the dot product of normal and point, hence -1 for the plane y =
    // 1.
    EXPECT_FLOAT_EQ(fromPoints.distance, -1.0f);
    // The normal of length 5 is shortened to 1, giving the plane z = 3. Otherwise the distances
    // below would be five times too large.
    const Plane scaledNormal({0.0f, 0.0f, 5.0f}, Vector3{0.0f, 0.0f, 3.0f});
    EXPECT_TRUE(Near(scaledNormal.normal, Vector3::forward));
    EXPECT_FLOAT_EQ(scaledNormal.GetDistanceToPoint({7.0f, 7.0f, 10.0f}), 7.0f);
    EXPECT_FLOAT_EQ(scaledNormal.GetDistanceToPoint(Vector3::zero), -3.0f);
    EXPECT_TRUE(scaledNormal.GetSide({0.0f, 0.0f, 4.0f}));
    // A point exactly on the plane is not on the positive side.
    EXPECT_FALSE(scaledNormal.GetSide({0.0f, 0.0f, 3.0f}));
    EXPECT_TRUE(scaledNormal.SameSide(Vector3::zero, {9.0f, 9.0f, 2.0f}));
    EXPECT_TRUE(Near(scaledNormal.ClosestPointOnPlane({1.0f, 2.0f, -8.0f}), {1.0f, 2.0f, 3.0f}));
    const Plane flipped = scaledNormal.flipped();
    EXPECT_FLOAT_EQ(flipped.GetDistanceToPoint(Vector3::zero), 3.0f);
}

TEST(Ray, DirectionIsNormalisedAndGetPointWalksAlongIt) {
    Ray ray({1.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 10.0f});
    EXPECT_TRUE(Near(ray.direction(), Vector3::forward, 1e-6f));
    EXPECT_TRUE(Near(ray.GetPoint(2.5f), {1.0f, 0.0f, 2.5f}));
    ray.SetDirection({0.0f, -3.0f, 4.0f});
    // The new direction (0, -3, 4) has length 5, so walking 5 units adds exactly that vector to
    // the origin.
    EXPECT_TRUE(Near(ray.GetPoint(5.0f), {1.0f, -3.0f, 4.0f}));
    // A zero direction has no unit form and stays zero instead of turning into NaN.
    EXPECT_TRUE(Ray(Vector3::zero, Vector3::zero).direction().Equals(Vector3::zero));
}

} // namespace
} // namespace Engine

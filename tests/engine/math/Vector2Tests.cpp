/*
 * Covers float vectors in two dimensions: signed and unsigned angles, component-wise operators,
 * and the small-length limits used by normalisation and equality. Equals compares exactly, ==
 * allows a tiny distance, and Near takes results that carry rounding error.
 */
#include <gtest/gtest.h>

#include "engine/core/Exceptions.h"
#include "engine/math/Vector2.h"
#include "tests/engine/math/MathTestUtil.h"

namespace Engine {
namespace {

TEST(Vector2, SignedAngleIsPositiveCounterClockwise) {
    struct Case {
        Vector2 from, to;
        float angle;
    };
    // The zero vector has no direction, and its angle to anything is reported as 0.
    for (const Case c : {Case{Vector2::right, Vector2::up, 90.0f},
                         {Vector2::up, Vector2::right, -90.0f},
                         {Vector2::right, Vector2::left, 180.0f},
                         {Vector2::right, {1.0f, -1.0f}, -45.0f},
                         {Vector2::zero, Vector2::up, 0.0f}}) {
        SCOPED_TRACE(c.from.ToString() + " -> " + c.to.ToString());
        EXPECT_NEAR(Vector2::SignedAngle(c.from, c.to), c.angle, 1e-3f);
        EXPECT_NEAR(Vector2::Angle(c.from, c.to), std::abs(c.angle), 1e-3f);
    }
}

TEST(Vector2, ComponentWiseOperatorsAndHelpers) {
    EXPECT_TRUE((Vector2{2.0f, 3.0f} * Vector2{4.0f, -1.0f}).Equals({8.0f, -3.0f}));
    EXPECT_TRUE((Vector2{2.0f, 3.0f} / Vector2{4.0f, -1.0f}).Equals({0.5f, -3.0f}));
    // A quarter turn counter-clockwise: (x, y) becomes (-y, x).
    EXPECT_TRUE(Vector2::Perpendicular({1.0f, 2.0f}).Equals({-2.0f, 1.0f}));
    EXPECT_TRUE(Near(Vector2::Reflect({1.0f, -1.0f}, Vector2::up), {1.0f, 1.0f, 0.0f}));
    // Lengths under about 1e-5 normalise to zero instead of being blown up to a unit vector; 2e-5
    // on the next line is long enough.
    EXPECT_TRUE(Vector2(0.0f, 9e-6f).normalized().Equals(Vector2::zero));
    EXPECT_TRUE(Near(Vector2{0.0f, 2e-5f}.normalized(), Vector2::up));
    EXPECT_TRUE(Vector2::MoveTowards(Vector2::zero, {0.0f, 10.0f}, 4.0f).Equals({0.0f, 4.0f}));
    EXPECT_TRUE(Near(Vector2::ClampMagnitude({30.0f, 40.0f}, 5.0f), {3.0f, 4.0f, 0.0f}));
    EXPECT_TRUE(Vector2(1e-6f, 0.0f) == Vector2::zero);
    // The squared distance is 1.21e-10, just above the 1e-10 limit for ==.
    EXPECT_FALSE(Vector2(1.1e-5f, 0.0f) == Vector2::zero);
    EXPECT_EQ(Vector2(0.126f, -7.0f).ToString(), "(0.13, -7.00)");
    EXPECT_THROW((void)Vector2::zero[2], IndexOutOfRangeException);
}

} // namespace
} // namespace Engine

/*
 * Exercises the three-dimensional float vector, from compile-time use through equality,
 * normalisation, angles, products, interpolation, text and hashing. Three kinds of comparison are
 * used on purpose: Equals for exact results, == for the built-in tolerance, and Near for results
 * with rounding error. The expected signs fix a left-handed system with y up and z forward, so a
 * changed sign in the cross product shows up in several tests.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "engine/core/Exceptions.h"
#include "engine/math/Vector3.h"
#include "tests/engine/math/MathTestUtil.h"

namespace Engine {
namespace {

// The value types and their constants must stay usable in constant expressions.
static_assert(Vector3::Cross(Vector3::up, Vector3::forward).Equals(Vector3::right));
static_assert(Vector3::Lerp(Vector3::zero, Vector3::one, 0.5f) == Vector3(0.5f, 0.5f, 0.5f));
static_assert((Quaternion::identity * Vector3::forward).Equals(Vector3::forward));
static_assert(Matrix4x4::identity.MultiplyPoint3x4(Vector3::one).Equals(Vector3::one));
static_assert(Mathf::Approximately(1.0f, 1.0f) && Mathf::NextPowerOfTwo(100) == 128);

// The limit applies to the whole offset, not to each axis. Two components of 6e-6 give a squared
// length of 7.2e-11 and count as equal; two of 7.1e-6 give about 1.008e-10 and do not.
TEST(Vector3, EqualityUsesTheSquaredDistanceEpsilon) {
    struct Case {
        Vector3 offset;
        bool equal;
    };
    // 1e-5 squared in float is 9.99999944e-11: offsets just under that length are equal, above are not.
    for (const Case c : {Case{{0.0f, 0.0f, 0.0f}, true},
                         {{9.9e-6f, 0.0f, 0.0f}, true},
                         {{0.0f, 0.0f, 1.01e-5f}, false},
                         {{6e-6f, 6e-6f, 0.0f}, true},
                         {{7.1e-6f, 7.1e-6f, 0.0f}, false},
                         {{1e-3f, 0.0f, 0.0f}, false}}) {
        // Eight decimals, because the default two would print these offsets as zeros.
        SCOPED_TRACE(c.offset.ToString(8));
        const Vector3 a{100.0f, -3.0f, 0.5f};
        const Vector3 b{c.offset.x, c.offset.y, c.offset.z};
        EXPECT_EQ(Vector3::zero + b == Vector3::zero, c.equal);
        EXPECT_EQ(Vector3::zero + b != Vector3::zero, !c.equal);
        EXPECT_TRUE(a == a);
    }
    // NaN makes the comparison false, so a vector holding one is not even equal to itself.
    EXPECT_FALSE(Vector3(NAN, 0.0f, 0.0f) == Vector3(NAN, 0.0f, 0.0f));
    // The difference of about 1e-6 would pass ==, but Equals has no tolerance.
    EXPECT_FALSE(Vector3(1.0f, 2.0f, 3.0f).Equals({1.0f, 2.0f, 3.000001f}));
}

TEST(Vector3, NormalizedCutsOffBelowTheMinimumLength) {
    struct Case {
        Vector3 in, out;
    };
    // The cut-off is on length: three components of 5e-6 make about 8.7e-6, which is under 1e-5
    // and gives zero, while 2e-5 still gives a unit vector.
    for (const Case c : {Case{{3.0f, 0.0f, 4.0f}, {0.6f, 0.0f, 0.8f}},
                         {{0.0f, -2e-5f, 0.0f}, {0.0f, -1.0f, 0.0f}},
                         {{0.0f, 9e-6f, 0.0f}, Vector3::zero},
                         {{5e-6f, 5e-6f, 5e-6f}, Vector3::zero},
                         {Vector3::zero, Vector3::zero}}) {
        SCOPED_TRACE(c.in.ToString(7));
        EXPECT_TRUE(c.in.normalized().Equals(c.out) || Near(c.in.normalized(), c.out, 1e-6f));
        // The in-place form must agree with normalized(), including on the inputs that collapse to
        // zero.
        Vector3 v = c.in;
        v.Normalize();
        EXPECT_TRUE(Near(v, c.out, 1e-6f));
    }
}

TEST(Vector3, AnglesInDegrees) {
    struct Case {
        Vector3 from, to;
        float angle, signedAboutUp;
    };
    // Forward to right is positive about up. For opposite vectors the cross product is zero and
    // gives no sign, and the result must then be +180. A zero vector yields 0.
    for (const Case c : {Case{Vector3::forward, Vector3::right, 90.0f, 90.0f},
                         {Vector3::forward, Vector3::left, 90.0f, -90.0f},
                         {Vector3::forward, Vector3::back, 180.0f, 180.0f},
                         {Vector3::forward, {1.0f, 0.0f, 1.0f}, 45.0f, 45.0f},
                         {{2.0f, 0.0f, 0.0f}, {5.0f, 0.0f, 0.0f}, 0.0f, 0.0f},
                         {Vector3::zero, Vector3::up, 0.0f, 0.0f}}) {
        SCOPED_TRACE(c.from.ToString() + " -> " + c.to.ToString());
        EXPECT_NEAR(Vector3::Angle(c.from, c.to), c.angle, 1e-3f);
        EXPECT_NEAR(Vector3::SignedAngle(c.from, c.to, Vector3::up), c.signedAboutUp, 1e-3f);
    }
}

TEST(Vector3, CrossIsLeftHandedOnTheBasis) {
    EXPECT_TRUE(Vector3::Cross(Vector3::up, Vector3::forward).Equals(Vector3::right));
    EXPECT_TRUE(Vector3::Cross(Vector3::forward, Vector3::right).Equals(Vector3::up));
    EXPECT_TRUE(Vector3::Cross(Vector3::right, Vector3::up).Equals(Vector3::forward));
}

TEST(Vector3, MovementAndClamping) {
    EXPECT_TRUE(Vector3::MoveTowards(Vector3::zero, {10.0f, 0.0f, 0.0f}, 3.0f).Equals({3.0f, 0.0f, 0.0f}));
    // Only 1 unit is left and the step is 3, so the move stops at the target instead of passing
    // it.
    EXPECT_TRUE(Vector3::MoveTowards({9.0f, 0.0f, 0.0f}, {10.0f, 0.0f, 0.0f}, 3.0f).Equals({10.0f, 0.0f, 0.0f}));
    // A negative step moves away from the target, here one unit against the direction (0, 0.8,
    // 0.6).
    EXPECT_TRUE(Near(Vector3::MoveTowards(Vector3::zero, {0.0f, 4.0f, 3.0f}, -1.0f), {0.0f, -0.8f, -0.6f}));
    EXPECT_TRUE(Near(Vector3::ClampMagnitude({0.0f, 30.0f, 40.0f}, 5.0f), {0.0f, 3.0f, 4.0f}));
    EXPECT_TRUE(Vector3::ClampMagnitude({0.0f, 3.0f, 0.0f}, 5.0f).Equals({0.0f, 3.0f, 0.0f}));
    // Lerp clamps its factor to 1, while LerpUnclamped below carries on past the end.
    EXPECT_TRUE(Vector3::Lerp(Vector3::zero, Vector3::one, 2.0f).Equals(Vector3::one));
    EXPECT_TRUE(Vector3::LerpUnclamped(Vector3::zero, Vector3::one, 2.0f).Equals({2.0f, 2.0f, 2.0f}));
}

TEST(Vector3, ProjectionsAndReflection) {
    const Vector3 v{3.0f, 4.0f, 5.0f};
    // The axis need not have unit length: the dot product 8 over the squared length 4 gives 2, and
    // twice (0, 2, 0) is (0, 4, 0).
    EXPECT_TRUE(Near(Vector3::Project(v, {0.0f, 2.0f, 0.0f}), {0.0f, 4.0f, 0.0f}));
    EXPECT_TRUE(Near(Vector3::ProjectOnPlane(v, {0.0f, 2.0f, 0.0f}), {3.0f, 0.0f, 5.0f}));
    // A zero axis must not lead to a division by zero: nothing is projected onto it, and the plane
    // version gives the vector back unchanged.
    EXPECT_TRUE(Vector3::Project(v, Vector3::zero).Equals(Vector3::zero));
    EXPECT_TRUE(Vector3::ProjectOnPlane(v, Vector3::zero).Equals(v));
    EXPECT_TRUE(Near(Vector3::Reflect({1.0f, -1.0f, 0.0f}, Vector3::up), {1.0f, 1.0f, 0.0f}));
    EXPECT_TRUE(Vector3::Scale(v, {2.0f, 0.0f, -1.0f}).Equals({6.0f, 0.0f, -5.0f}));
    EXPECT_TRUE(Vector3::Min(v, {1.0f, 9.0f, 5.0f}).Equals({1.0f, 4.0f, 5.0f}));
    EXPECT_TRUE(Vector3::Max(v, {1.0f, 9.0f, 5.0f}).Equals({3.0f, 9.0f, 5.0f}));
}

TEST(Vector3, SlerpTurnsDirectionAndBlendsLength) {
    // Direction and length are blended separately: half way the direction is at 45 degrees and the
    // length is 2, the mean of 1 and 3.
    EXPECT_TRUE(Near(Vector3::Slerp(Vector3::forward, {3.0f, 0.0f, 0.0f}, 0.5f),
                     Vector3{std::sqrt(0.5f), 0.0f, std::sqrt(0.5f)} * 2.0f));
    EXPECT_TRUE(Near(Vector3::Slerp(Vector3::forward, Vector3::right, 2.0f), Vector3::right));
    // Opposite vectors still pass through a perpendicular unit vector half way.
    const Vector3 halfway = Vector3::Slerp(Vector3::forward, Vector3::back, 0.5f);
    EXPECT_NEAR(halfway.magnitude(), 1.0f, 1e-5f);
    EXPECT_NEAR(Vector3::Dot(halfway, Vector3::forward), 0.0f, 1e-5f);
    // A zero start has no direction to turn from, so the result is the plain linear blend.
    EXPECT_TRUE(Near(Vector3::Slerp(Vector3::zero, Vector3::up, 0.25f), {0.0f, 0.25f, 0.0f}));
}

TEST(Vector3, TextFormHasTwoDecimals) {
    EXPECT_EQ(Vector3(1.0f, 2.0f, 3.0f).ToString(), "(1.00, 2.00, 3.00)");
    EXPECT_EQ(Vector3(-0.5f, 1234.567f, 0.004f).ToString(), "(-0.50, 1234.57, 0.00)");
    EXPECT_EQ(Vector3(1.0f, 2.0f, 3.0f).ToString(1), "(1.0, 2.0, 3.0)");
}

// The shift drops the only set bit of 0x40000000, which is why y adds 0 here; 0x40400000 >> 2 is
// 0x10100000.
TEST(Vector3, HashIsStableAndFoldsNegativeZero) {
    // Bit patterns 0x3F800000, 0x40000000, 0x40400000: x ^ (y << 2) ^ (z >> 2).
    EXPECT_EQ(Vector3(1.0f, 2.0f, 3.0f).GetHashCode(), 0x3F800000 ^ 0 ^ 0x10100000);
    // Negative zero equals zero but differs in its sign bit, so it has to be folded before hashing
    // for equal vectors to hash alike.
    EXPECT_EQ(Vector3(-0.0f, -0.0f, -0.0f).GetHashCode(), Vector3::zero.GetHashCode());
    EXPECT_NE(Vector3(1.0f, 2.0f, 3.0f).GetHashCode(), Vector3(3.0f, 2.0f, 1.0f).GetHashCode());
    EXPECT_EQ(Vector3(-1.0f, -2.0f, -3.0f).GetHashCode(), Vector3(-1.0f, -2.0f, -3.0f).GetHashCode());
    EXPECT_EQ(Vector2(1.0f, -0.0f).GetHashCode(), 0x3F800000);
}

TEST(Vector3, IndexerAndConversions) {
    Vector3 v{1.0f, 2.0f, 3.0f};
    v[2] = 7.0f;
    EXPECT_EQ(v[0] + v[1] + v[2], 10.0f);
    EXPECT_THROW((void)v[3], IndexOutOfRangeException);
    EXPECT_THROW((void)v[-1], IndexOutOfRangeException);
    // Both conversions are implicit: going down drops z, and going up sets z to 0.
    const Vector2 flat = v;
    EXPECT_TRUE(flat.Equals({1.0f, 2.0f}));
    const Vector3 lifted = Vector2{4.0f, 5.0f};
    EXPECT_TRUE(lifted.Equals({4.0f, 5.0f, 0.0f}));
}

} // namespace
} // namespace Engine

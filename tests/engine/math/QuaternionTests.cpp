/*
 * Checks the rotation conventions of Quaternion: Euler order, handedness, angle ranges, and what
 * degenerate input returns. A quaternion and its negation describe the same rotation, and one
 * rotation can have several sets of Euler angles. Many checks therefore compare with SameRotation
 * or look at where vectors end up instead of comparing components. The hand-worked Euler cases
 * come first, and later tests use Quaternion::Euler to state their expected rotations.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "engine/math/Quaternion.h"
#include "tests/engine/math/MathTestUtil.h"

namespace Engine {
namespace {

// The last probe lies off the axes, so a rotation that is wrong but happens to map the axes
// correctly is still noticed.
const Vector3 Probes[] = {Vector3::forward, Vector3::back, Vector3::up, Vector3::right, {0.3f, -0.5f, 0.8f}};

TEST(Quaternion, EulerAppliesZThenXThenY) {
    // For example, {45, 90, 0} first pitches forward to (0, -0.707, 0.707), and the yaw then
    // carries its z part to x, giving (0.707, -0.707, 0).
    struct Case {
        Vector3 euler;
        Vector3 forwardTo, backTo;
    };
    // Hand-worked: +x pitches forward down, +y yaws forward right, +z rolls right up. The mixed rows tell
    // the z-x-y order apart from every other order.
    for (const Case c : {Case{{0.0f, 90.0f, 0.0f}, Vector3::right, Vector3::left},
                         {{90.0f, 0.0f, 0.0f}, Vector3::down, Vector3::up},
                         {{0.0f, 0.0f, 90.0f}, Vector3::forward, Vector3::back},
                         {{90.0f, 90.0f, 0.0f}, Vector3::down, Vector3::up},
                         {{0.0f, 90.0f, 90.0f}, Vector3::right, Vector3::left},
                         {{-90.0f, 180.0f, 0.0f}, Vector3::up, Vector3::down},
                         {{45.0f, 90.0f, 0.0f},
                          Vector3{std::sqrt(0.5f), -std::sqrt(0.5f), 0.0f},
                          Vector3{-std::sqrt(0.5f), std::sqrt(0.5f), 0.0f}}}) {
        SCOPED_TRACE(c.euler.ToString());
        const Quaternion q = Quaternion::Euler(c.euler);
        EXPECT_TRUE(Near(q * Vector3::forward, c.forwardTo));
        EXPECT_TRUE(Near(q * Vector3::back, c.backTo));
    }
    // Forward is unaffected by roll, so this check follows the right vector instead. Roll takes
    // right to up and pitch takes up to forward; with the two swapped, right would end at up.
    const Quaternion rollThenPitch = Quaternion::Euler(90.0f, 0.0f, 90.0f);
    EXPECT_TRUE(Near(rollThenPitch * Vector3::right, Vector3::forward));
}

TEST(Quaternion, EulerEqualsTheProductOfAxisRotations) {
    for (const Vector3 e : {Vector3{10.0f, 20.0f, 30.0f}, Vector3{-75.0f, 400.0f, 12.5f},
                            Vector3{90.0f, -45.0f, 180.0f}, Vector3{33.0f, 0.0f, -66.0f}}) {
        SCOPED_TRACE(e.ToString());
        // In a product the rightmost rotation acts first, so z, x, y from first to last is written
        // as y * x * z. The 400 degree row also shows that angles beyond a full turn are accepted.
        const Quaternion product = Quaternion::AngleAxis(e.y, Vector3::up) *
                                   Quaternion::AngleAxis(e.x, Vector3::right) *
                                   Quaternion::AngleAxis(e.z, Vector3::forward);
        EXPECT_TRUE(SameRotation(Quaternion::Euler(e), product));
        EXPECT_TRUE(Quaternion::EulerRadians(e * Mathf::Deg2Rad).Equals(Quaternion::Euler(e)));
    }
}

// Angles may come back different from those given: a pitch of 120 has an equivalent with a pitch
// inside ±90, and at ±90 yaw and roll turn about the same line, so their split is not unique. What
// must survive is the rotation, which the probes compare.
TEST(Quaternion, EulerAnglesRoundTripAndStayInRange) {
    for (const Vector3 e : {Vector3{0.0f, 0.0f, 0.0f}, Vector3{10.0f, 20.0f, 30.0f}, Vector3{-10.0f, 370.0f, -5.0f},
                            Vector3{89.0f, 45.0f, 10.0f}, Vector3{90.0f, 30.0f, 0.0f}, Vector3{-90.0f, 10.0f, 40.0f},
                            Vector3{270.0f, 0.0f, 0.0f}, Vector3{120.0f, 200.0f, 300.0f}, Vector3{0.0f, 180.0f, 180.0f},
                            Vector3{45.0f, 720.0f, -720.0f}, Vector3{89.99f, 12.0f, 34.0f}}) {
        SCOPED_TRACE(e.ToString());
        const Quaternion q = Quaternion::Euler(e);
        const Vector3 back = q.eulerAngles();
        for (int i = 0; i < 3; ++i) {
            // The bounds are 0 and 360 degrees, both shifted down by 0.0001 radians (0.005729578
            // degrees). Angles that fall short of zero by less than that are not wrapped.
            EXPECT_GE(back[i], -0.005729578f);
            EXPECT_LE(back[i], 359.99426f);
        }
        const Quaternion again = Quaternion::Euler(back);
        for (const Vector3 probe : Probes) {
            EXPECT_TRUE(Near(again * probe, q * probe, 2e-4f)) << "via " << back.ToString(4);
        }
    }
}

// Tiny negative angles stay negative so that rounding noise around 0 does not flip to almost 360.
// 359.999 is the same as -0.001, inside the 0.0057 margin, and is returned as -0.001; 359.99 is
// -0.01, outside it, and stays 359.99.
TEST(Quaternion, EulerAnglesKeepTheSliverBelowZero) {
    struct Case {
        Vector3 euler, expected;
    };
    for (const Case c : {Case{{-10.0f, 370.0f, 0.0f}, {350.0f, 10.0f, 0.0f}},
                         {{30.0f, -90.0f, 15.0f}, {30.0f, 270.0f, 15.0f}},
                         {{0.0f, -0.003f, 0.0f}, {0.0f, -0.003f, 0.0f}},
                         {{0.0f, 359.999f, 0.0f}, {0.0f, -0.001f, 0.0f}},
                         {{0.0f, 359.99f, 0.0f}, {0.0f, 359.99f, 0.0f}}}) {
        SCOPED_TRACE(c.euler.ToString(4));
        EXPECT_TRUE(Near(Quaternion::Euler(c.euler).eulerAngles(), c.expected, 2e-3f));
    }
}

TEST(Quaternion, LookRotationEdgeCases) {
    EXPECT_TRUE(Quaternion::LookRotation(Vector3::zero).Equals(Quaternion::identity));
    // A vector this short counts as zero, because its direction would be mostly rounding noise.
    EXPECT_TRUE(Quaternion::LookRotation({1e-7f, 0.0f, 0.0f}).Equals(Quaternion::identity));
    EXPECT_TRUE(SameRotation(Quaternion::LookRotation(Vector3::forward), Quaternion::identity));
    EXPECT_TRUE(SameRotation(Quaternion::LookRotation(Vector3::right), Quaternion::Euler(0.0f, 90.0f, 0.0f)));
    EXPECT_TRUE(SameRotation(Quaternion::LookRotation(Vector3::back), Quaternion::Euler(0.0f, 180.0f, 0.0f)));
    // Asking for right as the up direction rolls the top over to the right, which is -90 because a
    // positive roll lifts the right side.
    EXPECT_TRUE(SameRotation(Quaternion::LookRotation(Vector3::forward, Vector3::right),
                             Quaternion::Euler(0.0f, 0.0f, -90.0f)));

    struct Case {
        Vector3 forward, up;
    };
    // Forward parallel to up, or no up at all: still a unit rotation that looks the right way.
    for (const Case c : {Case{Vector3::up, Vector3::up},
                         {Vector3::down, Vector3::up},
                         {{0.0f, 5.0f, 0.0f}, Vector3::down},
                         {Vector3::right, Vector3::zero},
                         {{2.0f, 1.0f, -3.0f}, {0.0f, 1.0f, 0.5f}}}) {
        SCOPED_TRACE(c.forward.ToString() + " up " + c.up.ToString());
        const Quaternion q = Quaternion::LookRotation(c.forward, c.up);
        EXPECT_NEAR(Quaternion::Dot(q, q), 1.0f, 1e-5f);
        EXPECT_TRUE(Near(q * Vector3::forward, c.forward.normalized()));
        // With up parallel to forward, or zero, the roll is not determined and there is nothing to
        // compare. Only the last row gets past this condition.
        if (Vector3::Cross(c.up, c.forward).magnitude() > 1e-3f) {
            const Vector3 up = q * Vector3::up;
            EXPECT_NEAR(Vector3::Dot(up, c.forward.normalized()), 0.0f, 1e-5f);
            // The resulting up is perpendicular to forward, so it cannot equal the requested up in
            // general, but it must lean towards it.
            EXPECT_GT(Vector3::Dot(up, c.up), 0.0f);
            // The cross product is the rotated right axis. It has to be perpendicular to the
            // requested up, or the view would be rolled.
            EXPECT_NEAR(Vector3::Dot(Vector3::Cross(up, q * Vector3::forward), c.up), 0.0f, 1e-5f);
        }
    }
}

// For opposite vectors the cross product is zero and gives no axis, so any perpendicular axis is
// acceptable. The test therefore checks where the vector lands and how far it turned, not the
// axis.
TEST(Quaternion, FromToRotationTurnsFromOntoTo) {
    struct Case {
        Vector3 from, to;
    };
    for (const Case c : {Case{Vector3::forward, Vector3::right},
                         {Vector3::up, {1.0f, 1.0f, 0.0f}},
                         {{3.0f, 0.0f, 0.0f}, {3.0f, 0.0f, 0.0f}},
                         {Vector3::forward, Vector3::back},
                         {Vector3::up, Vector3::down},
                         {Vector3::right, Vector3::left},
                         {{1.0f, 2.0f, 3.0f}, {-2.0f, -4.0f, -6.0f}},
                         {{0.2f, -0.7f, 0.1f}, {-5.0f, 1.0f, 2.0f}}}) {
        SCOPED_TRACE(c.from.ToString() + " -> " + c.to.ToString());
        const Quaternion q = Quaternion::FromToRotation(c.from, c.to);
        EXPECT_NEAR(Quaternion::Dot(q, q), 1.0f, 1e-5f);
        EXPECT_TRUE(Near(q * c.from.normalized(), c.to.normalized()));
        // A turn no larger than the angle between the vectors proves that the shortest arc was
        // taken, with no extra twist around the target.
        EXPECT_NEAR(Quaternion::Angle(Quaternion::identity, q), Vector3::Angle(c.from, c.to), 0.05f);
    }
    // A zero vector has no direction to turn from or to, so both cases give the identity.
    EXPECT_TRUE(Quaternion::FromToRotation(Vector3::zero, Vector3::up).Equals(Quaternion::identity));
    EXPECT_TRUE(Quaternion::FromToRotation(Vector3::up, Vector3::zero).Equals(Quaternion::identity));
}

TEST(Quaternion, AngleAxisRoundTrip) {
    // The axis of length 2 must be normalised first; used as it is, it would give a quaternion
    // that is not of unit length.
    const Quaternion q = Quaternion::AngleAxis(70.0f, {0.0f, 2.0f, 0.0f});
    EXPECT_TRUE(SameRotation(q, Quaternion::Euler(0.0f, 70.0f, 0.0f)));
    float angle = 0.0f;
    Vector3 axis;
    q.ToAngleAxis(angle, axis);
    EXPECT_NEAR(angle, 70.0f, 1e-3f);
    EXPECT_TRUE(Near(axis, Vector3::up));
    // The identity turns about no particular axis, so right is returned with an angle of 0. Both
    // variables still hold 70 and up from the call before, so leaving them unwritten would fail.
    Quaternion::identity.ToAngleAxis(angle, axis);
    EXPECT_EQ(angle, 0.0f);
    EXPECT_TRUE(axis.Equals(Vector3::right));
    EXPECT_TRUE(Quaternion::AngleAxis(45.0f, Vector3::zero).Equals(Quaternion::identity));
}

TEST(Quaternion, InterpolationTakesTheShortArc) {
    const Quaternion a = Quaternion::identity;
    const Quaternion b = Quaternion::Euler(0.0f, 90.0f, 0.0f);
    // This is the same rotation as b with a negative dot product against a. Without a sign flip,
    // the interpolation would go the long way round.
    const Quaternion negatedB{-b.x, -b.y, -b.z, -b.w};
    const Quaternion half = Quaternion::Euler(0.0f, 45.0f, 0.0f);
    EXPECT_TRUE(SameRotation(Quaternion::Slerp(a, b, 0.5f), half));
    EXPECT_TRUE(SameRotation(Quaternion::Slerp(a, negatedB, 0.5f), half));
    EXPECT_TRUE(SameRotation(Quaternion::Lerp(a, negatedB, 0.5f), half));
    // Slerp limits t to 1 and stops at b, while the unclamped form continues to twice the angle,
    // 180 degrees.
    EXPECT_TRUE(SameRotation(Quaternion::Slerp(a, b, 1.5f), b));
    EXPECT_TRUE(SameRotation(Quaternion::SlerpUnclamped(a, b, 2.0f), Quaternion::Euler(0.0f, 180.0f, 0.0f)));
    // At an angle this small the sine that slerp divides by is almost 0, so the result has to stay
    // accurate there as well.
    EXPECT_TRUE(SameRotation(Quaternion::Slerp(a, Quaternion::Euler(0.0f, 0.01f, 0.0f), 0.5f),
                             Quaternion::Euler(0.0f, 0.005f, 0.0f), 1e-3f));
}

TEST(Quaternion, RotateTowardsStepsWithoutOvershoot) {
    const Quaternion target = Quaternion::Euler(0.0f, 90.0f, 0.0f);
    Quaternion q = Quaternion::identity;
    q = Quaternion::RotateTowards(q, target, 30.0f);
    EXPECT_TRUE(SameRotation(q, Quaternion::Euler(0.0f, 30.0f, 0.0f)));
    // Three more steps of 30 would reach 120 from 30. The second one arrives at 90, and the last
    // must stay there.
    for (int i = 0; i < 3; ++i) {
        q = Quaternion::RotateTowards(q, target, 30.0f);
    }
    EXPECT_TRUE(SameRotation(q, target));
}

TEST(Quaternion, InverseAngleAndEqualityRule) {
    const Quaternion q = Quaternion::Euler(30.0f, -60.0f, 10.0f);
    EXPECT_TRUE(SameRotation(Quaternion::Inverse(q) * q, Quaternion::identity));
    for (const Vector3 probe : Probes) {
        EXPECT_TRUE(Near(Quaternion::Inverse(q) * (q * probe), probe));
        const Quaternion other = Quaternion::Euler(5.0f, 6.0f, 7.0f);
        // Rotating by a product equals applying the right factor first and the left one second.
        EXPECT_TRUE(Near((q * other) * probe, q * (other * probe)));
    }
    EXPECT_NEAR(Quaternion::Angle(Quaternion::Euler(0.0f, 10.0f, 0.0f), Quaternion::Euler(0.0f, 50.0f, 0.0f)), 40.0f,
                1e-3f);
    const Quaternion negated{-q.x, -q.y, -q.z, -q.w};
    // The sign of a quaternion does not change its rotation, so the angle between the two is 0.
    EXPECT_EQ(Quaternion::Angle(q, negated), 0.0f);
    EXPECT_TRUE(q == Quaternion::Euler(30.0f, -60.0f, 10.0f));
    // The equality operator is stricter than Angle: it tells q from its negation although both
    // turn vectors alike.
    EXPECT_FALSE(q == negated);
    EXPECT_FALSE(q == Quaternion::Euler(30.0f, -60.0f, 10.5f));
    // All zeros cannot be divided by their length, so the identity takes their place.
    EXPECT_TRUE(Quaternion::Normalize({0.0f, 0.0f, 0.0f, 0.0f}).Equals(Quaternion::identity));
    EXPECT_TRUE(SameRotation(Quaternion{0.0f, 0.0f, 0.0f, 3.0f}.normalized(), Quaternion::identity));
    EXPECT_EQ(Quaternion::identity.ToString(), "(0.00000, 0.00000, 0.00000, 1.00000)");
}

} // namespace
} // namespace Engine

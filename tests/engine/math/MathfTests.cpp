/*
 * Pins the numeric behaviour of the Mathf helpers at the places where implementations tend to
 * differ: ties, signed zero, integer overflow, NaN, wrapped angles and zero-length frames. Many
 * tests walk a table of inputs with expected results, and SCOPED_TRACE names the failing row. The
 * tests share no state, so they can run alone or in any order. The damping test differs in that it
 * feeds its own output back in for 600 frames.
 */
#include <climits>
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "engine/core/Exceptions.h"
#include "engine/math/Mathf.h"

namespace Engine {
namespace {

// Ties go to the even neighbour, so 2.5 gives 2 while 3.5 gives 4.
TEST(Mathf, RoundHalfToEven) {
    struct Case {
        float in, out;
    };
    // 2.4999998 and 2.5000002 are the floats directly next to 2.5, which shows that the even rule
    // applies to the exact tie alone.
    for (const Case c : {Case{0.5f, 0.0f},
                         {1.5f, 2.0f},
                         {2.5f, 2.0f},
                         {3.5f, 4.0f},
                         {-0.5f, -0.0f},
                         {-1.5f, -2.0f},
                         {-2.5f, -2.0f},
                         {2.4999998f, 2.0f},
                         {2.5000002f, 3.0f},
                         {-3.7f, -4.0f}}) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(Mathf::Round(c.in), c.out);
        // -0.0f == 0.0f is true, so the equality above cannot tell whether -0.5 kept its sign. The
        // sign bit can.
        EXPECT_EQ(std::signbit(Mathf::Round(c.in)), std::signbit(c.out));
        EXPECT_EQ(Mathf::RoundToInt(c.in), static_cast<int>(c.out));
    }
}

// Converting a float outside the int range is undefined in C++, so the results must be clamped
// before the cast. 1e20 becomes INT_MAX, -1e20 becomes INT_MIN and NaN becomes 0.
TEST(Mathf, ToIntFamilyRoundsEachWayAndSaturatesInsteadOfOverflowing) {
    struct Case {
        float in;
        int floor, ceil, round;
    };
    // The -1.2 row separates floor (-2) from truncation, which would give -1 like ceil.
    for (const Case c : {Case{1.2f, 1, 2, 1},
                         {-1.2f, -2, -1, -1},
                         {-0.0f, 0, 0, 0},
                         {7.0f, 7, 7, 7},
                         {1e20f, INT_MAX, INT_MAX, INT_MAX},
                         {-1e20f, INT_MIN, INT_MIN, INT_MIN},
                         {std::numeric_limits<float>::infinity(), INT_MAX, INT_MAX, INT_MAX},
                         {std::numeric_limits<float>::quiet_NaN(), 0, 0, 0}}) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(Mathf::FloorToInt(c.in), c.floor);
        EXPECT_EQ(Mathf::CeilToInt(c.in), c.ceil);
        EXPECT_EQ(Mathf::RoundToInt(c.in), c.round);
    }
}

// The rows fit a relative tolerance of about 1e-6. At 1e6 that allows a gap of 1, so 0.5 apart is
// equal and 2 apart is not. Near zero a relative tolerance would vanish, so a tiny absolute floor
// takes over: 5e-38 still equals 0, but 1e-37 does not.
TEST(Mathf, ApproximatelyScalesWithMagnitudeAndHasAFloorNearZero) {
    struct Case {
        float a, b;
        bool equal;
    };
    for (const Case c : {Case{1.0f, 1.0f + 5e-7f, true},
                         {1.0f, 1.00001f, false},
                         {0.0f, 0.0f, true},
                         {0.0f, 5e-38f, true},
                         {0.0f, 1e-37f, false},
                         {0.0f, 1e-7f, false},
                         {1e6f, 1e6f + 0.5f, true},
                         {1e6f, 1e6f + 2.0f, false},
                         {-1e10f, -1e10f - 5000.0f, true},
                         {-1.0f, 1.0f, false}}) {
        SCOPED_TRACE(::testing::Message() << c.a << " vs " << c.b);
        EXPECT_EQ(Mathf::Approximately(c.a, c.b), c.equal);
        // Swapping the arguments must not change the answer, so the tolerance cannot depend on the
        // first one alone.
        EXPECT_EQ(Mathf::Approximately(c.b, c.a), c.equal);
    }
    EXPECT_FALSE(Mathf::Approximately(std::nanf(""), std::nanf("")));
}

TEST(Mathf, SignClampAndLerpFamily) {
    // Zero counts as positive for both signs of zero; the result is never 0 here.
    EXPECT_EQ(Mathf::Sign(0.0f), 1.0f);
    EXPECT_EQ(Mathf::Sign(-0.0f), 1.0f);
    EXPECT_EQ(Mathf::Sign(-3.0f), -1.0f);
    EXPECT_EQ(Mathf::Clamp(5, 0, 3), 3);
    EXPECT_EQ(Mathf::Clamp01(-0.5f), 0.0f);
    // Lerp limits t to 1 and stops at 20, while the unclamped form below continues to 10 + 10 *
    // 1.5 = 25.
    EXPECT_EQ(Mathf::Lerp(10.0f, 20.0f, 1.5f), 20.0f);
    EXPECT_EQ(Mathf::LerpUnclamped(10.0f, 20.0f, 1.5f), 25.0f);
    EXPECT_EQ(Mathf::InverseLerp(10.0f, 20.0f, 12.5f), 0.25f);
    EXPECT_EQ(Mathf::InverseLerp(10.0f, 20.0f, 30.0f), 1.0f);
    // Equal bounds would divide 0 by 0; the agreed result is 0.
    EXPECT_EQ(Mathf::InverseLerp(5.0f, 5.0f, 5.0f), 0.0f);
    EXPECT_EQ(Mathf::MoveTowards(0.0f, 10.0f, 3.0f), 3.0f);
    EXPECT_EQ(Mathf::MoveTowards(0.0f, -10.0f, 3.0f), -3.0f);
    // The step of 3 is larger than the remaining distance of 1, so the result is the target itself
    // and not 12.
    EXPECT_EQ(Mathf::MoveTowards(9.0f, 10.0f, 3.0f), 10.0f);
    EXPECT_EQ(Mathf::SmoothStep(0.0f, 10.0f, 0.5f), 5.0f);
    // 3t² - 2t³ at t = 0.25 is 0.1875 - 0.03125 = 0.15625, which is then scaled by the span of 10.
    EXPECT_FLOAT_EQ(Mathf::SmoothStep(0.0f, 10.0f, 0.25f), 1.5625f);
    EXPECT_EQ(Mathf::Min({3.0f, -1.0f, 2.0f}), -1.0f);
    // An empty list yields 0 instead of reading a first element that does not exist.
    EXPECT_EQ(Mathf::Max({}), 0.0f);
    // The magnitude of INT_MIN is one more than INT_MAX, so no int can hold it and the call
    // throws.
    EXPECT_THROW((void)Mathf::Abs(INT_MIN), OverflowException);
}

TEST(Mathf, RepeatPingPongAndAngles) {
    EXPECT_FLOAT_EQ(Mathf::Repeat(370.0f, 360.0f), 10.0f);
    // Negative input wraps upwards into the range, unlike std::fmod, which would return -10.
    EXPECT_FLOAT_EQ(Mathf::Repeat(-10.0f, 360.0f), 350.0f);
    // With length 2 the value climbs to 2 and comes back down: 3 is one past the peak and gives 1,
    // 4 is back at 0, and 5 is one into the next climb.
    EXPECT_FLOAT_EQ(Mathf::PingPong(3.0f, 2.0f), 1.0f);
    EXPECT_FLOAT_EQ(Mathf::PingPong(5.0f, 2.0f), 1.0f);
    EXPECT_FLOAT_EQ(Mathf::PingPong(4.0f, 2.0f), 0.0f);
    struct Case {
        float current, target, delta;
    };
    // The delta is the shortest signed turn. From 10 to 350 the plain difference of 340 becomes
    // -20, and an exact half turn is reported as +180, never as -180, in these rows.
    for (const Case c : {Case{10.0f, 350.0f, -20.0f},
                         {350.0f, 10.0f, 20.0f},
                         {0.0f, 180.0f, 180.0f},
                         {0.0f, 540.0f, 180.0f},
                         {720.0f, 90.0f, 90.0f},
                         {-90.0f, 90.0f, 180.0f}}) {
        SCOPED_TRACE(::testing::Message() << c.current << " -> " << c.target);
        EXPECT_FLOAT_EQ(Mathf::DeltaAngle(c.current, c.target), c.delta);
    }
    // Half of the 20 degree turn is added to 350, and the sum of 360 is not wrapped back to 0.
    EXPECT_FLOAT_EQ(Mathf::LerpAngle(350.0f, 10.0f, 0.5f), 360.0f);
    EXPECT_FLOAT_EQ(Mathf::MoveTowardsAngle(350.0f, 10.0f, 5.0f), 355.0f);
    // A step that covers the whole remaining turn returns the target as given, 10, not the
    // equivalent 370.
    EXPECT_FLOAT_EQ(Mathf::MoveTowardsAngle(350.0f, 10.0f, 50.0f), 10.0f);
}

TEST(Mathf, SmoothDampConvergesWithoutPassingTheTarget) {
    struct Case {
        float start, target, velocity, smoothTime, maxSpeed;
    };
    // The rows with a starting velocity towards the target would carry the spring past it unguarded.
    for (const Case c : {Case{0.0f, 10.0f, 0.0f, 0.3f, Mathf::Infinity},
                         {10.0f, -5.0f, 0.0f, 1.0f, Mathf::Infinity},
                         {0.0f, 100.0f, 0.0f, 0.1f, 20.0f},
                         {0.0f, 1.0f, 0.0f, 0.0f, Mathf::Infinity},
                         {0.0f, 1.0f, 50.0f, 0.3f, Mathf::Infinity},
                         {0.0f, -1.0f, -10.0f, 1.0f, Mathf::Infinity}}) {
        SCOPED_TRACE(::testing::Message()
                     << c.start << " -> " << c.target << " at " << c.velocity << " in " << c.smoothTime);
        float value = c.start;
        float velocity = c.velocity;
        // Multiplying by the direction of travel lets the same two assertions serve rising and
        // falling rows.
        const float direction = c.target > c.start ? 1.0f : -1.0f;
        float previous = value;
        // 600 frames of 1/60 s are ten seconds. The row limited to 20 units per second needs at
        // least five of them to cover its 100 units.
        for (int frame = 0; frame < 600; ++frame) {
            // The velocity is passed by reference and carries the spring's state from frame to
            // frame, so the same variable must go into each call.
            value = Mathf::SmoothDamp(value, c.target, velocity, c.smoothTime, c.maxSpeed, 1.0f / 60.0f);
            // ASSERT ends the test at the first bad frame, which keeps one fault from being
            // reported for hundreds of later frames.
            ASSERT_LE((value - c.target) * direction, 0.0f) << "passed the target at frame " << frame;
            ASSERT_GE((value - previous) * direction, 0.0f) << "moved backwards at frame " << frame;
            // Rows that begin with a velocity are left out of the speed check. For the others one
            // frame may cover maxSpeed / 60, for example 20 / 60 = 0.333, plus 1% for rounding.
            if (c.velocity == 0.0f) {
                ASSERT_LE(std::abs(value - previous), c.maxSpeed / 60.0f * 1.01f) << "exceeded the speed limit";
            }
            previous = value;
        }
        EXPECT_NEAR(value, c.target, 1e-3f);
    }
}

// A frame of zero length makes any division by the time step 0 / 0 or x / 0. The value and the
// stored velocity must both come out unchanged, or a NaN would spread into later frames.
TEST(Mathf, SmoothDampAtRestWithAZeroFrameKeepsAFiniteVelocity) {
    float velocity = 0.0f;
    EXPECT_EQ(Mathf::SmoothDamp(5.0f, 5.0f, velocity, 0.3f, Mathf::Infinity, 0.0f), 5.0f);
    EXPECT_EQ(velocity, 0.0f);
    velocity = 2.0f;
    EXPECT_EQ(Mathf::SmoothDamp(1.0f, 5.0f, velocity, 0.3f, Mathf::Infinity, 0.0f), 1.0f);
    EXPECT_EQ(velocity, 2.0f);
}

TEST(Mathf, PerlinNoiseStaysInRangeAndVariesSmoothly) {
    // The two extremes start at the opposite ends of the range so that the samples pull them
    // apart.
    float lowest = 1.0f;
    float highest = 0.0f;
    for (int i = 0; i < 200; ++i) {
        for (int j = 0; j < 200; ++j) {
            // The grid runs x from -7 to about 20.3, so negative coordinates and many cell borders
            // are covered.
            const float x = static_cast<float>(i) * 0.137f - 7.0f;
            const float y = static_cast<float>(j) * 0.071f + 3.0f;
            const float n = Mathf::PerlinNoise(x, y);
            ASSERT_GE(n, 0.0f);
            ASSERT_LE(n, 1.0f);
            // A step of 0.001 may change the noise by less than 0.01, so a break at a cell border
            // would show up as a jump.
            ASSERT_LT(std::abs(Mathf::PerlinNoise(x + 0.001f, y) - n), 0.01f) << "jump at " << x << ", " << y;
            lowest = std::min(lowest, n);
            highest = std::max(highest, n);
        }
    }
    // Without these two checks a function that returned a constant 0.5 would pass the range and
    // smoothness assertions.
    EXPECT_LT(lowest, 0.25f);
    EXPECT_GT(highest, 0.75f);
    // Gradient noise is zero at whole-number coordinates, which lands on the middle of the 0 to 1
    // range.
    EXPECT_EQ(Mathf::PerlinNoise(3.0f, -4.0f), 0.5f);
    EXPECT_EQ(Mathf::PerlinNoise(1.3f, 2.7f), Mathf::PerlinNoise(1.3f, 2.7f));
    EXPECT_NE(Mathf::PerlinNoise(1.3f, 2.7f), Mathf::PerlinNoise(2.7f, 1.3f));
}

TEST(Mathf, PerlinNoiseAcceptsHugeAndNonFiniteInput) {
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // 16777217 is 2^24 + 1, which a float cannot hold, so it rounds to 16777216. From there on
    // floats have no fractional part.
    for (const float v : {1e30f, -1e30f, 3.0e38f, inf, -inf, nan, 16777217.0f}) {
        SCOPED_TRACE(v);
        const float n = Mathf::PerlinNoise(v, 0.37f);
        // Comparisons with NaN are false, so this check also fails on a NaN result.
        EXPECT_GE(n, 0.0f);
        EXPECT_LE(n, 1.0f);
        EXPECT_FALSE(std::isnan(Mathf::PerlinNoise(0.37f, v)));
    }
}

TEST(Mathf, GammaCurvesAreTheSrgbCurvesAndInvertEachOther) {
    // 0.002 lies on the straight part of the sRGB curve near black, where the result is 12.92 *
    // 0.002 = 0.02584.
    EXPECT_FLOAT_EQ(Mathf::LinearToGammaSpace(0.002f), 0.02584f);
    EXPECT_NEAR(Mathf::LinearToGammaSpace(0.5f), 0.735357f, 1e-5f);
    EXPECT_NEAR(Mathf::GammaToLinearSpace(0.5f), 0.214041f, 1e-5f);
    EXPECT_FLOAT_EQ(Mathf::GammaToLinearSpace(1.0f), 1.0f);
    // The step is 1/32, which is exact in binary, so the sum reaches 1.0 without drift and the end
    // point is tested too.
    for (float v = 0.0f; v <= 1.0f; v += 0.03125f) {
        SCOPED_TRACE(v);
        EXPECT_NEAR(Mathf::GammaToLinearSpace(Mathf::LinearToGammaSpace(v)), v, 1e-5f);
    }
}

TEST(Mathf, PowersOfTwo) {
    struct Case {
        int in, next, closest;
        bool isPower;
    };
    // 5 is nearer to 4 than to 8, while 6 is equally far from both and goes up. For 2^30 + 1 the
    // next power would be 2^31, which does not fit an int, so the result is 0; the closest one,
    // 2^30, still fits. Zero and negative input give 0 and are not powers.
    for (const Case c : {Case{0, 0, 0, false},
                         {1, 1, 1, true},
                         {3, 4, 4, false},
                         {5, 8, 4, false},
                         {6, 8, 8, false},
                         {1024, 1024, 1024, true},
                         {1025, 2048, 1024, false},
                         {-4, 0, 0, false},
                         {(1 << 30) + 1, 0, 1 << 30, false}}) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(Mathf::NextPowerOfTwo(c.in), c.next);
        EXPECT_EQ(Mathf::ClosestPowerOfTwo(c.in), c.closest);
        EXPECT_EQ(Mathf::IsPowerOfTwo(c.in), c.isPower);
    }
}

} // namespace
} // namespace Engine

/*
 * Pins down integer vectors in two and three dimensions: how floats round to them, how their
 * arithmetic behaves at the limits of int, and how they convert to other vector types. Bad
 * divisors and indices must throw, while an addition that overflows must wrap. Each test builds
 * its own values and shares nothing with the others.
 */
#include <climits>

#include <gtest/gtest.h>

#include "engine/core/Exceptions.h"
#include "engine/math/Vector2Int.h"
#include "engine/math/Vector3Int.h"
#include "tests/engine/math/MathTestUtil.h"

namespace Engine {
namespace {

TEST(Vector2Int, RoundingFamilyFromFloatVectors) {
    struct Case {
        Vector2 in;
        Vector2Int round, floor, ceil;
    };
    // Halves round to the even neighbour: 0.5 gives 0, 1.5 gives 2 and 2.5 gives 2. Floor and ceil
    // differ from truncation on negatives, so -0.5 floors to -1.
    for (const Case c : {Case{{0.5f, 1.5f}, {0, 2}, {0, 1}, {1, 2}},
                         {{-0.5f, -1.5f}, {0, -2}, {-1, -2}, {0, -1}},
                         {{2.5f, -2.6f}, {2, -3}, {2, -3}, {3, -2}},
                         {{3.0f, -3.0f}, {3, -3}, {3, -3}, {3, -3}}}) {
        SCOPED_TRACE(c.in.ToString());
        EXPECT_EQ(Vector2Int::RoundToInt(c.in), c.round);
        EXPECT_EQ(Vector2Int::FloorToInt(c.in), c.floor);
        EXPECT_EQ(Vector2Int::CeilToInt(c.in), c.ceil);
    }
}

TEST(Vector2Int, ArithmeticConversionsAndErrors) {
    const Vector2Int a{3, -4};
    EXPECT_EQ(a.sqrMagnitude(), 25);
    EXPECT_EQ(a.magnitude(), 5.0f);
    EXPECT_EQ(a + Vector2Int::one, Vector2Int(4, -3));
    EXPECT_EQ(-a * 2, Vector2Int(-6, 8));
    EXPECT_EQ(a * Vector2Int(2, 3), Vector2Int(6, -12));
    // Division truncates towards zero, so -7 / 2 is -3 and not -4.
    EXPECT_EQ(Vector2Int(7, -7) / 2, Vector2Int(3, -3));
    EXPECT_EQ(Vector2Int::Min(a, Vector2Int::zero), Vector2Int(0, -4));
    // INT_MAX squared does not fit in an int, so the squares must be summed in a wider type.
    EXPECT_EQ(Vector2Int::Distance({0, 0}, {INT_MAX, 0}), static_cast<float>(INT_MAX));
    // Signed overflow is undefined in plain C++, so the operator itself has to provide this wrap.
    EXPECT_EQ(Vector2Int(INT_MAX, 0) + Vector2Int::right, Vector2Int(INT_MIN, 0));
    const Vector2 asFloat = a;
    EXPECT_TRUE(asFloat.Equals({3.0f, -4.0f}));
    EXPECT_EQ(static_cast<Vector3Int>(a), Vector3Int(3, -4, 0));
    Vector2Int clamped{10, -10};
    clamped.Clamp({0, 0}, {5, 5});
    EXPECT_EQ(clamped, Vector2Int(5, 0));
    EXPECT_EQ(a.ToString(), "(3, -4)");
    EXPECT_THROW((void)(a / 0), ArgumentException);
    // The quotient would be 2147483648, one more than INT_MAX.
    EXPECT_THROW((void)(Vector2Int(INT_MIN, 0) / -1), OverflowException);
    EXPECT_THROW((void)a[2], IndexOutOfRangeException);
}

TEST(Vector3Int, RoundingArithmeticAndConversions) {
    // Ties go to even on the negative side as well: -2.5 becomes -2.
    EXPECT_EQ(Vector3Int::RoundToInt({0.5f, 1.5f, -2.5f}), Vector3Int(0, 2, -2));
    EXPECT_EQ(Vector3Int::FloorToInt({0.5f, -0.5f, 2.0f}), Vector3Int(0, -1, 2));
    EXPECT_EQ(Vector3Int::CeilToInt({0.5f, -0.5f, 2.0f}), Vector3Int(1, 0, 2));
    const Vector3Int v{1, 2, 2};
    EXPECT_EQ(v.magnitude(), 3.0f);
    EXPECT_EQ(v - Vector3Int::forward, Vector3Int(1, 2, 1));
    EXPECT_EQ(v * 3, Vector3Int(3, 6, 6));
    const Vector3 asFloat = v;
    EXPECT_TRUE(asFloat.Equals({1.0f, 2.0f, 2.0f}));
    EXPECT_EQ(static_cast<Vector2Int>(v), Vector2Int(1, 2));
    EXPECT_EQ(v.ToString(), "(1, 2, 2)");
    EXPECT_THROW((void)(v / 0), ArgumentException);
    EXPECT_THROW((void)v[3], IndexOutOfRangeException);
}

} // namespace
} // namespace Engine

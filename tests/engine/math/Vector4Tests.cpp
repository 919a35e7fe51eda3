/*
 * Checks four-component vectors in one pass: length, products, interpolation, and implicit
 * conversion from and to three components.
 */
#include <gtest/gtest.h>

#include "engine/core/Exceptions.h"
#include "engine/math/Vector4.h"
#include "tests/engine/math/MathTestUtil.h"

namespace Engine {
namespace {

TEST(Vector4, ArithmeticNormalisationAndConversions) {
    const Vector4 v{1.0f, 2.0f, 2.0f, 4.0f};
    // The squares 1 + 4 + 4 + 16 add up to 25, so the length is exact.
    EXPECT_EQ(v.magnitude(), 5.0f);
    EXPECT_TRUE(v.normalized() == Vector4(0.2f, 0.4f, 0.4f, 0.8f));
    EXPECT_TRUE(Vector4(0.0f, 0.0f, 0.0f, 9e-6f).normalized().Equals(Vector4::zero));
    EXPECT_EQ(Vector4::Dot(v, Vector4::one), 9.0f);
    EXPECT_TRUE(Vector4::Lerp(Vector4::zero, v, 0.5f).Equals({0.5f, 1.0f, 1.0f, 2.0f}));
    // Dot 8 over squared length 4 gives 2, and twice the axis is 4 in w.
    EXPECT_TRUE(Vector4::Project(v, {0.0f, 0.0f, 0.0f, 2.0f}).Equals({0.0f, 0.0f, 0.0f, 4.0f}));
    EXPECT_TRUE(Vector4::MoveTowards(Vector4::zero, {0.0f, 0.0f, 0.0f, 10.0f}, 2.0f).Equals({0.0f, 0.0f, 0.0f, 2.0f}));
    // A three-component vector gets w = 0, not 1.
    const Vector4 fromPoint = Vector3{1.0f, 2.0f, 3.0f};
    EXPECT_TRUE(fromPoint.Equals({1.0f, 2.0f, 3.0f, 0.0f}));
    const Vector3 dropped = v;
    EXPECT_TRUE(dropped.Equals({1.0f, 2.0f, 2.0f}));
    EXPECT_EQ(v.ToString(), "(1.00, 2.00, 2.00, 4.00)");
    EXPECT_THROW((void)v[4], IndexOutOfRangeException);
}

} // namespace
} // namespace Engine

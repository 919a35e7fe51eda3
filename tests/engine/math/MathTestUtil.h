/*
 * Prints the maths value types in gtest failures and compares them within a tolerance. The
 * comparison helpers return an AssertionResult, so a test wraps them in EXPECT_TRUE and still sees
 * both values when they differ.
 */
#pragma once

#include <ostream>

#include <gtest/gtest.h>

#include "engine/math/Matrix4x4.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/math/Vector4.h"

// Readable gtest output for the maths value types, and tolerance checks for them.
namespace Engine {

// gtest finds PrintTo by argument-dependent lookup, so these overloads have to stay in the
// namespace of the types they print.
inline void PrintTo(Vector2 v, std::ostream* os) {
    *os << v.ToString(6);
}
inline void PrintTo(Vector3 v, std::ostream* os) {
    *os << v.ToString(6);
}
inline void PrintTo(Vector4 v, std::ostream* os) {
    *os << v.ToString(6);
}
inline void PrintTo(Quaternion q, std::ostream* os) {
    *os << q.ToString(6);
}
inline void PrintTo(const Matrix4x4& m, std::ostream* os) {
    *os << '\n' << m.ToString();
}

inline ::testing::AssertionResult Near(Vector3 actual, Vector3 expected, float tolerance = 1e-4f) {
    // A NaN distance makes this comparison false and is reported as a failure.
    if (Vector3::Distance(actual, expected) <= tolerance) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << actual.ToString(6) << " is not within " << tolerance << " of "
                                         << expected.ToString(6);
}

// Same rotation: q and -q both count.
inline ::testing::AssertionResult SameRotation(Quaternion actual, Quaternion expected, float toleranceDegrees = 0.01f) {
    // The check is made on the angle between the rotations, in degrees, rather than on the
    // components, which have opposite signs for q and -q.
    const float angle = Quaternion::Angle(actual, expected);
    if (angle <= toleranceDegrees) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << actual.ToString(6) << " differs from " << expected.ToString(6) << " by "
                                         << angle << " degrees";
}

inline ::testing::AssertionResult Near(const Matrix4x4& actual, const Matrix4x4& expected, float tolerance = 1e-4f) {
    for (int i = 0; i < 16; ++i) {
        // Written as a negated <= so that a NaN element fails; a plain > would let it pass. Equal
        // infinities fail as well, since their difference is NaN.
        if (!(std::abs(actual[i] - expected[i]) <= tolerance)) {
            return ::testing::AssertionFailure() << "element " << i << " differs:\n"
                                                 << actual.ToString() << "vs\n"
                                                 << expected.ToString();
        }
    }
    return ::testing::AssertionSuccess();
}

} // namespace Engine

#include <gtest/gtest.h>

#include "Ostran.Core/math/MathUtility.h"
#include "Ostran.Core/math/SerializableVector3.h"
#include "Ostran.Core/math/VectorExtensions.h"
#include "Ostran.Core/math/VectorSwizzleExtensions.h"
#include "engine/core/Debug.h"

namespace Ostran::Core {
namespace {

using Engine::Quaternion;
using Engine::Vector2Int;
using Engine::Vector3;
using Engine::Vector4;

TEST(MathUtility, GcdByEuclid) {
    struct Case {
        int a, b, expected;
    };
    for (const Case c : {Case{1920, 1080, 120}, {7, 0, 7}, {0, 0, 0}, {4, -6, -2}, {3440, 1440, 80}}) {
        SCOPED_TRACE(testing::Message() << c.a << ", " << c.b);
        EXPECT_EQ(MathUtility::Gcd(c.a, c.b), c.expected);
    }
    EXPECT_EQ(MathUtility::Gcd(INT_MIN, -1), -1);
}

TEST(VectorExtensions, RoundsHalfToEven) {
    EXPECT_TRUE(VectorExtensions::Round({0.5f, 1.5f, -2.5f}).Equals({0.0f, 2.0f, -2.0f}));
    EXPECT_TRUE(VectorExtensions::Floor({0.5f, -0.5f, 2.0f}).Equals({0.0f, -1.0f, 2.0f}));
    EXPECT_TRUE(VectorExtensions::Ceil({0.5f, -0.5f, 2.0f}).Equals({1.0f, -0.0f, 2.0f}));
}

TEST(VectorExtensions, LimitWidthKeepsTheAspectRoundingHeightUp) {
    struct Case {
        Vector2Int size;
        Vector2Int expected;
    };
    const Case cases[] = {
        {{3840, 2160}, {1920, 1080}},
        {{1000, 333}, {500, 167}},
        {{3440, 1440}, {1920, 804}},
        {{1280, 720}, {1280, 720}},
    };
    for (const Case& c : cases) {
        Vector2Int size = c.size;
        const int maximum = c.size.x == 1000 ? 500 : 1920;
        VectorExtensions::LimitWidth(size, maximum);
        EXPECT_EQ(size.x, c.expected.x);
        EXPECT_EQ(size.y, c.expected.y);
    }
}

TEST(VectorExtensions, DirectionFlagsOfRoundedAxes) {
    struct Case {
        Vector3 v;
        DirectionFlags expected;
    };
    const Case cases[] = {
        {{0.4f, 0.4f, 0.6f}, DirectionFlags::Forward}, {{-0.6f, 0.2f, 0.0f}, DirectionFlags::Left},
        {{0.0f, 0.0f, 0.0f}, DirectionFlags::Forward}, {{1.0f, 1.0f, 0.0f}, DirectionFlags::Forward},
        {{0.0f, -0.9f, 0.0f}, DirectionFlags::Down},   {{0.0f, 0.0f, -1.2f}, DirectionFlags::Back},
        {{0.7f, 0.0f, 0.0f}, DirectionFlags::Right},   {{0.0f, 1.4f, 0.0f}, DirectionFlags::Up},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.v.ToString());
        EXPECT_EQ(VectorExtensions::ToDirectionFlags(c.v), c.expected);
    }
}

TEST(VectorExtensions, SnapToAxisIsStrict) {
    Engine::LogCapture capture;
    Vector3 close{0.01f, 0.98f, 0.0f};
    EXPECT_TRUE(VectorExtensions::SnapToAxis(close, 0.05f).Equals(Vector3::up));
    EXPECT_EQ(capture.Count(Engine::LogType::Warning), 0u);

    Vector3 edge{0.01f, 0.98f, 0.0f};
    EXPECT_TRUE(VectorExtensions::SnapToAxis(edge, 0.01f).Equals({0.01f, 0.98f, 0.0f}));
    EXPECT_EQ(capture.Count(Engine::LogType::Warning), 1u);
    EXPECT_FALSE(VectorExtensions::Approximately(Vector3::up, Vector3::up, 0.0f));
}

TEST(VectorExtensions, SetReturnsTheChangedVector) {
    Vector3 v{1, 2, 3};
    VectorExtensions::SetY(VectorExtensions::SetX(v, 5), 6);
    EXPECT_TRUE(v.Equals({5, 6, 3}));
    EXPECT_TRUE(VectorExtensions::Midpoint({0, 0, 0}, {2, 4, -6}).Equals({1, 2, -3}));
}

TEST(SerializableVector3, RebuildsRotationsInTheEngineEulerOrder) {
    // A wrong Euler order would turn every loaded building differently from how it was saved.
    for (const Vector3 euler : {Vector3{90, 90, 0}, Vector3{0, 90, 90}, Vector3{30, -45, 60}}) {
        SCOPED_TRACE(euler.ToString());
        const Quaternion expected = Quaternion::Euler(euler);
        const Vector3 rotated = SerializableVector3(euler).ToQuaternion() * Vector3::forward;
        EXPECT_TRUE(rotated == expected * Vector3::forward);
    }
    const Vector3 quarter = SerializableVector3(0, 90, 0).ToQuaternion() * Vector3::forward;
    EXPECT_TRUE(quarter == Vector3::right);
    EXPECT_TRUE(SerializableVector3().ToQuaternion() == Quaternion::identity);
}

TEST(SerializableVector3, CompanionRecordsRoundTripExactly) {
    const Quaternion q = Quaternion::Euler(12, 34, 56);
    const Quaternion back = SerializableQuaternion(q);
    EXPECT_EQ(back.x, q.x);
    EXPECT_EQ(back.y, q.y);
    EXPECT_EQ(back.z, q.z);
    EXPECT_EQ(back.w, q.w);
    const Vector4 point = SerializablePoint(Vector4{1, 2, 3, 9});
    EXPECT_TRUE(point.Equals({1, 2, 3, 1}));
    const Engine::SerializedVector3 saved = SerializableVector3(Vector3{1, 2, 3});
    EXPECT_EQ(SerializableVector3(saved), SerializableVector3(1, 2, 3));
}

TEST(VectorSwizzleExtensions, FollowTheLetterRule) {
    EXPECT_EQ(VectorSwizzleExtensions::Count, 481);
    const Vector4 v{1, 2, 3, 4};
    EXPECT_TRUE(VectorSwizzleExtensions::zwxy(v).Equals(VectorExtensions::SwapHalves(v)));
    EXPECT_TRUE(VectorSwizzleExtensions::zwxy(v).Equals({3, 4, 1, 2}));
    EXPECT_TRUE(VectorSwizzleExtensions::xzy(Vector3{1, 2, 3}).Equals({1, 3, 2}));
    EXPECT_TRUE(VectorSwizzleExtensions::yx(Engine::Vector2{1, 2}).Equals({2, 1}));
    EXPECT_TRUE(VectorSwizzleExtensions::wwww(v).Equals({4, 4, 4, 4}));
}

} // namespace
} // namespace Ostran::Core

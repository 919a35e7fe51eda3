/*
 * Checks integer and vector helpers, the serializable vector records and the swizzle functions.
 * Most tests compare results with small tables of worked answers, chosen at ties, signs and limits
 * where a plausible variant would differ. The swizzles are checked in two ways: a few are called,
 * and the header that declares them is read as text and compared, member by member, with a list
 * generated from the naming rule. That second check needs the source tree at run time and depends
 * on each member staying on one line in the expected layout.
 */
#include <cmath>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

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
    // The sign follows from C++ remainders, which take the sign of the dividend: 4 and -6 become
    // -6 and 4, then 4 and -2, then -2 and 0, giving -2. Callers can therefore get a negative
    // divisor.
    for (const Case c : {Case{1920, 1080, 120}, {7, 0, 7}, {0, 0, 0}, {4, -6, -2}, {3440, 1440, 80}}) {
        SCOPED_TRACE(testing::Message() << c.a << ", " << c.b);
        EXPECT_EQ(MathUtility::Gcd(c.a, c.b), c.expected);
    }
    // INT_MIN % -1 is undefined in C++ because the quotient overflows, so this pair cannot go
    // through a plain remainder step.
    EXPECT_EQ(MathUtility::Gcd(INT_MIN, -1), -1);
}

TEST(VectorExtensions, RoundsHalfToEven) {
    // Rounding halves away from zero would give 1, 2 and -3 here instead.
    EXPECT_TRUE(VectorExtensions::Round({0.5f, 1.5f, -2.5f}).Equals({0.0f, 2.0f, -2.0f}));
    EXPECT_TRUE(VectorExtensions::Floor({0.5f, -0.5f, 2.0f}).Equals({0.0f, -1.0f, 2.0f}));
    EXPECT_TRUE(VectorExtensions::Ceil({0.5f, -0.5f, 2.0f}).Equals({1.0f, -0.0f, 2.0f}));
}

TEST(VectorExtensions, LimitWidthKeepsTheAspectRoundingHeightUp) {
    struct Case {
        Vector2Int size;
        Vector2Int expected;
    };
    // 333 * 500 / 1000 is 166.5 and becomes 167; 1440 * 1920 / 3440 is about 803.7 and becomes
    // 804. The last row is already narrower than the limit and stays as it is.
    const Case cases[] = {
        {{3840, 2160}, {1920, 1080}},
        {{1000, 333}, {500, 167}},
        {{3440, 1440}, {1920, 804}},
        {{1280, 720}, {1280, 720}},
    };
    for (const Case& c : cases) {
        Vector2Int size = c.size;
        // Only the row that is 1000 wide uses a limit of 500.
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
    // Axes are rounded before they are compared, so {0.4, 0.4, 0.6} counts as {0, 0, 1}. Forward
    // is also the answer when no single axis is left, as for the zero vector and for {1, 1, 0}.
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
    // This is 0.01 off the up axis in x and 0.02 in y: inside a tolerance of 0.05, outside 0.01.
    Vector3 close{0.01f, 0.98f, 0.0f};
    EXPECT_TRUE(VectorExtensions::SnapToAxis(close, 0.05f).Equals(Vector3::up));
    EXPECT_EQ(capture.Count(Engine::LogType::Warning), 0u);

    Vector3 edge{0.01f, 0.98f, 0.0f};
    // When no axis is near enough the vector comes back unchanged and one warning is logged.
    EXPECT_TRUE(VectorExtensions::SnapToAxis(edge, 0.01f).Equals({0.01f, 0.98f, 0.0f}));
    EXPECT_EQ(capture.Count(Engine::LogType::Warning), 1u);
    // The difference must be less than the tolerance, so a tolerance of 0 rejects even equal
    // vectors.
    EXPECT_FALSE(VectorExtensions::Approximately(Vector3::up, Vector3::up, 0.0f));
}

TEST(VectorExtensions, SetReturnsTheChangedVector) {
    Vector3 v{1, 2, 3};
    // SetX has to hand back v itself and not a copy, or the outer SetY would leave v.y at 2.
    VectorExtensions::SetY(VectorExtensions::SetX(v, 5), 6);
    EXPECT_TRUE(v.Equals({5, 6, 3}));
    EXPECT_TRUE(VectorExtensions::Midpoint({0, 0, 0}, {2, 4, -6}).Equals({1, 2, -3}));
}

TEST(SerializableVector3, RebuildsRotationsInTheEngineEulerOrder) {
    // A wrong Euler order would turn every loaded building differently from how it was saved.
    // Worked out by turning the vector about z, then x, then y: +90 about x takes forward to down and up
    // to forward, +90 about y takes forward to right, +90 about z takes right to up. Any other order gives
    // a different answer in at least one row (x then y then z takes right to back in the last one).
    struct Case {
        Vector3 euler;
        Vector3 in;
        Vector3 out;
    };
    for (const Case& c :
         {Case{{90, 90, 0}, Vector3::forward, Vector3::down}, Case{{90, 90, 0}, Vector3::up, Vector3::right},
          Case{{0, 90, 90}, Vector3::forward, Vector3::right}, Case{{0, 90, 90}, Vector3::right, Vector3::up},
          Case{{90, 90, 90}, Vector3::right, Vector3::right}}) {
        SCOPED_TRACE(c.euler.ToString() + " on " + c.in.ToString());
        // In the last row z takes right to up, x takes up to forward and y takes forward back to
        // right.
        const Vector3 rotated = SerializableVector3(c.euler).ToQuaternion() * c.in;
        EXPECT_TRUE(rotated == c.out) << rotated.ToString();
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
    // The point record does not keep w: 9 goes in and 1 comes out.
    EXPECT_TRUE(point.Equals({1, 2, 3, 1}));
    const Vector3 plain = SerializableFloat3(Vector3{1.5f, -2.0f, 3.25f});
    EXPECT_EQ(plain.x, 1.5f);
    EXPECT_EQ(plain.y, -2.0f);
    EXPECT_EQ(plain.z, 3.25f);
    const SerializableFloat3 floats = Vector3{-0.0f, 7.0f, 8.0f};
    EXPECT_EQ(floats, SerializableFloat3(-0.0f, 7.0f, 8.0f));
    // -0.0f == 0.0f is true, so the comparison above would not notice a lost sign.
    EXPECT_TRUE(std::signbit(floats.x));
    const Engine::SerializedVector3 saved = SerializableVector3(Vector3{1, 2, 3});
    EXPECT_EQ(SerializableVector3(saved), SerializableVector3(1, 2, 3));
}

// The members as declared in the header, in order: source dimension, name, and the components each one
// returns. Read from the source so that a member missing, extra, out of order or returning the wrong
// components shows up, not only the total.
struct DeclaredSwizzle {
    int sourceLength;
    std::string name;
    std::string components;
    bool operator==(const DeclaredSwizzle&) const = default;
};

// Reads one member line: "static constexpr Engine::VectorR NAME(Engine::VectorS v) { return {v.a, ...}; }".
std::optional<DeclaredSwizzle> ParseSwizzleLine(const std::string& line) {
    // The text stops just before the digit of the result type, so the number read next is the
    // result's size.
    const std::string head = "static constexpr Engine::Vector";
    const size_t start = line.find(head);
    if (start == std::string::npos) {
        return std::nullopt;
    }
    std::istringstream in(line.substr(start + head.size()));
    int resultLength = 0;
    std::string name;
    std::string source;
    in >> resultLength >> std::ws;
    // What follows the digit is the name up to the bracket, then the parameter type up to the
    // space, such as Engine::Vector3, whose last character is the source size.
    std::getline(in, name, '(');
    std::getline(in, source, ' ');
    // 10 is the length of the searched text, so body starts right after the inner brace.
    const std::string body = line.substr(line.find("{ return {") + 10);
    std::string components;
    for (size_t i = 0; i + 1 < body.size() && body[i] != '}'; ++i) {
        // The letter after each "v." is a component, so "v.z, v.w}" gives "zw".
        if (body[i] == 'v' && body[i + 1] == '.') {
            components += body[i + 2];
        }
    }
    // A swizzle has one letter for each result component. A mismatch marks the test as failed but
    // the member is still returned, so the later comparison by position does not shift.
    if (static_cast<size_t>(resultLength) != name.size() || source.size() != std::string("Engine::Vector2").size()) {
        ADD_FAILURE() << "unexpected member line: " << line;
    }
    return DeclaredSwizzle{source.back() - '0', name, components};
}

std::vector<DeclaredSwizzle> ReadDeclaredSwizzles() {
    // If the header cannot be opened the loop reads nothing, and the empty list fails the size
    // check in the test.
    std::ifstream header(std::string(KAVI7_SOURCE_DIR) + "/Ostran.Core/math/VectorSwizzleExtensions.h");
    std::vector<DeclaredSwizzle> declared;
    std::string line;
    while (std::getline(header, line)) {
        if (auto member = ParseSwizzleLine(line)) {
            declared.push_back(*member);
        }
    }
    return declared;
}

TEST(VectorSwizzleExtensions, DeclaresEveryMemberInLetterRuleOrder) {
    std::vector<DeclaredSwizzle> expected;
    for (const std::string letters : {"xy", "xyz", "xyzw"}) {
        const size_t n = letters.size();
        for (size_t length = 2; length <= 4; ++length) {
            size_t members = 1;
            for (size_t i = 0; i < length; ++i) {
                // Each position can hold any of the n letters, so this ends at n to the power of
                // length.
                members *= n;
            }
            for (size_t k = 0; k < members; ++k) {
                std::string name;
                size_t rest = k;
                for (size_t i = 0; i < length; ++i, rest /= n) {
                    // The name is k written in base n with the lowest digit first, so the first
                    // letter changes fastest: for "xy" and length 2 the order is xx, yx, xy, yy.
                    name += letters[rest % n];
                }
                expected.push_back({static_cast<int>(n), name, name});
            }
        }
    }
    // Two letters give 4 + 8 + 16 = 28 names, three give 9 + 27 + 81 = 117 and four give 16 + 64 +
    // 256 = 336.
    ASSERT_EQ(expected.size(), 481u);
    const std::vector<DeclaredSwizzle> declared = ReadDeclaredSwizzles();
    // This has to stop the test on a mismatch, as the loop below indexes both lists by the same i.
    ASSERT_EQ(declared.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(declared[i].sourceLength, expected[i].sourceLength);
        EXPECT_EQ(declared[i].name, expected[i].name);
        EXPECT_EQ(declared[i].components, expected[i].components);
    }
    EXPECT_EQ(VectorSwizzleExtensions::Count, static_cast<int>(declared.size()));
}

TEST(VectorSwizzleExtensions, FollowTheLetterRule) {
    const Vector4 v{1, 2, 3, 4};
    EXPECT_TRUE(VectorSwizzleExtensions::zwxy(v).Equals(VectorExtensions::SwapHalves(v)));
    EXPECT_TRUE(VectorSwizzleExtensions::zwxy(v).Equals({3, 4, 1, 2}));
    EXPECT_TRUE(VectorSwizzleExtensions::xzy(Vector3{1, 2, 3}).Equals({1, 3, 2}));
    EXPECT_TRUE(VectorSwizzleExtensions::yx(Engine::Vector2{1, 2}).Equals({2, 1}));
    EXPECT_TRUE(VectorSwizzleExtensions::wwww(v).Equals({4, 4, 4, 4}));
}

} // namespace
} // namespace Ostran::Core

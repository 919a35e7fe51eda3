/*
 * Guards the random stream as a stored format: the same seed must give the same values, and each
 * kind of draw must consume a fixed number of raw outputs. Generators are plain values that can be
 * copied, so tests replay a copy, or a second generator with the same seed, next to the one under
 * test. Other tests set the state by hand to force the extreme outputs. The static Random
 * functions are compared with a private generator, and those tests seed the global stream first
 * because it is shared by the whole process.
 */
#include <algorithm>
#include <climits>
#include <cstdint>
#include <functional>
#include <set>
#include <vector>

#include <gtest/gtest.h>

#include "engine/math/Random.h"

using namespace Engine;

namespace {

// Number of raw draws `call` takes, measured by replaying raw draws on a copy of the stream.
int DrawsTaken(const std::function<void(RandomGenerator&)>& call) {
    // The InitState row in DrawCounts reseeds with this same number and expects 0 draws, so the
    // two must be changed together.
    RandomGenerator generator(1234);
    RandomGenerator replay = generator;
    call(generator);
    for (int draws = 0; draws <= 16; ++draws) {
        // The states are compared before drawing, so a call that takes nothing returns 0. Up to 16
        // draws are recognised.
        if (replay.state() == generator.state()) {
            return draws;
        }
        replay.NextUInt();
    }
    // No match means that the call drew more than 16 times or set a state that is not on this
    // stream; -1 equals none of the expected counts.
    return -1;
}

// A state whose next raw draw has the given low 23 bits, all zero or all one: with s0 = 0 the next
// output is s3 ^ (s3 >> 19).
RandomGenerator::State NextDrawLowBits(bool allOnes) {
    // 0x7FFFF0 has bits 4 to 22 set. Shifted right by 19 it leaves 0xF, and the exclusive or fills
    // the low four bits to give 0x7FFFFF. The fixed 1 and 2 keep the state from being all zero,
    // which a xorshift generator cannot leave.
    return {0, 1, 2, allOnes ? 0x7FFFF0u : 0u};
}

} // namespace

// Pinned outputs for seed 42. If one of these changes, every seeded world changes: treat it as a
// breaking change of saved content, not as a test to update.
TEST(Random, GoldenSequenceForSeed42) {
    RandomGenerator generator(42);
    EXPECT_EQ(generator.state(), (RandomGenerator::State{0x2a, 0xb93c8a93, 0x71014437, 0xe87acf51}));
    const std::vector<std::uint32_t> raw = {0xe87b8324, 0xb54ee4aa, 0xce152ec8, 0xf02b701c, 0xc47daf9e, 0x06d4680f};
    for (std::uint32_t expected : raw) {
        EXPECT_EQ(generator.NextUInt(), expected);
    }

    // Each kind of value starts from a fresh generator, so its list comes from the same raw draws
    // as above. The first draw ends in the 23 bits 0x7b8324 = 8094500, and divided by 8388607 that
    // is 0.96494.
    RandomGenerator values(42);
    for (float expected : {0.964939713f, 0.616353333f, 0.165490165f, 0.339358836f}) {
        EXPECT_EQ(values.value(), expected);
    }
    RandomGenerator ints(42);
    // The first raw draw is 3900408612. Its remainder by the span of 20 is 12, and -10 + 12 = 2.
    for (int expected : {2, -8, -2, -2}) {
        EXPECT_EQ(ints.Range(-10, 10), expected);
    }
    RandomGenerator floats(42);
    for (float expected : {3.77210808f, 1.50629663f, -1.42431402f}) {
        EXPECT_EQ(floats.Range(-2.5f, 4.0f), expected);
    }
    // A negative seed keeps its bit pattern, so -1 becomes 0xffffffff in the first word.
    RandomGenerator negative(-1);
    EXPECT_EQ(negative.state(), (RandomGenerator::State{0xffffffff, 0x4fe1da6d, 0xeaf2f89e, 0xc1331af4}));
}

// A changed count would shift all later values of a seeded stream even if each single value were
// still right. Equal bounds must therefore still use up a draw, and the shape functions cannot
// retry until a point fits.
TEST(Random, DrawCounts) {
    struct Case {
        const char* name;
        std::function<void(RandomGenerator&)> call;
        int draws;
    };
    const std::vector<Case> cases = {
        {"NextUInt", [](RandomGenerator& g) { g.NextUInt(); }, 1},
        {"value", [](RandomGenerator& g) { (void)g.value(); }, 1},
        {"Range int", [](RandomGenerator& g) { (void)g.Range(0, 10); }, 1},
        {"Range int, equal bounds", [](RandomGenerator& g) { (void)g.Range(3, 3); }, 1},
        {"Range int, swapped", [](RandomGenerator& g) { (void)g.Range(10, 0); }, 1},
        {"Range float", [](RandomGenerator& g) { (void)g.Range(0.0f, 1.0f); }, 1},
        {"Range float, equal bounds", [](RandomGenerator& g) { (void)g.Range(2.0f, 2.0f); }, 1},
        {"ColorHSV", [](RandomGenerator& g) { (void)g.ColorHSV(); }, 4},
        {"ColorHSV hue range", [](RandomGenerator& g) { (void)g.ColorHSV(0.2f, 0.2f); }, 4},
        {"insideUnitCircle", [](RandomGenerator& g) { (void)g.insideUnitCircle(); }, 2},
        {"insideUnitSphere", [](RandomGenerator& g) { (void)g.insideUnitSphere(); }, 3},
        {"onUnitSphere", [](RandomGenerator& g) { (void)g.onUnitSphere(); }, 2},
        {"rotation", [](RandomGenerator& g) { (void)g.rotation(); }, 4},
        {"rotationUniform", [](RandomGenerator& g) { (void)g.rotationUniform(); }, 3},
        {"InitState", [](RandomGenerator& g) { g.InitState(1234); }, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(DrawsTaken(c.call), c.draws);
    }
}

TEST(Random, IntRangeEdgeRules) {
    RandomGenerator generator(7);
    EXPECT_EQ(generator.Range(5, 5), 5);
    EXPECT_EQ(generator.Range(-3, -3), -3);
    std::set<int> seen;
    std::set<int> swapped;
    // The seed is fixed, so the outcome is the same on every run, and 2000 draws are ample for
    // three possible values to appear.
    for (int i = 0; i < 2000; ++i) {
        seen.insert(generator.Range(0, 3));
        swapped.insert(generator.Range(5, 2));
        // The span of this range is 2^32 - 1, more than a signed int can hold, so computing it as
        // max - min in int would overflow.
        const int wide = generator.Range(INT_MIN, INT_MAX);
        ASSERT_LT(wide, INT_MAX);
        // The upper bound is excluded, which leaves -1 as the only possible result.
        const int one = generator.Range(-1, 0);
        ASSERT_EQ(one, -1);
    }
    EXPECT_EQ(seen, (std::set<int>{0, 1, 2}));
    EXPECT_EQ(swapped, (std::set<int>{2, 3, 4})); // swapped bounds: [max, min)
}

TEST(Random, FloatRangeIncludesBothEnds) {
    RandomGenerator generator;
    // With the low 23 bits all set, value() is 8388607 / 8388607, exactly 1. Random draws would
    // almost never hit this end.
    generator.SetState(NextDrawLowBits(true));
    EXPECT_EQ(generator.value(), 1.0f);
    generator.SetState(NextDrawLowBits(false));
    EXPECT_EQ(generator.value(), 0.0f);

    struct Case {
        float min, max;
        bool allOnes;
        float expected;
    };
    // Expected values are exact, so rounding in the interpolation must not miss a bound or go past
    // it. With swapped bounds the top draw still gives the second argument: 5 to 2 ends at 2.
    const Case cases[] = {
        {0.1f, 0.7f, true, 0.7f}, {0.1f, 0.7f, false, 0.1f}, {-3.3f, 1e6f, true, 1e6f},
        {5.0f, 2.0f, true, 2.0f}, {5.0f, 2.0f, false, 5.0f}, {1.25f, 1.25f, true, 1.25f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.min << ".." << c.max << (c.allOnes ? " top" : " bottom"));
        // A draw moves the state on, so it has to be set again before each case.
        generator.SetState(NextDrawLowBits(c.allOnes));
        EXPECT_EQ(generator.Range(c.min, c.max), c.expected);
    }
    for (int i = 0; i < 1000; ++i) {
        const float x = generator.Range(0.1f, 0.7f);
        ASSERT_GE(x, 0.1f);
        ASSERT_LE(x, 0.7f);
    }
    // Mixed int and float bounds take the float overload.
    generator.SetState(NextDrawLowBits(true));
    EXPECT_EQ(generator.Range(0, 1.5f), 1.5f);
    generator.SetState(NextDrawLowBits(true));
    // A double and an int also end up in the float overload, where the upper bound 2 can be
    // reached; the int version would exclude it.
    EXPECT_EQ(generator.Range(0.0, 2), 2.0f);
}

TEST(Random, GlobalStreamIsOneSeedableGenerator) {
    Random::InitState(42);
    RandomGenerator reference(42);
    EXPECT_EQ(Random::value(), reference.value());
    EXPECT_EQ(Random::Range(0, 100), reference.Range(0, 100));

    // Restoring the saved state must repeat both the float and the int that follow, in the same
    // order.
    const Random::State saved = Random::state();
    const float a = Random::Range(-1.0f, 1.0f);
    const int b = Random::Range(0, 1000);
    Random::SetState(saved);
    EXPECT_EQ(Random::Range(-1.0f, 1.0f), a);
    EXPECT_EQ(Random::Range(0, 1000), b);

    // A private stream does not move the global one.
    const Random::State before = Random::state();
    RandomGenerator own(5);
    own.value();
    EXPECT_EQ(Random::state(), before);
}

TEST(Random, ColorHsvDrawsHueSaturationValueThenAlpha) {
    RandomGenerator generator(3);
    RandomGenerator replay = generator;
    // Saturation and value have equal bounds, which fixes them at 0.5 and 2. Hue and alpha span 0
    // to 1, so they equal the raw value() results.
    const Color color = generator.ColorHSV(0.0f, 1.0f, 0.5f, 0.5f, 2.0f, 2.0f, 0.0f, 1.0f);
    const float h = replay.value();
    // These two results are thrown away, but the draws for saturation and value must be taken so
    // that the next one is alpha.
    replay.value();
    replay.value();
    const float alpha = replay.value();
    const Color expected = Color::HSVToRGB(h, 0.5f, 2.0f, true);
    EXPECT_FLOAT_EQ(color.r, expected.r);
    EXPECT_FLOAT_EQ(color.g, expected.g);
    EXPECT_FLOAT_EQ(color.b, expected.b);
    EXPECT_FLOAT_EQ(color.a, alpha);
    EXPECT_GT(color.maxColorComponent(), 1.0f); // value above 1 stays HDR
}

TEST(Random, GeometricDrawsStayInsideTheirShapes) {
    RandomGenerator generator(99);
    Vector3 sphereSum;
    float largestCircle = 0.0f;
    for (int i = 0; i < 4000; ++i) {
        const Vector2 inCircle = generator.insideUnitCircle();
        // The small allowance covers rounding for points on the rim.
        ASSERT_LE(inCircle.sqrMagnitude(), 1.0f + 1e-6f);
        largestCircle = std::max(largestCircle, inCircle.magnitude());
        ASSERT_LE(generator.insideUnitSphere().sqrMagnitude(), 1.0f + 1e-6f);
        const Vector3 onSphere = generator.onUnitSphere();
        ASSERT_NEAR(onSphere.magnitude(), 1.0f, 1e-5f);
        sphereSum = sphereSum + onSphere;
        const Quaternion q = generator.rotation();
        // Rotations must be unit quaternions, or they would scale the vectors they turn.
        ASSERT_NEAR(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w, 1.0f, 1e-5f);
        const Quaternion u = generator.rotationUniform();
        ASSERT_NEAR(u.x * u.x + u.y * u.y + u.z * u.z + u.w * u.w, 1.0f, 1e-5f);
    }
    EXPECT_GT(largestCircle, 0.99f);          // reaches the rim, not a shrunken disc
    // The sum of 4000 independent unit vectors has a typical length of about √4000 = 63, so 200
    // leaves room for chance, while a clear bias would add up to far more.
    EXPECT_LT(sphereSum.magnitude(), 200.0f); // no pole or side favoured (4000 unit vectors)

    // The global stream forwards to the same algorithm.
    Random::InitState(8);
    RandomGenerator reference(8);
    const Vector3 a = Random::insideUnitSphere();
    const Vector3 b = reference.insideUnitSphere();
    // Equality is exact because both sides should run the same arithmetic on the same draws.
    EXPECT_EQ(a.x, b.x);
    EXPECT_EQ(a.z, b.z);
}

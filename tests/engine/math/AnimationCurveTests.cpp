/*
 * Evaluates AnimationCurve at chosen times and compares the results with values worked out by
 * hand. Most cases go through ExpectSamples, which takes a curve and a list of time and value
 * pairs. The tests move from plain Hermite segments to infinite and weighted tangents, then to
 * times outside the keys, and finally to key editing, where returned indices and sort order
 * matter.
 */
#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Exceptions.h"
#include "engine/math/AnimationCurve.h"

using namespace Engine;

namespace {

constexpr float Infinity = std::numeric_limits<float>::infinity();

struct Sample {
    float time, value;
};

// The trace adds the sample time to a failure message, since the loop would otherwise hide which
// sample failed.
void ExpectSamples(const AnimationCurve& curve, std::initializer_list<Sample> samples) {
    for (const Sample& sample : samples) {
        SCOPED_TRACE(sample.time);
        EXPECT_NEAR(curve.Evaluate(sample.time), sample.value, 1e-5f);
    }
}

} // namespace

TEST(AnimationCurve, EmptyAndSingleKey) {
    EXPECT_EQ(AnimationCurve().Evaluate(0.3f), 0.0f);
    // The tangents of 5 have no effect: with one key there is no segment, so its value holds at
    // all three times.
    const AnimationCurve single{Keyframe(2.0f, 7.0f, 5.0f, 5.0f)};
    ExpectSamples(single, {{-10.0f, 7.0f}, {2.0f, 7.0f}, {30.0f, 7.0f}});
}

TEST(AnimationCurve, HermiteUsesTangentsScaledBySegmentLength) {
    // Values worked out by hand from h00·v0 + h10·dt·m0 + h01·v1 + h11·dt·m1.
    const AnimationCurve rising{Keyframe(0.0f, 0.0f, 0.0f, 2.0f), Keyframe(2.0f, 1.0f, 0.0f, 0.0f)};
    // At time 0.5, s is 0.25 and dt is 2: h10 = 0.140625 times 2·2 gives 0.5625, and h01 = 0.15625
    // times 1 brings the sum to 0.71875. Without the dt factor the result would be 0.4375.
    ExpectSamples(rising, {{0.0f, 0.0f}, {0.5f, 0.71875f}, {1.0f, 1.0f}, {2.0f, 1.0f}});

    const AnimationCurve ease = AnimationCurve::EaseInOut(0.0f, 0.0f, 1.0f, 1.0f);
    // Flat tangents reduce the formula to 3s² - 2s³, so 0.25 gives 0.1875 - 0.03125 = 0.15625.
    ExpectSamples(ease, {{0.25f, 0.15625f}, {0.5f, 0.5f}, {0.75f, 0.84375f}});

    const AnimationCurve falling = AnimationCurve::Linear(0.0f, 1.0f, 1.0f, 0.0f);
    ExpectSamples(falling, {{0.25f, 0.75f}, {0.6f, 0.4f}});

    // Three keys: each segment uses its own pair; the in tangent of the right key matters.
    const AnimationCurve three{Keyframe(0, 0, 0, 0), Keyframe(1, 1, 0, -1), Keyframe(3, 0, 4, 0)};
    // Second segment: dt 2, m0 = -2, m1 = 8, s = 0.5 → 0.5·1 + 0.125·(-2) + 0.5·0 - 0.125·8 = -0.75.
    ExpectSamples(three, {{0.5f, 0.5f}, {1.0f, 1.0f}, {2.0f, -0.75f}, {3.0f, 0.0f}});
}

TEST(AnimationCurve, InfiniteTangentHoldsTheLeftValue) {
    const AnimationCurve outStep{Keyframe(0, 1, 0, Infinity), Keyframe(1, 5, 0, 0), Keyframe(2, 3, 0, 0)};
    // The step lasts until just before time 1, where the next key's own value takes over. The
    // second segment is unaffected: 1.5 is halfway between 5 and 3.
    ExpectSamples(outStep, {{0.0f, 1.0f}, {0.99f, 1.0f}, {1.0f, 5.0f}, {1.5f, 4.0f}});
    // An infinite in tangent on the right key has the same effect as one leaving the left key, and
    // a negative sign makes no difference.
    const AnimationCurve inStep{Keyframe(0, 1, 0, 0), Keyframe(1, 5, -Infinity, 0)};
    ExpectSamples(inStep, {{0.5f, 1.0f}, {1.0f, 5.0f}});
}

TEST(AnimationCurve, WeightedTangents) {
    // Weights of 1/3 give exactly the unweighted Hermite curve.
    Keyframe a(0.0f, 0.0f, 0.0f, 3.0f, 1.0f / 3.0f, 1.0f / 3.0f);
    Keyframe b(2.0f, 1.0f, -1.0f, 0.0f, 1.0f / 3.0f, 1.0f / 3.0f);
    // Built before weightedMode is set, so this curve ignores the weights and serves as the
    // reference.
    const AnimationCurve plain{a, b};
    a.weightedMode = WeightedMode::Both;
    b.weightedMode = WeightedMode::Both;
    const AnimationCurve weighted{a, b};
    // With weights of 1/3 the control points are evenly spaced in time, so time is linear in the
    // curve parameter and both forms agree.
    for (float t : {0.1f, 0.5f, 1.0f, 1.7f}) {
        SCOPED_TRACE(t);
        EXPECT_NEAR(weighted.Evaluate(t), plain.Evaluate(t), 1e-5f);
    }

    // Zero weights pull the control points onto the ends: a straight line whatever the tangents.
    const AnimationCurve straight{Keyframe(0, 0, 0, 50, 0, 0), Keyframe(1, 1, -50, 0, 0, 0)};
    AnimationCurve zeroWeights = straight;
    zeroWeights.MoveKey(0, {0, 0, 0, 50, 0, 0});
    // The modes are changed on a copy of the keys and take effect through SetKeys. The segment
    // depends on the out side of its left key and the in side of its right key, so Out and In are
    // enough.
    std::vector<Keyframe> keys = straight.keys();
    keys[0].weightedMode = WeightedMode::Out;
    keys[1].weightedMode = WeightedMode::In;
    zeroWeights.SetKeys(keys);
    // With the control points on the ends, time and value follow the same cubic of the parameter
    // and so stay equal.
    ExpectSamples(zeroWeights, {{0.25f, 0.25f}, {0.6f, 0.6f}});

    // Full weights with flat tangents: at parameter 1/4 the curve is at time 0.4375, value 0.15625.
    Keyframe c(0, 0, 0, 0, 1, 1);
    Keyframe d(1, 1, 0, 0, 1, 1);
    c.weightedMode = WeightedMode::Out;
    d.weightedMode = WeightedMode::In;
    // The control points are (1, 0) and (0, 1). At parameter 1/4 time is 27/64 + 1/64 = 0.4375 and
    // value is 9/64 + 1/64 = 0.15625, so the parameter has to be solved from time before the value
    // is read.
    ExpectSamples(AnimationCurve{c, d}, {{0.4375f, 0.15625f}, {0.5f, 0.5f}});
}

TEST(AnimationCurve, WrapModes) {
    // A line from (1, 0) to (3, 2): value = time - 1 inside the keys.
    struct Case {
        WrapMode pre, post;
        float time, value;
    };
    // The keys span 2 units from time 1. Loop at 7.25: 6.25 past the start leaves 0.25 after three
    // whole spans. PingPong at 3.5: 2.5 past the start is on the way back, so the value is 4 - 2.5
    // = 1.5. Times before the first key wrap in the same way.
    const Case cases[] = {
        {WrapMode::ClampForever, WrapMode::ClampForever, -5.0f, 0.0f},
        {WrapMode::ClampForever, WrapMode::ClampForever, 9.0f, 2.0f},
        {WrapMode::Clamp, WrapMode::Once, 9.0f, 2.0f},
        {WrapMode::Loop, WrapMode::Loop, 3.5f, 0.5f},
        {WrapMode::Loop, WrapMode::Loop, 7.25f, 0.25f},
        {WrapMode::Loop, WrapMode::Loop, 0.5f, 1.5f},
        {WrapMode::Loop, WrapMode::Loop, -3.5f, 1.5f},
        {WrapMode::PingPong, WrapMode::PingPong, 3.5f, 1.5f},
        {WrapMode::PingPong, WrapMode::PingPong, 5.5f, 0.5f},
        {WrapMode::PingPong, WrapMode::PingPong, 0.5f, 0.5f},
        {WrapMode::PingPong, WrapMode::PingPong, -1.5f, 1.5f},
        {WrapMode::Loop, WrapMode::ClampForever, 0.5f, 1.5f}, // pre and post are independent
        {WrapMode::Loop, WrapMode::ClampForever, 3.5f, 2.0f},
        {WrapMode::ClampForever, WrapMode::PingPong, 0.5f, 0.0f},
    };
    for (const Case& c : cases) {
        // The enums are cast to int so that the trace can print them.
        SCOPED_TRACE(testing::Message() << static_cast<int>(c.pre) << "/" << static_cast<int>(c.post) << " at "
                                        << c.time);
        AnimationCurve curve = AnimationCurve::Linear(1.0f, 0.0f, 3.0f, 2.0f);
        curve.SetPreWrapMode(c.pre);
        curve.SetPostWrapMode(c.post);
        EXPECT_NEAR(curve.Evaluate(c.time), c.value, 1e-5f);
    }
}

TEST(AnimationCurve, KeyEditingKeepsKeysSorted) {
    AnimationCurve curve;
    // AddKey returns the index where the key landed after sorting, or -1 when it was not added.
    EXPECT_EQ(curve.AddKey(Keyframe(1.0f, 10.0f)), 0);
    EXPECT_EQ(curve.AddKey(Keyframe(0.0f, 0.0f)), 0);
    EXPECT_EQ(curve.AddKey(Keyframe(2.0f, 20.0f)), 2);
    EXPECT_EQ(curve.AddKey(Keyframe(1.0f, 99.0f)), -1); // a key already sits at that time
    EXPECT_EQ(curve.length(), 3);
    // The refused key did not overwrite the value already there.
    EXPECT_EQ(curve[1].value, 10.0f);

    // Moving the first key to time 5 puts it behind the keys at 1 and 2, so its index changes from
    // 0 to 2.
    EXPECT_EQ(curve.MoveKey(0, Keyframe(5.0f, 50.0f)), 2);
    EXPECT_EQ(curve[2].time, 5.0f);
    EXPECT_EQ(curve.MoveKey(2, Keyframe(1.0f, 7.0f)), 2); // clash: keeps its old time
    EXPECT_EQ(curve[2].time, 5.0f);
    EXPECT_EQ(curve[2].value, 7.0f);

    curve.RemoveKey(0);
    EXPECT_EQ(curve.keys().front().time, 2.0f);
    // Two keys remain, at times 2 and 5, so index 2 is one past the end. Editing calls and
    // operator[] report this with different exception types.
    EXPECT_THROW(curve.RemoveKey(2), ArgumentOutOfRangeException);
    EXPECT_THROW(curve.MoveKey(-1, Keyframe()), ArgumentOutOfRangeException);
    EXPECT_THROW((void)curve[2], IndexOutOfRangeException);

    // The constructor sorts too, so callers may pass keys in any order.
    const AnimationCurve unsorted{Keyframe(3, 3), Keyframe(1, 1), Keyframe(2, 2)};
    EXPECT_EQ(unsorted[0].time, 1.0f);
    EXPECT_EQ(unsorted[2].time, 3.0f);
}

TEST(AnimationCurve, AddKeyByValueGetsSmoothTangents) {
    AnimationCurve curve;
    curve.AddKey(0.0f, 0.0f);
    curve.AddKey(2.0f, 4.0f);
    curve.AddKey(1.0f, 1.0f); // between (0, 0) and (2, 4): slope 2
    EXPECT_EQ(curve[1].inTangent, 2.0f);
    EXPECT_EQ(curve[1].outTangent, 2.0f);
    // Still (4 - 0) / (2 - 0) = 2. Adding the middle key did not recompute it; the slope from (1,
    // 1) would be 3.
    EXPECT_EQ(curve[2].inTangent, 2.0f); // end key: slope to its only neighbour when it was added
}

TEST(AnimationCurve, ConstantCurve) {
    ExpectSamples(AnimationCurve::Constant(0.0f, 1.0f, 3.0f), {{-1.0f, 3.0f}, {0.5f, 3.0f}, {4.0f, 3.0f}});
}

/*
 * Compares the easing functions with tables of expected results. The main table samples each
 * listed curve at five moments; the other tests fix the enum's numbers, the effect of the two
 * optional parameters, the exact ends and the case of no duration. Evaluate takes a time and a
 * duration and returns the progress, which may leave the range 0 to 1 for back and elastic curves
 * and returns to 0 for flashes with an even count.
 */
#include <array>

#include <gtest/gtest.h>

#include "engine/tween/Ease.h"

namespace Engine {
namespace {

// The entries of `at` match the test's Times by position, so the two lists have to change
// together.
struct EaseCase {
    Ease ease;
    std::array<float, 5> at; // at t = 0, 0.25, 0.5, 0.75, 1 with the default parameters
};

// Reference values computed in double precision from the textbook definitions.
const EaseCase Curves[] = {
    {Ease::Linear, {0.f, 0.25f, 0.5f, 0.75f, 1.f}},
    {Ease::InSine, {0.f, 0.07612047f, 0.2928932f, 0.6173166f, 1.f}},
    {Ease::OutSine, {0.f, 0.3826834f, 0.7071068f, 0.9238795f, 1.f}},
    {Ease::InOutSine, {0.f, 0.1464466f, 0.5f, 0.8535534f, 1.f}},
    {Ease::InQuad, {0.f, 0.0625f, 0.25f, 0.5625f, 1.f}},
    {Ease::OutQuad, {0.f, 0.4375f, 0.75f, 0.9375f, 1.f}},
    {Ease::InOutQuad, {0.f, 0.125f, 0.5f, 0.875f, 1.f}},
    {Ease::InCubic, {0.f, 0.015625f, 0.125f, 0.421875f, 1.f}},
    {Ease::OutCubic, {0.f, 0.578125f, 0.875f, 0.984375f, 1.f}},
    {Ease::InOutCubic, {0.f, 0.0625f, 0.5f, 0.9375f, 1.f}},
    {Ease::InQuart, {0.f, 0.00390625f, 0.0625f, 0.3164062f, 1.f}},
    {Ease::OutQuart, {0.f, 0.6835938f, 0.9375f, 0.9960938f, 1.f}},
    {Ease::InOutQuart, {0.f, 0.03125f, 0.5f, 0.96875f, 1.f}},
    {Ease::InQuint, {0.f, 0.0009765625f, 0.03125f, 0.2373047f, 1.f}},
    {Ease::OutQuint, {0.f, 0.7626953f, 0.96875f, 0.9990234f, 1.f}},
    {Ease::InOutQuint, {0.f, 0.015625f, 0.5f, 0.984375f, 1.f}},
    {Ease::InExpo, {0.f, 0.005524272f, 0.03125f, 0.1767767f, 1.f}},
    {Ease::OutExpo, {0.f, 0.8232233f, 0.96875f, 0.9944757f, 1.f}},
    {Ease::InOutExpo, {0.f, 0.015625f, 0.5f, 0.984375f, 1.f}},
    {Ease::InCirc, {0.f, 0.03175416f, 0.1339746f, 0.3385622f, 1.f}},
    {Ease::OutCirc, {0.f, 0.6614378f, 0.8660254f, 0.9682458f, 1.f}},
    {Ease::InOutCirc, {0.f, 0.0669873f, 0.5f, 0.9330127f, 1.f}},
    {Ease::InElastic, {0.f, -0.005524272f, -0.05288374f, -0.1223789f, 1.f}},
    {Ease::OutElastic, {0.f, 0.7008444f, 0.9783663f, 1.005524f, 1.f}},
    {Ease::InOutElastic, {0.f, 0.02579667f, 0.5f, 1.001858f, 1.f}},
    {Ease::InBack, {0.f, -0.06413656f, -0.0876975f, 0.1825903f, 1.f}},
    {Ease::OutBack, {0.f, 0.8174097f, 1.087697f, 1.064137f, 1.f}},
    {Ease::InOutBack, {0.f, -0.09968184f, 0.5f, 1.099682f, 1.f}},
    {Ease::InBounce, {0.f, 0.02734375f, 0.234375f, 0.5273438f, 1.f}},
    {Ease::OutBounce, {0.f, 0.4726562f, 0.765625f, 0.9726562f, 1.f}},
    {Ease::InOutBounce, {0.f, 0.1171875f, 0.5f, 0.8828125f, 1.f}},
    // The default 1.70158 flashes round to 2: out to the end value and back.
    {Ease::Flash, {0.f, 0.5f, 1.f, 0.5f, 0.f}},
    {Ease::InFlash, {0.f, 0.25f, 1.f, 0.75f, 0.f}},
    {Ease::OutFlash, {0.f, 0.75f, 1.f, 0.25f, 0.f}},
    {Ease::InOutFlash, {0.f, 0.5f, 1.f, 0.5f, 0.f}},
    {Ease::INTERNAL_Zero, {1.f, 1.f, 1.f, 1.f, 1.f}},
};

TEST(Easing, EveryCurveAtSamplePoints) {
    constexpr float Times[] = {0.f, 0.25f, 0.5f, 0.75f, 1.f};
    for (const EaseCase& c : Curves) {
        for (int i = 0; i < 5; ++i) {
            // Names the curve and the moment in a failure, since the loops check every row through
            // the same two lines.
            SCOPED_TRACE(testing::Message() << "ease " << static_cast<int>(c.ease) << " at " << Times[i]);
            // With a duration of 1 the time is itself the fraction. The second check stretches
            // both by 4, so the sample at 0.25 becomes time 1 of 4 and must give the same value.
            EXPECT_NEAR(Easing::Evaluate(c.ease, Times[i], 1.f), c.at[i], 2e-6f);
            // Time and duration only matter through their ratio (periods default to a share of the duration).
            EXPECT_NEAR(Easing::Evaluate(c.ease, Times[i] * 4.f, 4.f), c.at[i], 2e-6f);
        }
    }
}

TEST(Easing, CodesMatchStoredNumbers) {
    struct Case {
        Ease ease;
        int code;
    };
    // Saved data refers to curves by number, so existing codes must not move. Adding or dropping a
    // member in the middle would shift the ones after it, and samples near the end, such as 36 and
    // 37, would show that.
    for (const Case c : {Case{Ease::Unset, 0},
                         {Ease::Linear, 1},
                         {Ease::OutQuad, 6},
                         {Ease::OutCirc, 21},
                         {Ease::InElastic, 23},
                         {Ease::InBack, 26},
                         {Ease::OutBounce, 30},
                         {Ease::Flash, 32},
                         {Ease::InOutFlash, 35},
                         {Ease::INTERNAL_Zero, 36},
                         {Ease::INTERNAL_Custom, 37}}) {
        EXPECT_EQ(static_cast<int>(c.ease), c.code);
    }
}

TEST(Easing, ParametersShapeBackElasticAndFlash) {
    struct Case {
        Ease ease;
        // The two parameters change their meaning with the curve. `overshoot` is the overshoot for
        // back curves, the amplitude for elastic ones and the number of flashes for flash;
        // `period` is the period for elastic curves and the power for flash.
        float t, overshoot, period, expected;
    };
    // OutBack at 0.5 with overshoot 3 gives 0.25 * (4 * -0.5 + 3) + 1 = 1.25. Three flashes last a
    // third each: 0.5 is the middle of the second, which runs back from 1 to 0, hence 0.5. At 0.25
    // the first flash is three quarters done and would give 0.75; power 1 pulls that down to 0.5.
    for (const Case c : {
             Case{Ease::InBack, 0.5f, 0.f, 0.f, 0.125f},     // no overshoot: a plain cubic
             {Ease::OutBack, 0.5f, 3.f, 0.f, 1.25f},         // a bigger overshoot
             {Ease::InElastic, 0.5f, 0.5f, 0.2f, -0.03125f}, // amplitude below 1 acts as 1
             {Ease::Flash, 1.f, 3.f, 0.f, 1.f},              // an odd count ends on the end value
             {Ease::Flash, 0.5f, 3.f, 0.f, 0.5f},            // half way through the second flash
             {Ease::Flash, 0.25f, 3.f, 1.f, 0.5f},           // power 1: early flashes come fast
             {Ease::Flash, 0.5f, 3.f, -1.f, 0.75f},          // power -1: early flashes come slowly
             {Ease::Flash, 1.f, 0.2f, 0.f, 1.f},             // at least one flash
         }) {
        SCOPED_TRACE(testing::Message() << "ease " << static_cast<int>(c.ease) << " t " << c.t);
        EXPECT_NEAR(Easing::Evaluate(c.ease, c.t, 1.f, c.overshoot, c.period), c.expected, 1e-6f);
    }
}

TEST(Easing, ExpoIsExactAtBothEnds) {
    for (Ease ease : {Ease::InExpo, Ease::OutExpo, Ease::InOutExpo}) {
        // Compared without tolerance because the bare formula misses the ends: 2^(10 * (0 - 1)) is
        // about 0.00098, not 0. A tween has to start and stop exactly on its values.
        EXPECT_EQ(Easing::Evaluate(ease, 0.f, 0.3f), 0.f);
        EXPECT_EQ(Easing::Evaluate(ease, 0.3f, 0.3f), 1.f);
    }
}

TEST(Easing, ZeroDurationSitsAtTheEnd) {
    // Dividing time by duration would be 0 / 0 and give NaN, so no duration has to count as
    // finished. The elastic curve is checked as well because its default period is a share of the
    // duration and would be zero too.
    EXPECT_EQ(Easing::Evaluate(Ease::InQuad, 0.f, 0.f), 1.f);
    EXPECT_EQ(Easing::Evaluate(Ease::InElastic, 0.f, 0.f), 1.f);
}

} // namespace
} // namespace Engine

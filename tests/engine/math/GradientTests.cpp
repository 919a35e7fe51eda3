/*
 * Evaluates gradients built from separate colour and alpha key lists and compares the results with
 * hand-computed colours. MakeGradient supplies the same keys in either mode, so the cases differ
 * just in mode and t. The last test covers the limits on key counts.
 */
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Exceptions.h"
#include "engine/math/Gradient.h"
#include "tests/engine/support/ExpectNear.h"

using namespace Engine;

namespace {

using Tests::ExpectNear;

// Red at 0.2, green at 0.6, blue at 1 (given out of order); alpha 0 at 0 rising to 1 at 0.5.
Gradient MakeGradient(GradientMode mode) {
    Gradient gradient;
    // The red key carries an alpha of 0.3 so that a leak of key colour alpha into the result would
    // show.
    const std::vector<GradientColorKey> colors = {
        {Color::green, 0.6f}, {Color(1, 0, 0, 0.3f), 0.2f}, {Color::blue, 1.0f}};
    const std::vector<GradientAlphaKey> alphas = {{0.0f, 0.0f}, {1.0f, 0.5f}};
    gradient.SetKeys(colors, alphas);
    gradient.SetMode(mode);
    return gradient;
}

} // namespace

TEST(Gradient, NewGradientIsOpaqueWhite) {
    ExpectNear(Gradient().Evaluate(0.3f), Color::white);
}

TEST(Gradient, EvaluatesColourAndAlphaSeparately) {
    struct Case {
        GradientMode mode;
        float t;
        Color expected;
    };
    // Blend at 0.3 is a quarter of the way from red at 0.2 to green at 0.6, giving (0.75, 0.25,
    // 0), while alpha is 0.3 / 0.5 = 0.6. Fixed at 0.1 already takes alpha 1 from the key at 0.5.
    const Case cases[] = {
        {GradientMode::Blend, 0.0f, {1, 0, 0, 0}},    // before the first colour key: its colour
        {GradientMode::Blend, 0.2f, {1, 0, 0, 0.4f}}, // key colour's own alpha is ignored
        {GradientMode::Blend, 0.3f, {0.75f, 0.25f, 0, 0.6f}},
        {GradientMode::Blend, 0.6f, {0, 1, 0, 1}},
        {GradientMode::Blend, 0.9f, {0, 0.25f, 0.75f, 1}},
        {GradientMode::Blend, 1.0f, {0, 0, 1, 1}},
        {GradientMode::Blend, -4.0f, {1, 0, 0, 0}}, // t is clamped
        {GradientMode::Blend, 9.0f, {0, 0, 1, 1}},
        {GradientMode::Fixed, 0.1f, {1, 0, 0, 1}}, // the key at or after t, for colour and alpha alike
        {GradientMode::Fixed, 0.2f, {1, 0, 0, 1}},
        {GradientMode::Fixed, 0.21f, {0, 1, 0, 1}},
        {GradientMode::Fixed, 0.6f, {0, 1, 0, 1}},
        {GradientMode::Fixed, 0.61f, {0, 0, 1, 1}},
        {GradientMode::Fixed, 0.0f, {1, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << static_cast<int>(c.mode) << " at " << c.t);
        ExpectNear(MakeGradient(c.mode).Evaluate(c.t), c.expected);
    }
}

TEST(Gradient, RejectsEmptyOrOversizedKeyLists) {
    Gradient gradient = MakeGradient(GradientMode::Blend);
    // One more than the eight keys accepted further down.
    const std::vector<GradientColorKey> nine(9, GradientColorKey(Color::black, 0.5f));
    const std::vector<GradientAlphaKey> one = {{0.5f, 0.5f}};
    EXPECT_THROW(gradient.SetKeys(nine, one), ArgumentException);
    EXPECT_THROW(gradient.SetKeys({}, one), ArgumentException);
    EXPECT_THROW(gradient.SetAlphaKeys({}), ArgumentException);
    // The alpha list passed with the bad colour lists was valid, yet alpha is still 0.6 and not
    // 0.5, so a refused SetKeys applies neither list.
    ExpectNear(gradient.Evaluate(0.3f), {0.75f, 0.25f, 0, 0.6f}); // unchanged

    const std::vector<GradientColorKey> eight(8, GradientColorKey(Color::black, 0.5f));
    gradient.SetKeys(eight, one);
    // Eight keys may share one time. Past the last key its value holds, and the single alpha key
    // applies at t = 0.9 too.
    ExpectNear(gradient.Evaluate(0.9f), {0, 0, 0, 0.5f});
}

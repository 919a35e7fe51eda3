/*
 * Checks colour arithmetic, conversions and text forms for Color, Color32 and ColorUtility. Float
 * colours may go outside 0 to 1, while conversion to Color32 clamps and rounds to bytes; several
 * tests pin down where that clamping happens. Table-driven cases carry a trace of their input, and
 * conversions with an inverse are also run back to the starting colour.
 */
#include <cmath>
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "engine/math/Color.h"
#include "engine/math/Color32.h"
#include "engine/math/ColorUtility.h"
#include "tests/engine/support/ExpectNear.h"

using namespace Engine;

namespace {

using Tests::ExpectNear;

} // namespace

TEST(Color, ArithmeticIsPerChannelIncludingAlpha) {
    const Color x{0.2f, 0.4f, 0.6f, 0.8f};
    const Color y{0.1f, 0.2f, 0.3f, 0.5f};
    // The alpha of 1.3 shows that sums are not clamped.
    ExpectNear(x + y, {0.3f, 0.6f, 0.9f, 1.3f});
    ExpectNear(x - y, {0.1f, 0.2f, 0.3f, 0.3f});
    ExpectNear(x * y, {0.02f, 0.08f, 0.18f, 0.4f});
    ExpectNear(x * 2.0f, {0.4f, 0.8f, 1.2f, 1.6f});
    ExpectNear(2.0f * x, x * 2.0f);
    ExpectNear(x / 2.0f, {0.1f, 0.2f, 0.3f, 0.4f});
    // Lerp clamps t to the 0 to 1 range, so 2 gives the end colour and -1 the start.
    ExpectNear(Color::Lerp(x, y, 2.0f), y);
    ExpectNear(Color::Lerp(x, y, -1.0f), x);
    // Going past the end continues the line: red is 0.2 + 2·(-0.1) = 0 and alpha is 0.8 + 2·(-0.3)
    // = 0.2.
    ExpectNear(Color::LerpUnclamped(x, y, 2.0f), {0.0f, 0.0f, 0.0f, 0.2f});
    // Alpha does not enter the grey value, nor the maximum component below, where an alpha of 5 is
    // passed over.
    EXPECT_NEAR(Color(1, 1, 1, 0).grayscale(), 1.0f, 1e-6f);
    EXPECT_NEAR(Color(0, 1, 0, 1).grayscale(), 0.587f, 1e-6f);
    EXPECT_EQ(Color(0.1f, 0.7f, 0.3f, 5.0f).maxColorComponent(), 0.7f);
}

TEST(Color, EqualityUsesTheSquaredDistanceEpsilon) {
    // The two offsets sit on either side of the threshold: their squares are 2.5e-11, which counts
    // as equal, and 4e-10, which does not.
    EXPECT_EQ(Color(0.5f, 0.5f, 0.5f, 1.0f), Color(0.5f + 5e-6f, 0.5f, 0.5f, 1.0f));
    EXPECT_NE(Color(0.5f, 0.5f, 0.5f, 1.0f), Color(0.5f + 2e-5f, 0.5f, 0.5f, 1.0f));
    EXPECT_NE(Color::black, Color::clear); // alpha counts
    EXPECT_EQ(Color::gray, Color::grey);
}

TEST(Color, HsvToRgb) {
    struct Case {
        float h, s, v;
        bool hdr;
        Color expected;
    };
    // For hue 0.25, saturation 0.5 and value 0.8, the lowest channel is 0.8·(1 - 0.5) = 0.4. Hue·6
    // = 1.5 is halfway from yellow to green, so red is midway at 0.6. With hdr false, the result
    // is clamped to 1.
    const Case cases[] = {
        {0.0f, 1.0f, 1.0f, true, Color::red},
        {1.0f / 6.0f, 1.0f, 1.0f, true, {1, 1, 0, 1}},
        {1.0f / 3.0f, 1.0f, 1.0f, true, Color::green},
        {0.5f, 1.0f, 1.0f, true, Color::cyan},
        {2.0f / 3.0f, 1.0f, 1.0f, true, Color::blue},
        {5.0f / 6.0f, 1.0f, 1.0f, true, Color::magenta},
        {1.0f, 1.0f, 1.0f, true, Color::red}, // hue wraps
        {0.25f, 0.5f, 0.8f, true, {0.6f, 0.8f, 0.4f, 1}},
        {0.0f, 0.0f, 0.3f, true, {0.3f, 0.3f, 0.3f, 1}},
        {0.7f, 1.0f, 0.0f, true, Color::black},
        {0.0f, 0.5f, 2.0f, true, {2.0f, 1.0f, 1.0f, 1}}, // HDR value keeps channels above 1
        {0.0f, 0.5f, 2.0f, false, {1.0f, 1.0f, 1.0f, 1}},
        {0.0f, 0.0f, 3.0f, false, {1.0f, 1.0f, 1.0f, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.h << " " << c.s << " " << c.v << " hdr " << c.hdr);
        ExpectNear(Color::HSVToRGB(c.h, c.s, c.v, c.hdr), c.expected);
    }
}

TEST(Color, RgbToHsvRoundTrips) {
    const Color colors[] = {
        Color::red,
        Color::green,
        {0.6f, 0.8f, 0.4f, 1},
        {0.1f, 0.2f, 0.9f, 1},
        {0.9f, 0.1f, 0.5f, 1},
        {0.4f, 0.4f, 0.4f, 1},
        {2.0f, 1.0f, 0.5f, 1},
        {0.0f, 3.5f, 7.0f, 1},
    };
    for (const Color& color : colors) {
        SCOPED_TRACE(color.ToString());
        // Starts outside the valid range, so an output left unwritten would fail the checks below.
        float h = -1;
        float s = -1;
        float v = -1;
        Color::RGBToHSV(color, h, s, v);
        EXPECT_GE(h, 0.0f);
        EXPECT_LT(h, 1.0f);
        EXPECT_EQ(v, color.maxColorComponent());
        // The conversion back needs hdr set to true, because two of the colours have channels
        // above 1.
        ExpectNear(Color::HSVToRGB(h, s, v, true), color);
    }
    float h = -1;
    float s = -1;
    float v = -1;
    // The largest channel is 0.9 and the spread 0.8, so the sector is (0.1 - 0.5) / 0.8 = -0.5.
    // Divided by 6 and wrapped by adding 1, it gives 11/12. The alpha of 0 plays no part.
    Color::RGBToHSV({0.9f, 0.1f, 0.5f, 0.0f}, h, s, v);
    EXPECT_NEAR(h, 11.0f / 12.0f, 1e-6f); // magenta side of red: a negative sector wraps
    EXPECT_NEAR(s, 0.8f / 0.9f, 1e-6f);
}

TEST(Color, LinearAndGammaUseTheSrgbCurve) {
    struct Case {
        float gamma, linear;
    };
    // 0.04 falls on the straight part of the curve near black, where the value is divided by
    // 12.92; 0.5 and 0.8 fall on the power part.
    const Case cases[] = {
        {0.0f, 0.0f}, {0.04f, 0.04f / 12.92f}, {0.5f, 0.21404114f}, {1.0f, 1.0f}, {0.8f, 0.60382736f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.gamma);
        // Alpha is 0.5 going in and must come out unchanged in both directions.
        const Color linear = Color(c.gamma, c.gamma, c.gamma, 0.5f).linear();
        ExpectNear(linear, {c.linear, c.linear, c.linear, 0.5f}, 1e-6f);
        ExpectNear(linear.gamma(), {c.gamma, c.gamma, c.gamma, 0.5f}, 1e-6f);
    }
}

TEST(Color, ToStringHasThreeDecimals) {
    EXPECT_EQ(Color::red.ToString(), "RGBA(1.000, 0.000, 0.000, 1.000)");
    // 0.0625 is an exact tie at three decimals and goes up to 0.063.
    EXPECT_EQ(Color(0.5f, 0.0625f, -0.25f, 12.3456f).ToString(), "RGBA(0.500, 0.063, -0.250, 12.346)");
    // A small negative that rounds to zero prints without its minus sign.
    EXPECT_EQ(Color(-0.0001f, std::numeric_limits<float>::quiet_NaN(), 0, 0).ToString(),
              "RGBA(0.000, NaN, 0.000, 0.000)");
}

TEST(Color32, ConvertsByRoundingClampedChannels) {
    struct Case {
        float in;
        std::uint8_t out;
    };
    // 0.5 becomes 127.5 and rounds up to 128, while 0.99 becomes 252.45 and rounds down. NaN maps
    // to 0, and infinity clamps to 255.
    const Case cases[] = {{0.0f, 0},
                          {1.0f, 255},
                          {0.5f, 128},
                          {-3.0f, 0},
                          {7.0f, 255},
                          {0.2f, 51},
                          {0.99f, 252},
                          {std::numeric_limits<float>::quiet_NaN(), 0},
                          {std::numeric_limits<float>::infinity(), 255}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        const Color32 bytes = Color(c.in, c.in, c.in, c.in);
        EXPECT_EQ(bytes, Color32(c.out, c.out, c.out, c.out));
    }
    const Color back = Color32(255, 51, 0, 128);
    ExpectNear(back, {1.0f, 0.2f, 0.0f, 128.0f / 255.0f}, 1e-7f);
}

TEST(Color32, LerpClampsAndTruncates) {
    const Color32 from{0, 100, 255, 10};
    const Color32 to{255, 0, 0, 11};
    // Interpolation drops the fraction, unlike the conversion from Color: 127.5 gives 127 and 10.5
    // gives 10.
    EXPECT_EQ(Color32::Lerp(from, to, 0.5f), Color32(127, 50, 127, 10));
    EXPECT_EQ(Color32::Lerp(from, to, 3.0f), to);
    EXPECT_EQ(Color32::Lerp(from, to, -1.0f), from);
    EXPECT_EQ(Color32(1, 2, 3, 4).ToString(), "RGBA(1, 2, 3, 4)");
}

TEST(ColorUtility, ParsesHtmlStrings) {
    struct Case {
        const char* text;
        Color32 expected;
    };
    // Short forms double each digit, so the 8 in "#f008" becomes 0x88 = 136. Without an alpha part
    // the colour is opaque. Names match in either case.
    const Case cases[] = {
        {"#F00", {255, 0, 0, 255}},          {"#f008", {255, 0, 0, 136}},       {"#ff0000", {255, 0, 0, 255}},
        {"#ff000080", {255, 0, 0, 128}},     {"#AbCdEf", {171, 205, 239, 255}}, {"#12345678", {0x12, 0x34, 0x56, 0x78}},
        {"red", {255, 0, 0, 255}},           {"RED", {255, 0, 0, 255}},         {"darkblue", {0, 0, 160, 255}},
        {"lightblue", {173, 216, 230, 255}}, {"grey", {128, 128, 128, 255}},    {"orange", {255, 165, 0, 255}},
        {"brown", {165, 42, 42, 255}},       {"olive", {128, 128, 0, 255}},     {"aqua", {0, 255, 255, 255}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Color color;
        ASSERT_TRUE(ColorUtility::TryParseHtmlString(c.text, color));
        EXPECT_EQ(Color32(color), c.expected);
    }
}

TEST(ColorUtility, RejectsMalformedHtmlStrings) {
    // Digit counts other than 3, 4, 6 and 8 fail, and surrounding spaces are not trimmed. "#-12"
    // and "#+f0" have a valid length but contain a sign, which is not a hex digit. "gray" is
    // refused although "grey" parses.
    for (const char* text : {"#12", "#GG0000", "", "#", "ff0000", "#12345", "#1234567", "#123456789", " red",
                             "#ff0000 ", "reddish", "gray", "#-12", "#+f0"}) {
        SCOPED_TRACE(text);
        // A recognisable starting colour proves that a failed parse leaves the output untouched.
        Color color{0.1f, 0.2f, 0.3f, 0.4f};
        EXPECT_FALSE(ColorUtility::TryParseHtmlString(text, color));
        EXPECT_EQ(color, Color(0.1f, 0.2f, 0.3f, 0.4f));
    }
}

TEST(ColorUtility, PrintsUppercaseHexWithoutHash) {
    EXPECT_EQ(ColorUtility::ToHtmlStringRGB({1.0f, 0.5f, 0.0f, 0.2f}), "FF8000");
    EXPECT_EQ(ColorUtility::ToHtmlStringRGBA({1.0f, 0.5f, 0.0f, 0.2f}), "FF800033");
    // Channels are clamped before printing, so 2 gives FF and -1 gives 00; 0.671·255 ≈ 171.1 gives
    // AB.
    EXPECT_EQ(ColorUtility::ToHtmlStringRGBA({2.0f, -1.0f, 0.671f, 1.0f}), "FF00ABFF");
    Color parsed;
    ASSERT_TRUE(
        ColorUtility::TryParseHtmlString("#" + ColorUtility::ToHtmlStringRGBA({0.2f, 0.4f, 0.6f, 0.8f}), parsed));
    // These channels are whole bytes (51, 102, 153, 204), so the round trip through text loses
    // nothing beyond float error.
    ExpectNear(parsed, {0.2f, 0.4f, 0.6f, 0.8f}, 1e-6f);
}

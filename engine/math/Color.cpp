/*
 * Colour conversions that go beyond channel arithmetic: clamped blending, HSV and sRGB in both
 * directions, and text. The HSV pair shares one model, a hue circle of six sectors: HSVToRGB picks
 * the channel order from the sector, and RGBToHSV finds the sector again from the largest channel.
 * The sRGB pair passes alpha through untouched. ToString sends each channel through AppendFixed3.
 */
#include "engine/math/Color.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>

#include "engine/math/Mathf.h"

namespace Engine {

namespace {

// Fixed three decimals with ties rounded away from zero (the platform's "F3"), without the C locale.
void AppendFixed3(std::string& out, float value) {
    if (std::isnan(value)) {
        out += "NaN";
        return;
    }
    if (std::isinf(value)) {
        out += value > 0 ? "Infinity" : "-Infinity";
        return;
    }
    // float * 1000 is exact in double, so the tie test sees the true decimal value.
    const double scaled = std::floor(std::fabs(static_cast<double>(value)) * 1000.0 + 0.5);
    // Beyond this size a float has no fractional part left, and a much larger value would not fit
    // the 64-bit integer used below.
    if (scaled >= 1e15) {
        char buffer[64];
        const auto result =
            std::to_chars(buffer, buffer + sizeof(buffer), static_cast<double>(value), std::chars_format::fixed, 3);
        out.append(buffer, result.ptr);
        return;
    }
    const auto milli = static_cast<std::uint64_t>(scaled);
    // The sign depends on the rounded result, so -0.0001 prints as 0.000 without a minus.
    if (value < 0.0f && milli != 0) {
        out += '-';
    }
    out += std::to_string(milli / 1000);
    out += '.';
    // Writing the digits one by one keeps leading zeros: 2050 thousandths become "2.050".
    const auto fraction = static_cast<unsigned>(milli % 1000);
    out += static_cast<char>('0' + fraction / 100);
    out += static_cast<char>('0' + fraction / 10 % 10);
    out += static_cast<char>('0' + fraction % 10);
}

} // namespace

Color Color::Lerp(Color from, Color to, float t) {
    return LerpUnclamped(from, to, Mathf::Clamp01(t));
}

Color Color::HSVToRGB(float h, float s, float v, bool hdr) {
    if (s == 0.0f) {
        return hdr ? Color(v, v, v) : Color(Mathf::Clamp01(v), Mathf::Clamp01(v), Mathf::Clamp01(v));
    }
    if (v == 0.0f) {
        return black;
    }
    // Subtracting the floor wraps the hue, also for negatives: 1.25 and -0.75 both give sector
    // 1.5.
    float sector = (h - std::floor(h)) * 6.0f;
    if (!std::isfinite(sector)) {
        sector = 0.0f; // a NaN or infinite hue reads as red rather than an undefined sector
    }
    // A tiny negative hue can round up to exactly 6 above; the modulo takes it back to sector 0.
    const auto index = static_cast<int>(std::floor(sector)) % 6;
    const float f = sector - std::floor(sector);
    // p is the lowest channel, q falls and t rises across a sector. Hue 0.25 with s = v = 1 has
    // index 1 and f = 0.5, so q = 0.5 and the colour is (0.5, 1, 0).
    const float p = v * (1.0f - s);
    const float q = v * (1.0f - s * f);
    const float t = v * (1.0f - s * (1.0f - f));
    Color c;
    switch (index) {
    case 0:
        c = {v, t, p};
        break;
    case 1:
        c = {q, v, p};
        break;
    case 2:
        c = {p, v, t};
        break;
    case 3:
        c = {p, q, v};
        break;
    case 4:
        c = {t, p, v};
        break;
    default:
        c = {v, p, q};
        break;
    }
    if (!hdr) {
        c = {Mathf::Clamp01(c.r), Mathf::Clamp01(c.g), Mathf::Clamp01(c.b)};
    }
    return c;
}

void Color::RGBToHSV(Color rgb, float& h, float& s, float& v) {
    const float max = rgb.maxColorComponent();
    const float min = std::min({rgb.r, rgb.g, rgb.b});
    const float delta = max - min;
    v = max;
    s = max > 0.0f ? delta / max : 0.0f;
    // Equal channels have no hue, and delta would be a zero divisor below.
    if (delta <= 0.0f) {
        h = 0.0f;
        return;
    }
    float sector;
    // The offsets 0, 2 and 4 are the sectors where red, green and blue peak. On a tie the earlier
    // branch wins: yellow (1, 1, 0) gives sector 1, hue 1/6.
    if (max == rgb.r) {
        sector = (rgb.g - rgb.b) / delta;
    } else if (max == rgb.g) {
        sector = 2.0f + (rgb.b - rgb.r) / delta;
    } else {
        sector = 4.0f + (rgb.r - rgb.g) / delta;
    }
    h = sector / 6.0f;
    // Reds leaning to blue come out negative: (1, 0, 0.5) gives -1/12, which wraps to 11/12.
    if (h < 0.0f) {
        h += 1.0f;
    }
}

Color Color::linear() const {
    return {Mathf::GammaToLinearSpace(r), Mathf::GammaToLinearSpace(g), Mathf::GammaToLinearSpace(b), a};
}

Color Color::gamma() const {
    return {Mathf::LinearToGammaSpace(r), Mathf::LinearToGammaSpace(g), Mathf::LinearToGammaSpace(b), a};
}

std::string Color::ToString() const {
    std::string out = "RGBA(";
    AppendFixed3(out, r);
    out += ", ";
    AppendFixed3(out, g);
    out += ", ";
    AppendFixed3(out, b);
    out += ", ";
    AppendFixed3(out, a);
    out += ')';
    return out;
}

} // namespace Engine

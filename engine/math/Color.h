#pragma once

#include <string>

namespace Engine {

// Linear RGBA colour with float channels, usually in [0, 1] (HDR colours go above 1).
// Arithmetic is per channel and includes alpha.
struct Color {
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 0.0f;

    constexpr Color() = default;
    constexpr Color(float r, float g, float b, float a = 1.0f) : r(r), g(g), b(b), a(a) {}

    static const Color red;
    static const Color green;
    static const Color blue;
    static const Color white;
    static const Color black;
    static const Color yellow; // (1, 0.92, 0.016, 1): the platform's warmer yellow, not (1, 1, 0)
    static const Color cyan;
    static const Color magenta;
    static const Color gray;
    static const Color grey;
    static const Color clear; // (0, 0, 0, 0)

    // t is clamped to [0, 1].
    [[nodiscard]] static Color Lerp(Color from, Color to, float t);
    [[nodiscard]] static constexpr Color LerpUnclamped(Color from, Color to, float t) {
        return {from.r + (to.r - from.r) * t, from.g + (to.g - from.g) * t, from.b + (to.b - from.b) * t,
                from.a + (to.a - from.a) * t};
    }

    // Hue, saturation and value in [0, 1] (hue wraps) to an opaque colour. With hdr false the channels
    // are clamped to [0, 1]; with hdr true a value above 1 gives channels above 1.
    [[nodiscard]] static Color HSVToRGB(float h, float s, float v, bool hdr = true);
    // Hue in [0, 1), saturation in [0, 1], value = the largest channel (may exceed 1 for HDR colours).
    // A grey gives hue 0 and saturation 0. Alpha is ignored.
    static void RGBToHSV(Color rgb, float& h, float& s, float& v);

    [[nodiscard]] constexpr float grayscale() const { return 0.299f * r + 0.587f * g + 0.114f * b; }
    // Largest of r, g, b (alpha not included).
    [[nodiscard]] constexpr float maxColorComponent() const {
        const float m = r > g ? r : g;
        return m > b ? m : b;
    }
    // The colour converted from sRGB to linear, and back, with the exact sRGB curve; alpha unchanged.
    [[nodiscard]] Color linear() const;
    [[nodiscard]] Color gamma() const;

    // "RGBA(1.000, 0.000, 0.000, 1.000)", three decimals, locale-free.
    [[nodiscard]] std::string ToString() const;

    constexpr Color& operator+=(Color o) { return *this = {r + o.r, g + o.g, b + o.b, a + o.a}; }
    constexpr Color& operator-=(Color o) { return *this = {r - o.r, g - o.g, b - o.b, a - o.a}; }
    constexpr Color& operator*=(Color o) { return *this = {r * o.r, g * o.g, b * o.b, a * o.a}; }
    constexpr Color& operator*=(float s) { return *this = {r * s, g * s, b * s, a * s}; }
    constexpr Color& operator/=(float s) { return *this = {r / s, g / s, b / s, a / s}; }

    // Equal when the squared distance of the four channels is below 1e-10, as the platform's Vector4.
    friend constexpr bool operator==(Color x, Color y) {
        const float dr = x.r - y.r;
        const float dg = x.g - y.g;
        const float db = x.b - y.b;
        const float da = x.a - y.a;
        return dr * dr + dg * dg + db * db + da * da < 9.99999944e-11f;
    }
};

constexpr Color operator+(Color x, Color y) {
    return x += y;
}
constexpr Color operator-(Color x, Color y) {
    return x -= y;
}
constexpr Color operator*(Color x, Color y) {
    return x *= y;
}
constexpr Color operator*(Color x, float s) {
    return x *= s;
}
constexpr Color operator*(float s, Color x) {
    return x *= s;
}
constexpr Color operator/(Color x, float s) {
    return x /= s;
}

inline constexpr Color Color::red{1.0f, 0.0f, 0.0f, 1.0f};
inline constexpr Color Color::green{0.0f, 1.0f, 0.0f, 1.0f};
inline constexpr Color Color::blue{0.0f, 0.0f, 1.0f, 1.0f};
inline constexpr Color Color::white{1.0f, 1.0f, 1.0f, 1.0f};
inline constexpr Color Color::black{0.0f, 0.0f, 0.0f, 1.0f};
inline constexpr Color Color::yellow{1.0f, 0.921568632f, 0.0156862754f, 1.0f};
inline constexpr Color Color::cyan{0.0f, 1.0f, 1.0f, 1.0f};
inline constexpr Color Color::magenta{1.0f, 0.0f, 1.0f, 1.0f};
inline constexpr Color Color::gray{0.5f, 0.5f, 0.5f, 1.0f};
inline constexpr Color Color::grey{0.5f, 0.5f, 0.5f, 1.0f};
inline constexpr Color Color::clear{0.0f, 0.0f, 0.0f, 0.0f};

} // namespace Engine

/*
 * Produces a repeatable number stream and shapes it into ranges, points, rotations and colours.
 * InitState expands a seed into four words, NextUInt advances them, and the other draws reach it
 * directly or through value(). Because each draw moves the shared state, the number and order of
 * draws must stay fixed, or everything generated later from the same seed changes.
 */
#include "engine/math/RandomGenerator.h"

#include <algorithm>
#include <cmath>

#include "engine/math/Mathf.h"

namespace Engine {

namespace {

// Keeps 23 bits, which a float represents exactly; the largest, 8388607, scales to 1.
constexpr std::uint32_t ValueMask = 0x7FFFFF;
constexpr float ValueScale = 1.0f / static_cast<float>(ValueMask);

} // namespace

void RandomGenerator::InitState(int seed) {
    std::uint32_t s[4];
    s[0] = static_cast<std::uint32_t>(seed);
    for (std::uint32_t i = 1; i < 4; ++i) {
        // Unsigned arithmetic wraps identically everywhere. Adding i keeps the state from being
        // all zero: seed 0 gives s[1] = 1.
        s[i] = 1812433253u * (s[i - 1] ^ (s[i - 1] >> 30)) + i;
    }
    current = {s[0], s[1], s[2], s[3]};
}

std::uint32_t RandomGenerator::NextUInt() {
    // Must be computed before the shift overwrites s0, the oldest word. State {1, 0, 0, 0} gives t
    // = 2049 and output 2057.
    const std::uint32_t t = current.s0 ^ (current.s0 << 11);
    current.s0 = current.s1;
    current.s1 = current.s2;
    current.s2 = current.s3;
    current.s3 = current.s3 ^ (current.s3 >> 19) ^ t ^ (t >> 8);
    return current.s3;
}

float RandomGenerator::value() {
    return static_cast<float>(NextUInt() & ValueMask) * ValueScale;
}

float RandomGenerator::Range(float min, float max) {
    const float t = value();
    // Weighted form so that t = 0 and t = 1 give min and max exactly; the clamp keeps rounding inside.
    const float result = min * (1.0f - t) + max * t;
    // std::clamp requires ordered bounds, while max may be less than min here.
    return std::clamp(result, std::min(min, max), std::max(min, max));
}

int RandomGenerator::Range(int min, int max) {
    // Drawn before the equality test so that an empty range still advances the stream.
    const std::uint32_t draw = NextUInt();
    if (min == max) {
        return min;
    }
    // 64-bit bounds keep the subtraction from overflowing for the full int range. Range(5, 2) has
    // low 2 and span 3, so it yields 2, 3 or 4.
    const std::int64_t low = std::min(min, max);
    const std::int64_t high = std::max(min, max);
    const auto span = static_cast<std::uint32_t>(high - low);
    return static_cast<int>(low + static_cast<std::int64_t>(draw % span));
}

Vector2 RandomGenerator::insideUnitCircle() {
    const float angle = value() * 2.0f * Mathf::PI;
    // A draw of 0.25 gives radius 0.5, the circle enclosing a quarter of the area.
    const float radius = std::sqrt(value());
    return {radius * std::cos(angle), radius * std::sin(angle)};
}

Vector3 RandomGenerator::insideUnitSphere() {
    const Vector3 direction = onUnitSphere();
    // A draw of 0.125 gives radius 0.5, which encloses an eighth of the volume.
    return direction * std::cbrt(value());
}

Vector3 RandomGenerator::onUnitSphere() {
    const float z = value() * 2.0f - 1.0f;
    const float angle = value() * 2.0f * Mathf::PI;
    // Radius of the circle at height z: 0.8 for z = 0.6. Equal heights cover equal sphere area, so
    // a uniform z is enough.
    const float ring = std::sqrt(std::max(0.0f, 1.0f - z * z));
    return {ring * std::cos(angle), ring * std::sin(angle), z};
}

Quaternion RandomGenerator::rotation() {
    const float x = value() * 2.0f - 1.0f;
    const float y = value() * 2.0f - 1.0f;
    const float z = value() * 2.0f - 1.0f;
    const float w = value() * 2.0f - 1.0f;
    const float length = std::sqrt(x * x + y * y + z * z + w * w);
    if (length < 1e-5f) {
        return Quaternion::identity;
    }
    return {x / length, y / length, z / length, w / length};
}

Quaternion RandomGenerator::rotationUniform() {
    const float u1 = value();
    const float u2 = value() * 2.0f * Mathf::PI;
    const float u3 = value() * 2.0f * Mathf::PI;
    // The squares of a and b sum to 1, so the result needs no normalising.
    const float a = std::sqrt(1.0f - u1);
    const float b = std::sqrt(u1);
    return {a * std::sin(u2), a * std::cos(u2), b * std::sin(u3), b * std::cos(u3)};
}

Color RandomGenerator::ColorHSV() {
    return ColorHSV(0.0f, 1.0f, 0.0f, 1.0f, 0.0f, 1.0f, 1.0f, 1.0f);
}

Color RandomGenerator::ColorHSV(float hueMin, float hueMax) {
    return ColorHSV(hueMin, hueMax, 0.0f, 1.0f, 0.0f, 1.0f, 1.0f, 1.0f);
}

Color RandomGenerator::ColorHSV(float hueMin, float hueMax, float saturationMin, float saturationMax) {
    return ColorHSV(hueMin, hueMax, saturationMin, saturationMax, 0.0f, 1.0f, 1.0f, 1.0f);
}

Color RandomGenerator::ColorHSV(float hueMin, float hueMax, float saturationMin, float saturationMax, float valueMin,
                                float valueMax) {
    return ColorHSV(hueMin, hueMax, saturationMin, saturationMax, valueMin, valueMax, 1.0f, 1.0f);
}

Color RandomGenerator::ColorHSV(float hueMin, float hueMax, float saturationMin, float saturationMax, float valueMin,
                                float valueMax, float alphaMin, float alphaMax) {
    // Separate statements fix the draw order, which function arguments would leave unspecified.
    // Fixed ranges, such as alpha 1 to 1, still consume their draw.
    const float h = Mathf::LerpUnclamped(hueMin, hueMax, value());
    const float s = Mathf::LerpUnclamped(saturationMin, saturationMax, value());
    const float v = Mathf::LerpUnclamped(valueMin, valueMax, value());
    Color color = Color::HSVToRGB(h, s, v, true);
    color.a = Mathf::LerpUnclamped(alphaMin, alphaMax, value());
    return color;
}

} // namespace Engine

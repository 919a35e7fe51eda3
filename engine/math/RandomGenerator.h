#pragma once

#include <concepts>
#include <cstdint>
#include <type_traits>

#include "engine/math/Color.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace Engine {

// A seeded xorshift128 stream. Given the same seed (or state) it yields the same numbers on every run,
// build and compiler; how many raw draws each function takes is part of its contract, because seeded
// content (placement, scatter) depends on the exact sequence. Every function below states its draws.
// Never route a draw through <random> distributions: their algorithms differ between libraries.
class RandomGenerator {
public:
    struct State {
        std::uint32_t s0 = 0;
        std::uint32_t s1 = 0;
        std::uint32_t s2 = 0;
        std::uint32_t s3 = 0;
        bool operator==(const State&) const = default;
    };

    // Seeded with 0.
    RandomGenerator() { InitState(0); }
    explicit RandomGenerator(int seed) { InitState(seed); }

    // s0 = seed, then s[i] = 1812433253 * (s[i-1] ^ (s[i-1] >> 30)) + i. No draws.
    void InitState(int seed);
    [[nodiscard]] State state() const { return current; }
    // An all-zero state makes every later draw 0; InitState never produces one.
    void SetState(State state) { current = state; }

    // One raw draw: the next 32-bit output of xorshift128.
    std::uint32_t NextUInt();

    // One draw: uniform in [0, 1], both ends included (23 random bits over 2^23 - 1 steps).
    float value();

    // One draw: uniform in [min, max], both ends included (also when max < min).
    float Range(float min, float max);
    // One draw, always (also when min == max). Uniform in [min, max) and min when they are equal. When
    // max < min the bounds are swapped: the result is in [max, min), so it may equal max but never min.
    int Range(int min, int max);
    // Mixed int and float (or double) arguments take the float overload.
    template <typename A, typename B>
    requires((std::floating_point<A> ||
              std::floating_point<B>)&&std::is_arithmetic_v<A>&& std::is_arithmetic_v<B>) float Range(A min, B max) {
        return Range(static_cast<float>(min), static_cast<float>(max));
    }

    // Two draws: angle, then radius (square root of a draw, so points are uniform over the disc).
    // Length at most 1.
    Vector2 insideUnitCircle();
    // Three draws: the direction as onUnitSphere, then the radius (cube root of a draw). Length at most 1.
    Vector3 insideUnitSphere();
    // Two draws: z uniform in [-1, 1], then the angle around z. Uniform over the sphere, length 1.
    Vector3 onUnitSphere();
    // Four draws, one per component in [-1, 1] (x, y, z, w), normalised: quick and not uniform over
    // rotations. A draw of (nearly) zero length gives the identity.
    Quaternion rotation();
    // Three draws (Shoemake's method): uniform over all rotations.
    Quaternion rotationUniform();

    // Four draws, in this order: hue, saturation, value, alpha; each lerps its range, then the HSV
    // triple goes through Color::HSVToRGB with HDR allowed.
    Color ColorHSV();
    Color ColorHSV(float hueMin, float hueMax);
    Color ColorHSV(float hueMin, float hueMax, float saturationMin, float saturationMax);
    Color ColorHSV(float hueMin, float hueMax, float saturationMin, float saturationMax, float valueMin,
                   float valueMax);
    Color ColorHSV(float hueMin, float hueMax, float saturationMin, float saturationMax, float valueMin, float valueMax,
                   float alphaMin, float alphaMax);

private:
    State current;
};

} // namespace Engine

#include "engine/math/Mathf.h"

#include <array>
#include <cstdint>

#include "engine/core/Exceptions.h"

namespace Engine {
namespace {

// A fixed shuffle of 0..255 (Fisher-Yates driven by a xorshift32 with a constant seed), stored twice so
// that perm[perm[x] + y] never needs a wrap.
constexpr std::array<std::uint8_t, 512> MakePermutation() {
    std::array<std::uint8_t, 256> p{};
    for (unsigned i = 0; i < 256; ++i) {
        p[i] = static_cast<std::uint8_t>(i);
    }
    std::uint32_t state = 0x9E3779B9u;
    for (unsigned i = 255; i > 0; --i) {
        state ^= state << 13u;
        state ^= state >> 17u;
        state ^= state << 5u;
        const unsigned j = state % (i + 1);
        const std::uint8_t tmp = p[i];
        p[i] = p[j];
        p[j] = tmp;
    }
    std::array<std::uint8_t, 512> doubled{};
    for (unsigned i = 0; i < 512; ++i) {
        doubled[i] = p[i & 255u];
    }
    return doubled;
}

constexpr std::array<std::uint8_t, 512> Permutation = MakePermutation();

// Eight unit gradients: the axes and the diagonals.
constexpr float Diagonal = 0.70710678f;
constexpr std::array<float, 16> Gradients = {1.0f,     0.0f,      -1.0f,     0.0f,     0.0f,      1.0f,
                                             0.0f,     -1.0f,     Diagonal,  Diagonal, -Diagonal, Diagonal,
                                             Diagonal, -Diagonal, -Diagonal, -Diagonal};

float Fade(float t) {
    return t * t * t * (t * (t * 6.0f - 15.0f) + 10.0f);
}

// Splits a coordinate into its lattice cell (mod 256) and the offset inside the cell. fmod keeps huge
// values in range before the integer conversion.
void SplitCoordinate(float v, unsigned& cell, float& offset) {
    if (!std::isfinite(v)) {
        v = 0.0f;
    }
    const float floor = std::floor(v);
    cell = static_cast<unsigned>(static_cast<int>(std::fmod(floor, 256.0f))) & 255u;
    offset = v - floor;
}

float GradientDot(unsigned hash, float dx, float dy) {
    const unsigned g = (hash & 7u) * 2u;
    return Gradients[g] * dx + Gradients[g + 1] * dy;
}

} // namespace

void Mathf::ThrowAbsOverflow() {
    throw OverflowException("Mathf::Abs: -2147483648 has no positive int counterpart");
}

int Mathf::ToIntSaturated(float integral) {
    if (std::isnan(integral)) {
        return 0;
    }
    if (integral >= 2147483648.0f) {
        return std::numeric_limits<int>::max();
    }
    if (integral <= -2147483648.0f) {
        return std::numeric_limits<int>::min();
    }
    return static_cast<int>(integral);
}

float Mathf::SmoothDamp(float current, float target, float& currentVelocity, float smoothTime, float maxSpeed,
                        float deltaTime) {
    smoothTime = Max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float x = omega * deltaTime;
    const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    const float originalTarget = target;
    const float maxChange = maxSpeed * smoothTime;
    const float change = Clamp(current - target, -maxChange, maxChange);
    target = current - change;

    const float temp = (currentVelocity + omega * change) * deltaTime;
    currentVelocity = (currentVelocity - omega * temp) * decay;
    float output = target + (change + temp) * decay;

    // Stop on the target instead of passing it. The spring is at rest there, so the velocity is zero
    // (computed directly: dividing the zero distance by a zero frame time would poison it with NaN).
    if ((originalTarget - current > 0.0f) == (output > originalTarget)) {
        output = originalTarget;
        currentVelocity = 0.0f;
    }
    return output;
}

float Mathf::SmoothDampAngle(float current, float target, float& currentVelocity, float smoothTime, float maxSpeed,
                             float deltaTime) {
    target = current + DeltaAngle(current, target);
    return SmoothDamp(current, target, currentVelocity, smoothTime, maxSpeed, deltaTime);
}

float Mathf::DeltaAngle(float current, float target) {
    float delta = Repeat(target - current, 360.0f);
    if (delta > 180.0f) {
        delta -= 360.0f;
    }
    return delta;
}

float Mathf::LerpAngle(float a, float b, float t) {
    return a + DeltaAngle(a, b) * Clamp01(t);
}

float Mathf::MoveTowardsAngle(float current, float target, float maxDelta) {
    const float delta = DeltaAngle(current, target);
    if (-maxDelta < delta && delta < maxDelta) {
        return target;
    }
    return MoveTowards(current, current + delta, maxDelta);
}

float Mathf::PerlinNoise(float x, float y) {
    unsigned xi = 0;
    unsigned yi = 0;
    float xf = 0.0f;
    float yf = 0.0f;
    SplitCoordinate(x, xi, xf);
    SplitCoordinate(y, yi, yf);

    const unsigned a = Permutation[xi];
    const unsigned b = Permutation[xi + 1];
    const float n00 = GradientDot(Permutation[a + yi], xf, yf);
    const float n10 = GradientDot(Permutation[b + yi], xf - 1.0f, yf);
    const float n01 = GradientDot(Permutation[a + yi + 1], xf, yf - 1.0f);
    const float n11 = GradientDot(Permutation[b + yi + 1], xf - 1.0f, yf - 1.0f);

    const float u = Fade(xf);
    const float v = Fade(yf);
    const float n = LerpUnclamped(LerpUnclamped(n00, n10, u), LerpUnclamped(n01, n11, u), v);
    // With unit gradients |n| <= sqrt(1/2), so this maps onto [0, 1]; the clamp only absorbs rounding.
    return Clamp01(0.5f + n * Diagonal);
}

float Mathf::LinearToGammaSpace(float value) {
    if (value <= 0.0031308f) {
        return value * 12.92f;
    }
    return 1.055f * std::pow(value, 1.0f / 2.4f) - 0.055f;
}

float Mathf::GammaToLinearSpace(float value) {
    if (value <= 0.04045f) {
        return value / 12.92f;
    }
    return std::pow((value + 0.055f) / 1.055f, 2.4f);
}

} // namespace Engine

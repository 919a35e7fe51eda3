#pragma once

#include <cmath>
#include <initializer_list>
#include <limits>

namespace Engine {

// Scalar helpers on 32-bit floats. Everything works on IEEE floats; nothing here
// assumes -ffast-math (rounding ties and NaN handling depend on it).
class Mathf {
public:
    static constexpr float PI = 3.14159274f;
    static constexpr float Infinity = std::numeric_limits<float>::infinity();
    static constexpr float NegativeInfinity = -std::numeric_limits<float>::infinity();
    // The smallest normal float (denormals may be flushed to zero, so nothing smaller is relied on).
    static constexpr float Epsilon = 1.17549435e-38f;
    static constexpr float Deg2Rad = PI * 2.0f / 360.0f;
    static constexpr float Rad2Deg = 57.29578f;

    // Rounds to the nearest integer, ties to even (0.5 -> 0, 1.5 -> 2, 2.5 -> 2, -0.5 -> -0).
    [[nodiscard]] static float Round(float f) { return std::nearbyint(f); }
    [[nodiscard]] static float Floor(float f) { return std::floor(f); }
    [[nodiscard]] static float Ceil(float f) { return std::ceil(f); }
    // The *ToInt family saturates at the int range and maps NaN to 0 instead of the undefined cast.
    [[nodiscard]] static int RoundToInt(float f) { return ToIntSaturated(Round(f)); }
    [[nodiscard]] static int FloorToInt(float f) { return ToIntSaturated(Floor(f)); }
    [[nodiscard]] static int CeilToInt(float f) { return ToIntSaturated(Ceil(f)); }

    // True when a and b differ by less than a millionth of the larger magnitude (or a few Epsilons
    // near zero).
    [[nodiscard]] static constexpr bool Approximately(float a, float b) {
        return Abs(b - a) < Max(1e-6f * Max(Abs(a), Abs(b)), Epsilon * 8.0f);
    }

    [[nodiscard]] static constexpr float Abs(float f) { return f < 0.0f ? -f : (f == 0.0f ? 0.0f : f); }
    // Throws OverflowException for the one int without a positive counterpart.
    [[nodiscard]] static constexpr int Abs(int value) {
        if (value == std::numeric_limits<int>::min()) {
            ThrowAbsOverflow();
        }
        return value < 0 ? -value : value;
    }
    [[nodiscard]] static constexpr float Min(float a, float b) { return a < b ? a : b; }
    [[nodiscard]] static constexpr float Max(float a, float b) { return a > b ? a : b; }
    [[nodiscard]] static constexpr int Min(int a, int b) { return a < b ? a : b; }
    [[nodiscard]] static constexpr int Max(int a, int b) { return a > b ? a : b; }
    // Returns 0 for an empty list.
    [[nodiscard]] static constexpr float Min(std::initializer_list<float> values);
    [[nodiscard]] static constexpr float Max(std::initializer_list<float> values);

    // 1 for zero and positive values, -1 otherwise.
    [[nodiscard]] static constexpr float Sign(float f) { return f >= 0.0f ? 1.0f : -1.0f; }
    [[nodiscard]] static constexpr float Clamp(float value, float min, float max) {
        return value < min ? min : (value > max ? max : value);
    }
    [[nodiscard]] static constexpr int Clamp(int value, int min, int max) {
        return value < min ? min : (value > max ? max : value);
    }
    [[nodiscard]] static constexpr float Clamp01(float value) { return Clamp(value, 0.0f, 1.0f); }

    [[nodiscard]] static constexpr float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
    [[nodiscard]] static constexpr float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
    // Where value lies between a and b, clamped to [0, 1]; 0 when a == b.
    [[nodiscard]] static constexpr float InverseLerp(float a, float b, float value) {
        return a != b ? Clamp01((value - a) / (b - a)) : 0.0f;
    }
    [[nodiscard]] static constexpr float MoveTowards(float current, float target, float maxDelta) {
        if (Abs(target - current) <= maxDelta) {
            return target;
        }
        return current + Sign(target - current) * maxDelta;
    }
    // Hermite ease between from and to, t clamped to [0, 1].
    [[nodiscard]] static constexpr float SmoothStep(float from, float to, float t) {
        t = Clamp01(t);
        t = -2.0f * t * t * t + 3.0f * t * t;
        return to * t + from * (1.0f - t);
    }

    // Critically damped spring towards target: smoothTime is roughly the time to reach it, velocity is
    // carried between calls, maxSpeed caps the speed. Never overshoots the target.
    static float SmoothDamp(float current, float target, float& currentVelocity, float smoothTime, float maxSpeed,
                            float deltaTime);
    static float SmoothDampAngle(float current, float target, float& currentVelocity, float smoothTime, float maxSpeed,
                                 float deltaTime);

    // Wraps t into [0, length].
    [[nodiscard]] static float Repeat(float t, float length) {
        return Clamp(t - std::floor(t / length) * length, 0.0f, length);
    }
    // Bounces t between 0 and length.
    [[nodiscard]] static float PingPong(float t, float length) {
        t = Repeat(t, length * 2.0f);
        return length - Abs(t - length);
    }
    // Shortest signed difference from current to target in degrees, in (-180, 180].
    [[nodiscard]] static float DeltaAngle(float current, float target);
    [[nodiscard]] static float LerpAngle(float a, float b, float t);
    [[nodiscard]] static float MoveTowardsAngle(float current, float target, float maxDelta);

    // 2-D gradient noise in [0, 1], 0.5 on every integer lattice point, smooth in between. The same input
    // gives the same value on every run. Non-finite coordinates count as 0.
    [[nodiscard]] static float PerlinNoise(float x, float y);

    // The exact sRGB transfer curves.
    [[nodiscard]] static float LinearToGammaSpace(float value);
    [[nodiscard]] static float GammaToLinearSpace(float value);

    [[nodiscard]] static float Sqrt(float f) { return std::sqrt(f); }
    [[nodiscard]] static float Pow(float f, float p) { return std::pow(f, p); }
    [[nodiscard]] static float Exp(float power) { return std::exp(power); }
    [[nodiscard]] static float Log(float f) { return std::log(f); }
    [[nodiscard]] static float Log(float f, float base) { return std::log(f) / std::log(base); }
    [[nodiscard]] static float Log10(float f) { return std::log10(f); }
    [[nodiscard]] static float Sin(float f) { return std::sin(f); }
    [[nodiscard]] static float Cos(float f) { return std::cos(f); }
    [[nodiscard]] static float Tan(float f) { return std::tan(f); }
    [[nodiscard]] static float Asin(float f) { return std::asin(f); }
    [[nodiscard]] static float Acos(float f) { return std::acos(f); }
    [[nodiscard]] static float Atan(float f) { return std::atan(f); }
    [[nodiscard]] static float Atan2(float y, float x) { return std::atan2(y, x); }

    [[nodiscard]] static constexpr bool IsPowerOfTwo(int value) { return value > 0 && (value & (value - 1)) == 0; }
    // The smallest power of two >= value; 0 for value <= 0 and for values above 2^30 (no int power of two
    // lies above them).
    [[nodiscard]] static constexpr int NextPowerOfTwo(int value);
    // The nearest power of two; ties go to the larger one (3 -> 4).
    [[nodiscard]] static constexpr int ClosestPowerOfTwo(int value);

private:
    [[nodiscard]] static int ToIntSaturated(float integral);
    [[noreturn]] static void ThrowAbsOverflow();
};

constexpr float Mathf::Min(std::initializer_list<float> values) {
    if (values.size() == 0) {
        return 0.0f;
    }
    float result = *values.begin();
    for (float v : values) {
        result = v < result ? v : result;
    }
    return result;
}

constexpr float Mathf::Max(std::initializer_list<float> values) {
    if (values.size() == 0) {
        return 0.0f;
    }
    float result = *values.begin();
    for (float v : values) {
        result = v > result ? v : result;
    }
    return result;
}

constexpr int Mathf::NextPowerOfTwo(int value) {
    if (value <= 0 || value > (1 << 30)) {
        return 0;
    }
    unsigned v = static_cast<unsigned>(value) - 1u;
    v |= v >> 1u;
    v |= v >> 2u;
    v |= v >> 4u;
    v |= v >> 8u;
    v |= v >> 16u;
    return static_cast<int>(v + 1u);
}

constexpr int Mathf::ClosestPowerOfTwo(int value) {
    if (value <= 0) {
        return 0;
    }
    if (value > (1 << 30)) {
        return 1 << 30;
    }
    const int next = NextPowerOfTwo(value);
    const int previous = next >> 1;
    return value - previous < next - value ? previous : next;
}

} // namespace Engine

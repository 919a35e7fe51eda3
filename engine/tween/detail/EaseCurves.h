/*
 * Turns a time fraction t from 0 to 1 into a progress fraction, where 0 is the start value and 1
 * the end value. EaseFraction picks the curve family, and the family function then chooses its in,
 * out or in-out form, with in-out as the fallback in most of them. The functions keep no state.
 * Two shared parameters change meaning by family: the first is an amplitude, an overshoot or a
 * number of flashes, the second a period or a power. Elastic and Back may leave the range 0 to 1
 * on the way.
 */
#pragma once

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/tween/Ease.h"

// The ease curves, inline so that the tween frame evaluates them in its own loop; Easing is their public
// face.
namespace Engine::detail::ease {

inline constexpr float Pi = std::numbers::pi_v<float>;
inline constexpr float TwoPi = 2.f * Pi;
inline constexpr float HalfPi = 0.5f * Pi;

// Multiplies exponent - 1 times, so an exponent below 1 returns the base unchanged; the callers
// pass 2 to 5.
inline float IntegerPower(float base, int exponent) {
    float result = base;
    for (int i = 1; i < exponent; ++i) {
        result *= base;
    }
    return result;
}

// One body for four families, so the caller names its own in and out values and any other ease is
// treated as in-out. Out is the in curve turned around. In-out squeezes one into each half: with
// exponent 3, t = 0.25 gives 0.0625 and t = 0.75 gives 0.9375.
inline float Power(Ease ease, float t, int exponent, Ease in, Ease out) {
    if (ease == in) {
        return IntegerPower(t, exponent);
    }
    if (ease == out) {
        return 1.f - IntegerPower(1.f - t, exponent);
    }
    if (t < 0.5f) {
        return 0.5f * IntegerPower(2.f * t, exponent);
    }
    return 1.f - 0.5f * IntegerPower(2.f - 2.f * t, exponent);
}

inline float Sine(Ease ease, float t) {
    switch (ease) {
    case Ease::InSine:
        return 1.f - std::cos(t * HalfPi);
    case Ease::OutSine:
        return std::sin(t * HalfPi);
    default:
        return -0.5f * (std::cos(Pi * t) - 1.f);
    }
}

inline float Expo(Ease ease, float t) {
    // The power never reaches 0: InExpo at t = 0 would give 2^-10, about 0.001. The two guards
    // make the ends exact, so the value starts and lands without a small jump.
    if (t <= 0.f) {
        return 0.f;
    }
    if (t >= 1.f) {
        return 1.f;
    }
    switch (ease) {
    case Ease::InExpo:
        return std::pow(2.f, 10.f * (t - 1.f));
    case Ease::OutExpo:
        return 1.f - std::pow(2.f, -10.f * t);
    default:
        return t < 0.5f ? 0.5f * std::pow(2.f, 20.f * t - 10.f) : 1.f - 0.5f * std::pow(2.f, 10.f - 20.f * t);
    }
}

// Needs t within 0 to 1; outside it the root can get a negative argument and return NaN.
inline float Circ(Ease ease, float t) {
    switch (ease) {
    case Ease::InCirc:
        return 1.f - std::sqrt(1.f - t * t);
    case Ease::OutCirc:
        return std::sqrt(1.f - (t - 1.f) * (t - 1.f));
    default:
        if (t < 0.5f) {
            return -0.5f * (std::sqrt(1.f - 4.f * t * t) - 1.f);
        }
        return 0.5f * (std::sqrt(1.f - (2.f * t - 2.f) * (2.f * t - 2.f)) + 1.f);
    }
}

// Amplitude a (below 1 acts as 1) and period p in seconds; the phase shift s puts the wave through 1.
inline float Elastic(Ease ease, float t, float duration, float amplitude, float period) {
    const bool inOut = ease == Ease::InOutElastic;
    if (t <= 0.f) {
        return 0.f;
    }
    if (t >= 1.f) {
        return 1.f;
    }
    // A period of 0 means one derived from the duration: a 2 s tween gets 0.6 s, or 0.9 s for
    // in-out.
    const float p = period != 0.f ? period : duration * (inOut ? 0.45f : 0.3f);
    float a = amplitude;
    float s = p / 4.f;
    if (a < 1.f) {
        a = 1.f;
    } else {
        // asin needs an argument of at most 1, which holds as a is at least 1 here. With a = 2, s
        // is p / 12, so OutElastic starts at 2 * sin(-30 degrees) + 1 = 0. With a = 1 this equals
        // the p / 4 above.
        s = p / TwoPi * std::asin(1.f / a);
    }
    auto wave = [&](float u) { return std::sin((u * duration - s) * TwoPi / p); };
    if (ease == Ease::InElastic) {
        return -(a * std::pow(2.f, 10.f * (t - 1.f)) * wave(t - 1.f));
    }
    if (ease == Ease::OutElastic) {
        return a * std::pow(2.f, -10.f * t) * wave(t) + 1.f;
    }
    const float u = 2.f * t - 1.f; // half-time units, centred on the midpoint
    auto halfWave = [&](float v) { return std::sin((v * duration - s) * TwoPi / p); };
    // Both halves give 0.5 at u = 0, so the curve has no step at the midpoint.
    if (u < 0.f) {
        return -0.5f * (a * std::pow(2.f, 10.f * u) * halfWave(u));
    }
    return a * std::pow(2.f, -10.f * u) * halfWave(u) * 0.5f + 1.f;
}

// s sets how far the curve pulls back. InBack with s = 1 gives -0.03125 at t = 0.25, and with s =
// 0 it is a plain cubic.
inline float Back(Ease ease, float t, float s) {
    switch (ease) {
    case Ease::InBack:
        return t * t * ((s + 1.f) * t - s);
    case Ease::OutBack: {
        const float u = t - 1.f;
        return u * u * ((s + 1.f) * u + s) + 1.f;
    }
    default: {
        const float k = s * 1.525f;
        float u = 2.f * t;
        if (u < 1.f) {
            return 0.5f * (u * u * ((k + 1.f) * u - k));
        }
        // Moves the second half to -1..0, where the same cubic is mirrored: it starts at 0.5 and
        // ends at exactly 1.
        u -= 2.f;
        return 0.5f * (u * u * ((k + 1.f) * u + k) + 2.f);
    }
    }
}

// Four parabolas that meet at 1. Each later branch shifts t to the middle of its arc and adds the
// arc's lowest value: the second dips to 0.75 and is back at 1 half a unit of 1 / d to either
// side. This relies on n being d * d, so the two must change together.
inline float OutBounce(float t) {
    constexpr float n = 7.5625f;
    constexpr float d = 2.75f;
    if (t < 1.f / d) {
        return n * t * t;
    }
    if (t < 2.f / d) {
        t -= 1.5f / d;
        return n * t * t + 0.75f;
    }
    if (t < 2.5f / d) {
        t -= 2.25f / d;
        return n * t * t + 0.9375f;
    }
    t -= 2.625f / d;
    return n * t * t + 0.984375f;
}

inline float Bounce(Ease ease, float t) {
    switch (ease) {
    case Ease::InBounce:
        // Played backwards and upside down, so the small bounces come first.
        return 1.f - OutBounce(1.f - t);
    case Ease::OutBounce:
        return OutBounce(t);
    default:
        return t < 0.5f ? (1.f - OutBounce(1.f - 2.f * t)) * 0.5f : OutBounce(2.f * t - 1.f) * 0.5f + 0.5f;
    }
}

inline float FlashShape(Ease ease, float frac) {
    switch (ease) {
    case Ease::InFlash:
        return frac * frac;
    case Ease::OutFlash:
        return 1.f - (1.f - frac) * (1.f - frac);
    case Ease::InOutFlash:
        return frac < 0.5f ? 2.f * frac * frac : 1.f - 2.f * (1.f - frac) * (1.f - frac);
    default:
        return frac;
    }
}

// Goes start -> end -> start ... once per flash; the power warps time so the flashes bunch up at one end.
inline float Flash(Ease ease, float t, float flashesParam, float power) {
    const float flashes = std::max(1.f, std::round(flashesParam));
    // The exponent is 2^-power: 1 gives a square root, -1 a square and 0 leaves time alone. With
    // power 1, t = 0.25 becomes 0.5, so half of the flashes are over in the first quarter.
    const float warped = std::pow(std::clamp(t, 0.f, 1.f), std::exp2(-std::clamp(power, -1.f, 1.f)));
    const float phase = warped * flashes;
    float index = std::floor(phase);
    float frac = phase - index;
    // At t = 1 the index is one past the last flash; this puts it at the end of that last one.
    if (index >= flashes) {
        index = flashes - 1.f;
        frac = 1.f;
    }
    const float shaped = FlashShape(ease, frac);
    // Even flashes run towards the end value and odd ones back. With 4 flashes and power 0, t =
    // 0.3125 is phase 1.25, which gives 0.75 for plain Flash. An odd count therefore finishes at
    // the end value, an even count at the start value.
    return std::fmod(index, 2.f) == 0.f ? shaped : 1.f - shaped;
}

// Easing::EvaluateFraction (see there).
inline float EaseFraction(Ease ease, float t, float duration, float overshootOrAmplitude, float period) {
    // A tween without length is at its end at once. This also keeps Elastic from dividing by a
    // period derived from a zero duration.
    if (ease == Ease::INTERNAL_Zero || duration <= 0.f) {
        return 1.f;
    }
    switch (ease) {
    case Ease::InQuad:
    case Ease::OutQuad:
    case Ease::InOutQuad:
        return Power(ease, t, 2, Ease::InQuad, Ease::OutQuad);
    case Ease::InCubic:
    case Ease::OutCubic:
    case Ease::InOutCubic:
        return Power(ease, t, 3, Ease::InCubic, Ease::OutCubic);
    case Ease::InQuart:
    case Ease::OutQuart:
    case Ease::InOutQuart:
        return Power(ease, t, 4, Ease::InQuart, Ease::OutQuart);
    case Ease::InQuint:
    case Ease::OutQuint:
    case Ease::InOutQuint:
        return Power(ease, t, 5, Ease::InQuint, Ease::OutQuint);
    case Ease::InSine:
    case Ease::OutSine:
    case Ease::InOutSine:
        return Sine(ease, t);
    case Ease::InExpo:
    case Ease::OutExpo:
    case Ease::InOutExpo:
        return Expo(ease, t);
    case Ease::InCirc:
    case Ease::OutCirc:
    case Ease::InOutCirc:
        return Circ(ease, t);
    case Ease::InElastic:
    case Ease::OutElastic:
    case Ease::InOutElastic:
        return Elastic(ease, t, duration, overshootOrAmplitude, period);
    case Ease::InBack:
    case Ease::OutBack:
    case Ease::InOutBack:
        return Back(ease, t, overshootOrAmplitude);
    case Ease::InBounce:
    case Ease::OutBounce:
    case Ease::InOutBounce:
        return Bounce(ease, t);
    case Ease::Flash:
    case Ease::InFlash:
    case Ease::OutFlash:
    case Ease::InOutFlash:
        // Here the overshoot slot carries the number of flashes and the period slot the power.
        return Flash(ease, t, overshootOrAmplitude, period);
    // Linear lands here, and so does a custom ease: its function is not known here, so the caller
    // has to evaluate it.
    default:
        return t;
    }
}

} // namespace Engine::detail::ease

/*
 * Converts between decibels, gains, semitones and pitch ratios, rounds and wraps numbers, and
 * draws random offsets. The offset helpers share one rejection loop: each hands DrawUntil a test,
 * and it samples the engine's unit sphere until the test accepts or the draws run out. Those
 * samples come from the engine's stream, while RandomFloat uses the library's own, so SetSeed does
 * not make the offsets repeatable.
 */
#include "Sonquil/AudioUtility.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <string>

#include "engine/core/Debug.h"
#include "engine/core/Exceptions.h"
#include "engine/math/Mathf.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Random.h"
#include "engine/scene/Transform.h"

namespace Sonquil {

namespace {

double RoundToDecimals(float value, int decimals) {
    if (decimals < 0 || decimals > 15) {
        throw Engine::ArgumentOutOfRangeException("decimals is " + std::to_string(decimals) +
                                                  "; rounding takes 0..15 decimal places");
    }
    const double scale = std::pow(10.0, decimals);
    // nearbyint follows the current rounding mode, by default ties to even: 0.125 at 2 places goes
    // to 12.5, then 12, then 0.12.
    return std::nearbyint(static_cast<double>(value) * scale) / scale;
}

// A vector of length 1e-5 or less counts as no direction.
Engine::Vector3 Normalised(Engine::Vector3 v) {
    const float length = v.magnitude();
    return length > 1e-5f ? v / length : Engine::Vector3::zero;
}

// Draws from the engine's stream until `accept` takes one; zero with a warning after MaxDraws.
template <class Accept>
Engine::Vector3 DrawUntil(Accept accept, const char* what) {
    for (int draw = 0; draw < AudioUtility::MaxDraws; ++draw) {
        const Engine::Vector3 v = Engine::Random::insideUnitSphere();
        if (accept(v)) {
            return v;
        }
    }
    Engine::Debug::LogWarning(std::string("No random ") + what + " qualified in " +
                              std::to_string(AudioUtility::MaxDraws) + " draws; using no offset");
    return Engine::Vector3::zero;
}

// The y of a unit direction is the sine of its elevation, so callers compare y with s1 and s2
// directly: -30..30 degrees gives -0.5..0.5. Sines keep the order of the angles only within
// -90..90. Equal angles count as empty too.
bool BandIsValid(float minElevation, float maxElevation, float& s1, float& s2) {
    s1 = std::sin(minElevation * Engine::Mathf::Deg2Rad);
    s2 = std::sin(maxElevation * Engine::Mathf::Deg2Rad);
    if (s1 < s2) {
        return true;
    }
    Engine::Debug::LogError("Elevation band " + std::to_string(minElevation) + ".." + std::to_string(maxElevation) +
                            " degrees is empty; the lower angle must be below the upper one");
    return false;
}

} // namespace

Engine::RandomGenerator& AudioUtility::SharedRandom() {
    // Built on the first call, so an early SetSeed first gets the clock-seeded generator and then
    // replaces its state.
    static Engine::RandomGenerator generator(
        static_cast<int>(std::chrono::steady_clock::now().time_since_epoch().count()));
    return generator;
}

float AudioUtility::DecibelsToLinear(float decibels) {
    // Amplitude, not power: -20 dB gives 0.1.
    return std::pow(10.0f, decibels / 20.0f);
}

float AudioUtility::LinearToDecibels(float gain) {
    // The floor also covers zero and negative gains, which have no finite logarithm.
    return 20.0f * std::log10(std::max(gain, 0.0001f));
}

float AudioUtility::SemitonesToPitch(float semitones) {
    // 12 semitones give about 2 and 24 about 4; anything higher is flattened, so PitchToSemitones
    // cannot bring it back.
    return std::clamp(std::pow(SemitoneRatio, semitones), 0.0f, 4.0f);
}

float AudioUtility::PitchToSemitones(float ratio) {
    if (ratio <= 0.0f) {
        Engine::Debug::LogWarning("Pitch ratio " + std::to_string(ratio) +
                                  " has no semitone value; it must be above 0");
    }
    return std::log(ratio) / std::log(SemitoneRatio);
}

float AudioUtility::RoundClamp01(float value, int decimals) {
    return RoundClamp(value, 0.0f, 1.0f, decimals);
}

float AudioUtility::RoundClamp(float value, float minimum, float maximum, int decimals) {
    const auto rounded = static_cast<float>(RoundToDecimals(value, decimals));
    // Clamping comes after rounding, so a bound wins even when it has more places: 0.96 at 1 place
    // with a maximum of 0.95 rounds to 1.0 and returns 0.95.
    if (rounded < minimum) {
        return minimum;
    }
    return rounded > maximum ? maximum : rounded;
}

int AudioUtility::Mod(int a, int b) {
    // The sign of % follows a, so -1 % 4 is -1 and adding b gives 3. b must not be 0.
    const int remainder = a % b;
    return remainder < 0 ? remainder + b : remainder;
}

float AudioUtility::Repeat(float x, float m) {
    // floor goes towards minus infinity, so a negative x wraps upwards for a positive m:
    // Repeat(-1, 4) is -1 + 4 = 3.
    return x - std::floor(x / m) * m;
}

int AudioUtility::SpeakerModeChannels(Engine::AudioSpeakerMode mode) {
    switch (mode) {
    case Engine::AudioSpeakerMode::Mono:
        return 1;
    case Engine::AudioSpeakerMode::Quad:
        return 4;
    case Engine::AudioSpeakerMode::Surround:
        return 5;
    case Engine::AudioSpeakerMode::Mode5point1:
        return 6;
    case Engine::AudioSpeakerMode::Mode7point1:
        return 8;
    default:
        return 2;
    }
}

Engine::Vector3 AudioUtility::InverseTransformPoint(Engine::Vector3 position, Engine::Quaternion rotation,
                                                    Engine::Vector3 scale, Engine::Vector3 point) {
    return Engine::Matrix4x4::TRS(position, rotation, scale).inverse().MultiplyPoint3x4(point);
}

float AudioUtility::RandomFloat() {
    // Dividing by 2^32 keeps r below 1, so 2r - 1 runs from -1 to just under 1. With r = 0.75 and
    // exponent 3 the result is 0.5 * 8 = 4.
    const double r = SharedRandom().NextUInt() / 4294967296.0;
    const int exponent = SharedRandom().Range(-126, 128);
    return static_cast<float>(std::ldexp(2.0 * r - 1.0, exponent));
}

Engine::Vector3 AudioUtility::RandomPointNear(const Engine::Transform& t, float minHeight) {
    // A unit direction's y cannot exceed 1, so the 0.9 cap leaves some directions to hit instead
    // of using up all the draws.
    const float h = std::clamp(minHeight, -1.0f, 0.9f);
    const Engine::Vector3 origin = t.position();
    return DrawUntil(
        [&](Engine::Vector3 v) {
            // Adding the origin makes v a world point, and the inverse transform takes the
            // position off again. Only the test is local; the accepted v is returned in world
            // axes.
            const Engine::Vector3 local = Normalised(t.InverseTransformPoint(origin + v));
            return local.z >= 0.0f && local.y >= h;
        },
        "point near the listener");
}

Engine::Vector3 AudioUtility::RandomDirectionInBand(Engine::Vector3 /*origin*/, float minElevation,
                                                    float maxElevation) {
    float s1 = 0.0f;
    float s2 = 0.0f;
    if (!BandIsValid(minElevation, maxElevation, s1, s2)) {
        return Engine::Vector3::zero;
    }
    return DrawUntil(
        [&](Engine::Vector3 v) {
            const float y = Normalised(v).y;
            return y >= s1 && y <= s2;
        },
        "direction in the elevation band");
}

Engine::Vector3 AudioUtility::RandomDirectionInLocalBand(const Engine::Transform& t, float minElevation,
                                                         float maxElevation) {
    float s1 = 0.0f;
    float s2 = 0.0f;
    if (!BandIsValid(minElevation, maxElevation, s1, s2)) {
        return Engine::Vector3::zero;
    }
    const Engine::Vector3 origin = t.position();
    return DrawUntil(
        [&](Engine::Vector3 v) {
            // The inverse transform also undoes t's scale, so a non-uniform scale changes the
            // elevation measured here.
            const float y = Normalised(t.InverseTransformPoint(origin + v)).y;
            return y >= s1 && y <= s2;
        },
        "direction in the local elevation band");
}

} // namespace Sonquil

#pragma once

#include <cstddef>
#include <utility>

#include "engine/audio/AudioSettings.h"
#include "engine/math/Quaternion.h"
#include "engine/math/RandomGenerator.h"
#include "engine/math/Vector3.h"

namespace Engine {
class Transform;
}

namespace Sonquil {

// Small helpers shared by the audio library, with the library's own random stream. Main thread only: the
// shared stream is not thread-safe.
class AudioUtility {
public:
    // 2^(1/12) in single precision.
    static constexpr float SemitoneRatio = 1.0594631f;
    // Rejection draws give up after this many tries (a very narrow band would otherwise spin for good).
    static constexpr int MaxDraws = 1000;

    // Clock-seeded at first use; tests reseed it with SetSeed.
    [[nodiscard]] static Engine::RandomGenerator& SharedRandom();
    static void SetSeed(int seed) { SharedRandom().InitState(seed); }

    [[nodiscard]] static float DecibelsToLinear(float decibels);
    // Never below -80 dB: the gain is floored at 0.0001.
    [[nodiscard]] static float LinearToDecibels(float gain);
    // Clamped to 0..4.
    [[nodiscard]] static float SemitonesToPitch(float semitones);
    // Warns for a ratio of 0 or less and still returns the logarithm (-inf or NaN).
    [[nodiscard]] static float PitchToSemitones(float ratio);

    // Rounds to `decimals` places (halves to even), then clamps. Throws ArgumentOutOfRangeException for
    // decimals outside 0..15.
    [[nodiscard]] static float RoundClamp01(float value, int decimals);
    [[nodiscard]] static float RoundClamp(float value, float minimum, float maximum, int decimals);
    // The remainder made non-negative for a positive b: Mod(-1, 4) is 3.
    [[nodiscard]] static int Mod(int a, int b);
    [[nodiscard]] static float Repeat(float x, float m);
    // Output channels of a speaker mode: Raw, Stereo and Prologic (and anything unknown) mix in 2.
    [[nodiscard]] static int SpeakerModeChannels(Engine::AudioSpeakerMode mode);
    [[nodiscard]] static Engine::Vector3 InverseTransformPoint(Engine::Vector3 position, Engine::Quaternion rotation,
                                                               Engine::Vector3 scale, Engine::Vector3 point);

    // A float of random sign and a magnitude spread over the whole exponent range.
    [[nodiscard]] static float RandomFloat();
    // A world offset of length at most 1 in front of `t` whose local direction has y >= minHeight
    // (clamped to -1..0.9). Zero, with a warning, when no draw qualifies.
    [[nodiscard]] static Engine::Vector3 RandomPointNear(const Engine::Transform& t, float minHeight);
    // An offset of length at most 1 whose direction's elevation lies between the two angles (degrees).
    // Zero with an error when the band is empty or inverted; zero with a warning when no draw qualifies.
    [[nodiscard]] static Engine::Vector3 RandomDirectionInBand(Engine::Vector3 origin, float minElevation,
                                                               float maxElevation);
    // The same, with the band measured in `t`'s frame.
    [[nodiscard]] static Engine::Vector3 RandomDirectionInLocalBand(const Engine::Transform& t, float minElevation,
                                                                    float maxElevation);

    // Fisher-Yates from the end, drawing from the shared stream. Any list with size() and operator[].
    template <class List>
    static void Shuffle(List& list) {
        auto n = static_cast<int>(list.size());
        while (n > 1) {
            const int k = SharedRandom().Range(0, n);
            --n;
            using std::swap;
            swap(list[static_cast<std::size_t>(k)], list[static_cast<std::size_t>(n)]);
        }
    }
};

} // namespace Sonquil

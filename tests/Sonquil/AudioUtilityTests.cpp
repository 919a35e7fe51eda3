/*
 * Checks the stateless audio helpers for unit conversion, rounding, wrapping, speaker layouts and
 * inverse transforms, then the random ones. The deterministic tests compare single calls with
 * values worked out by hand. The statistical tests fix a seed first, so that a run repeats, and
 * then judge many draws by bounds or by a chi-square sum. Bad input is expected to be answered in
 * different ways: a clamp, a log entry with a fallback value, or an exception.
 */
#include <array>
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "Sonquil/AudioUtility.h"
#include "engine/core/Debug.h"
#include "engine/core/Exceptions.h"
#include "engine/math/Mathf.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Random.h"

namespace Sonquil::Tests {

using Engine::AudioSpeakerMode;
using Engine::LogCapture;
using Engine::LogType;
using Engine::Vector3;

TEST(AudioUtility, ConvertsPitchAndDecibels) {
    struct Case {
        const char* what;
        float got, expected, tolerance;
    };
    // Twelve semitones double the ratio, so 30 would give 2^2.5, about 5.66, and has to stop at 4.
    // Decibels are amplitude decibels: -6 gives 10^(-6/20), about 0.501. A tolerance of 0 demands
    // the exact value.
    for (const Case c : {Case{"semitones 12", AudioUtility::SemitonesToPitch(12), 2.0f, 1e-5f},
                         {"semitones -12", AudioUtility::SemitonesToPitch(-12), 0.5f, 1e-6f},
                         {"semitones 30 clamps", AudioUtility::SemitonesToPitch(30), 4.0f, 0.0f},
                         {"pitch 2", AudioUtility::PitchToSemitones(2), 12.0f, 1e-4f},
                         {"gain 0 floors", AudioUtility::LinearToDecibels(0), -80.0f, 1e-4f},
                         {"-6 dB", AudioUtility::DecibelsToLinear(-6), 0.501f, 1e-3f},
                         {"0 dB", AudioUtility::DecibelsToLinear(0), 1.0f, 0.0f}}) {
        SCOPED_TRACE(c.what);
        EXPECT_NEAR(c.got, c.expected, c.tolerance);
    }
}

TEST(AudioUtility, WarnsForANonPositivePitchRatioAndStillAnswers) {
    LogCapture capture;
    // The base-2 logarithm of 0 is infinite and that of a negative number is NaN; both are handed
    // back as they are, with one warning per call.
    EXPECT_TRUE(std::isinf(AudioUtility::PitchToSemitones(0.0f)));
    EXPECT_TRUE(std::isnan(AudioUtility::PitchToSemitones(-1.0f)));
    EXPECT_EQ(capture.Count(LogType::Warning), 2u);
}

TEST(AudioUtility, RoundsHalvesToEvenThenClamps) {
    // 0.125 is exact in binary and so a true tie: 12.5 hundredths go to the even 12, where
    // rounding halves up would give 0.13.
    EXPECT_FLOAT_EQ(AudioUtility::RoundClamp01(0.125f, 2), 0.12f);
    EXPECT_FLOAT_EQ(AudioUtility::RoundClamp01(1.004f, 2), 1.0f);
    EXPECT_FLOAT_EQ(AudioUtility::RoundClamp01(-0.3f, 2), 0.0f);
    EXPECT_FLOAT_EQ(AudioUtility::RoundClamp(2.5f, 0.0f, 10.0f, 0), 2.0f);
    EXPECT_FLOAT_EQ(AudioUtility::RoundClamp(12.0f, 0.0f, 10.0f, 0), 10.0f);
    // Digit counts of 16 and -1 are refused with an exception, unlike values outside the range,
    // which are clamped.
    EXPECT_THROW((void)AudioUtility::RoundClamp01(0.5f, 16), Engine::ArgumentOutOfRangeException);
    EXPECT_THROW((void)AudioUtility::RoundClamp01(0.5f, -1), Engine::ArgumentOutOfRangeException);
}

TEST(AudioUtility, WrapsNegativeValues) {
    // The built-in % keeps the sign of the dividend, so -1 % 4 is -1; Mod must give 3, which can
    // serve as an index.
    EXPECT_EQ(AudioUtility::Mod(-1, 4), 3);
    EXPECT_EQ(AudioUtility::Mod(9, 4), 1);
    EXPECT_FLOAT_EQ(AudioUtility::Repeat(-0.5f, 2.0f), 1.5f);
}

TEST(AudioUtility, CountsChannelsOfSpeakerModes) {
    struct Case {
        AudioSpeakerMode mode;
        int channels;
    };
    for (const Case c : {Case{AudioSpeakerMode::Raw, 2},
                         {AudioSpeakerMode::Mono, 1},
                         {AudioSpeakerMode::Stereo, 2},
                         {AudioSpeakerMode::Quad, 4},
                         {AudioSpeakerMode::Surround, 5},
                         {AudioSpeakerMode::Mode5point1, 6},
                         {AudioSpeakerMode::Mode7point1, 8},
                         {AudioSpeakerMode::Prologic, 2}}) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        EXPECT_EQ(AudioUtility::SpeakerModeChannels(c.mode), c.channels);
    }
}

TEST(AudioUtility, InvertsATranslationRotationAndScale) {
    const auto rotation = Engine::Quaternion::Euler(0.0f, 90.0f, 0.0f);
    const Vector3 local{1.0f, 2.0f, 3.0f};
    // A round trip: the matrix scales (1, 2, 3) to (2, 4, 6), rotates it and adds the offset, so
    // the inverse has to undo the offset first and the scale last.
    const Vector3 world = Engine::Matrix4x4::TRS({5, 0, 0}, rotation, {2, 2, 2}).MultiplyPoint3x4(local);
    const Vector3 back = AudioUtility::InverseTransformPoint({5, 0, 0}, rotation, {2, 2, 2}, world);
    EXPECT_NEAR(back.x, local.x, 1e-4f);
    EXPECT_NEAR(back.y, local.y, 1e-4f);
    EXPECT_NEAR(back.z, local.z, 1e-4f);
}

TEST(AudioUtility, RefusesAnEmptyOrInvertedElevationBand) {
    for (const auto [low, high] : {std::array{30.0f, 10.0f}, std::array{45.0f, 45.0f}}) {
        SCOPED_TRACE(low);
        LogCapture capture;
        EXPECT_EQ(AudioUtility::RandomDirectionInBand({}, low, high), Vector3::zero);
        EXPECT_EQ(capture.Count(LogType::Error), 1u);
    }
}

TEST(AudioUtility, DrawsDirectionsInsideTheBand) {
    Engine::Random::InitState(7);
    // The height of a vector over its length is the sine of its elevation, so the band from 10 to
    // 40 degrees becomes about 0.174 to 0.643.
    const float s1 = std::sin(10.0f * Engine::Mathf::Deg2Rad);
    const float s2 = std::sin(40.0f * Engine::Mathf::Deg2Rad);
    for (int i = 0; i < 200; ++i) {
        // The first argument has a length of about 7, yet the result stays within the unit sphere:
        // it is not a point offset by that argument. Its length may be below 1, hence the division
        // before the height is compared.
        const Vector3 v = AudioUtility::RandomDirectionInBand({3, 4, 5}, 10.0f, 40.0f);
        ASSERT_GT(v.magnitude(), 0.0f);
        EXPECT_LE(v.magnitude(), 1.0001f);
        const float y = v.y / v.magnitude();
        EXPECT_GE(y, s1 - 1e-6f);
        EXPECT_LE(y, s2 + 1e-6f);
    }
}

// A band so thin that no draw can land in it must end, not spin for good.
TEST(AudioUtility, GivesUpOnABandNoDrawCanHit) {
    Engine::Random::InitState(3);
    LogCapture capture;
    EXPECT_EQ(AudioUtility::RandomDirectionInBand({}, 10.0f, 10.00001f), Vector3::zero);
    // Running out of draws is a warning, whereas an empty or inverted band is an error.
    EXPECT_EQ(capture.Count(LogType::Warning), 1u);
}

TEST(AudioUtility, ShufflesUniformly) {
    AudioUtility::SetSeed(42);
    // Every one of the 6 orders of 3 elements comes up about as often; chi-square with 5 degrees of
    // freedom stays below 20.5 (p = 0.001).
    std::array<int, 6> seen{};
    constexpr int Trials = 6000;
    for (int t = 0; t < Trials; ++t) {
        std::vector<int> list{0, 1, 2};
        AudioUtility::Shuffle(list);
        // Numbers the six orders from 0 to 5: the first element picks a pair, and the order of the
        // other two picks within it. {1, 2, 0} gives 1 * 2 + 1 = 3.
        const int order = list[0] * 2 + (list[1] > list[2] ? 1 : 0);
        ++seen[static_cast<std::size_t>(order)];
    }
    double chi = 0.0;
    for (const int count : seen) {
        const double expected = Trials / 6.0;
        // Each order is expected 1000 times; a count of 1050 adds 50 * 50 / 1000 = 2.5 to the sum.
        chi += (count - expected) * (count - expected) / expected;
    }
    EXPECT_LT(chi, 20.5);

    // One element and none are the lengths at which a loop over swaps has nothing to do; the empty
    // call only has to return.
    std::array<int, 1> single{9};
    AudioUtility::Shuffle(single);
    EXPECT_EQ(single[0], 9);
    std::vector<int> empty;
    AudioUtility::Shuffle(empty);
}

TEST(AudioUtility, RandomFloatsAreFiniteAndTakeBothSigns) {
    AudioUtility::SetSeed(5);
    int negative = 0;
    for (int i = 0; i < 1000; ++i) {
        const float f = AudioUtility::RandomFloat();
        ASSERT_TRUE(std::isfinite(f));
        negative += f < 0.0f ? 1 : 0;
    }
    // With even signs about 500 are negative with a standard deviation near 16, so these bounds
    // leave over six deviations on either side.
    EXPECT_GT(negative, 400);
    EXPECT_LT(negative, 600);
}

} // namespace Sonquil::Tests

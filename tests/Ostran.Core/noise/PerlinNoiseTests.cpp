#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "Ostran.Core/noise/PerlinNoise.h"

namespace Ostran::Core {
namespace {

struct Point2 {
    float x, y;
};
struct Point3 {
    float x, y, z;
};

TEST(PerlinNoise, IsZeroAtEveryLatticePoint) {
    for (float x : {-300.0f, -1.0f, 0.0f, 1.0f, 17.0f, 255.0f, 256.0f, 1000.0f}) {
        SCOPED_TRACE(x);
        EXPECT_EQ(PerlinNoise::Noise1D(x), 0.0f);
        EXPECT_EQ(PerlinNoise::Noise2D(x, 3.0f), 0.0f);
        EXPECT_EQ(PerlinNoise::Noise3D(x, -4.0f, 9.0f), 0.0f);
    }
}

// Worked out by hand from the permutation table (p) and the gradient rules; fractions of 0.5 and 0.25
// keep every step exact in floats. Fade(0.5) = 0.5, Fade(0.25) = 6.625 * 0.015625 = 0.103515625.
//   1D 0.5:  p[0] = 151 (odd: -f), p[1] = 160 (even: f - 1): 2 * Lerp(0.5, -0.5, -0.5) = -1
//   1D 1.5:  p[1] = 160 (even: f), p[2] = 137 (odd: -(f - 1)): 2 * Lerp(0.5, 0.5, 0.5) = 1
//   1D 2.25: p[2] = 137 (-0.25), p[3] = 91 (-(-0.75)): 2 * (1.0 * 0.103515625 - 0.25) = -0.29296875
//   2D (1.25, 0.5): A = p[1] = 160, B = p[2] = 137; p[160] = 119 (bits 3: -x - y), p[137] = 147 (3),
//       p[161] = 248 (0: x + y), p[138] = 118 (2: x - y). Corners: -0.25 - 0.5 = -0.75,
//       0.75 - 0.5 = 0.25, 0.25 - 0.5 = -0.25, -0.75 + 0.5 = -0.25. Along x: -0.646484375 and -0.25;
//       along y: 0.5 * 0.396484375 - 0.646484375 = -0.4482421875
//   3D (0.5, 0.5, 0.5): A = 151, B = 160, AA = p[151] = 17, BA = p[160] = 119, AB = p[152] = 182,
//       BB = p[161] = 248. Corner hashes p[17, 119, 182, 248] = 36, 86, 108, 128 and p[18, 120, 183, 249]
//       = 103, 164, 110, 195, low four bits 4, 6, 12, 0 and 7, 4, 14, 3, give the corner gradients
//       1, -1, 0, -1 and 0, -1, -1, 1; halving three times: ((1 - 1 + 0 - 1) + (0 - 1 - 1 + 1)) / 8 = -0.25
TEST(PerlinNoise, GoldenValuesAtFixedPoints) {
    EXPECT_EQ(PerlinNoise::Noise1D(0.5f), -1.0f);
    EXPECT_EQ(PerlinNoise::Noise1D(1.5f), 1.0f);
    EXPECT_EQ(PerlinNoise::Noise1D(2.25f), -0.29296875f);
    EXPECT_EQ(PerlinNoise::Noise2D(1.25f, 0.5f), -0.4482421875f);
    EXPECT_EQ(PerlinNoise::Noise3D(0.5f, 0.5f, 0.5f), -0.25f);
}

TEST(PerlinNoise, RepeatsEvery256CellsOnEveryAxis) {
    const float a = 3.5f;
    const float b = a + 256.0f;
    EXPECT_EQ(PerlinNoise::Noise1D(a), PerlinNoise::Noise1D(b));
    EXPECT_EQ(PerlinNoise::Noise2D(a, 0.25f), PerlinNoise::Noise2D(b, 0.25f));
    EXPECT_EQ(PerlinNoise::Noise2D(0.75f, a), PerlinNoise::Noise2D(0.75f, b));
    EXPECT_EQ(PerlinNoise::Noise3D(a, 1.25f, 2.5f), PerlinNoise::Noise3D(b, 1.25f, 2.5f));
    EXPECT_EQ(PerlinNoise::Noise3D(1.25f, 2.5f, a), PerlinNoise::Noise3D(1.25f, 2.5f, b));
}

TEST(PerlinNoise, NegativeCoordinatesWrapToTheLastCell) {
    // -0.25 lies in cell 255 at fraction 0.75, exactly like 255.75.
    EXPECT_EQ(PerlinNoise::Noise1D(-0.25f), PerlinNoise::Noise1D(255.75f));
    EXPECT_EQ(PerlinNoise::Noise2D(-0.25f, -0.25f), PerlinNoise::Noise2D(255.75f, 255.75f));
    EXPECT_EQ(PerlinNoise::Noise3D(-0.25f, 0.5f, -0.25f), PerlinNoise::Noise3D(255.75f, 0.5f, 255.75f));
}

TEST(PerlinNoise, OneDimensionalNoiseSpansMinusOneToOne) {
    // Cell 0's two table entries differ in their lowest bit, so the middle of the cell is an extreme.
    EXPECT_FLOAT_EQ(std::abs(PerlinNoise::Noise1D(0.5f)), 1.0f);
    float lowest = 0.0f;
    float highest = 0.0f;
    for (int i = 0; i < 256 * 16; ++i) {
        const float value = PerlinNoise::Noise1D(static_cast<float>(i) / 16.0f + 0.03125f);
        lowest = std::min(lowest, value);
        highest = std::max(highest, value);
    }
    EXPECT_GE(lowest, -1.0f);
    EXPECT_LE(highest, 1.0f);
    EXPECT_LT(lowest, -0.9f);
    EXPECT_GT(highest, 0.9f);
}

TEST(PerlinNoise, OctaveSums) {
    for (float x : {0.3f, 7.7f, -12.1f}) {
        SCOPED_TRACE(x);
        EXPECT_EQ(PerlinNoise::Fbm1D(x, 1), 0.5f * PerlinNoise::Noise1D(x));
        EXPECT_EQ(PerlinNoise::Fbm1D(x, 2), 0.5f * PerlinNoise::Noise1D(x) + 0.25f * PerlinNoise::Noise1D(2 * x));
        EXPECT_EQ(PerlinNoise::Fbm1D(x, 0), 0.0f);
        EXPECT_EQ(PerlinNoise::Fbm1D(x, -3), 0.0f);
        EXPECT_EQ(PerlinNoise::Fbm2D(x, 1.1f, 1), 0.5f * PerlinNoise::Noise2D(x, 1.1f));
        EXPECT_EQ(PerlinNoise::Fbm3D(x, 1.1f, 2.2f, 1), 0.5f * PerlinNoise::Noise3D(x, 1.1f, 2.2f));
    }
}

TEST(PerlinNoise, VectorFormsMatchComponentForms) {
    const Point2 p2{1.3f, -4.6f};
    const Point3 p3{1.3f, -4.6f, 8.9f};
    EXPECT_EQ(PerlinNoise::Noise2D(p2), PerlinNoise::Noise2D(p2.x, p2.y));
    EXPECT_EQ(PerlinNoise::Noise3D(p3), PerlinNoise::Noise3D(p3.x, p3.y, p3.z));
    EXPECT_EQ(PerlinNoise::Fbm2D(p2, 4), PerlinNoise::Fbm2D(p2.x, p2.y, 4));
    EXPECT_EQ(PerlinNoise::Fbm3D(p3, 4), PerlinNoise::Fbm3D(p3.x, p3.y, p3.z, 4));
}

TEST(PerlinNoise, HugeAndNonFiniteInputsStayDefined) {
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (float x : {3.0e9f, -3.0e9f, 1.0e30f, -1.0e38f, inf, -inf, nan}) {
        SCOPED_TRACE(x);
        for (float value : {PerlinNoise::Noise1D(x), PerlinNoise::Noise2D(x, x), PerlinNoise::Noise3D(x, 0.5f, x)}) {
            EXPECT_TRUE(std::isfinite(value));
            EXPECT_LE(std::abs(value), 2.0f);
        }
    }
}

TEST(PerlinNoise, IsSmooth) {
    // Neighbouring samples differ little: the fade curve and the gradients keep the noise continuous.
    for (float x = 0.0f; x < 8.0f; x += 0.01f) {
        EXPECT_LT(std::abs(PerlinNoise::Noise2D(x, 0.37f) - PerlinNoise::Noise2D(x + 0.001f, 0.37f)), 0.01f);
    }
}

} // namespace
} // namespace Ostran::Core

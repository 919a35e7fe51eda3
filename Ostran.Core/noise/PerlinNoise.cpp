/*
 * Computes gradient noise in one to three dimensions, and weighted sums of it at doubling
 * frequencies. Each noise call uses Split to turn every coordinate into a lattice cell and a
 * fraction, hashes the surrounding corners through the permutation table, gets one slope value per
 * corner from Grad and blends them by the faded fractions. The Fbm functions call the noise of
 * their own dimension once per octave. The table is constant and nothing else is kept between
 * calls, so calls may come in any order.
 */
#include "Ostran.Core/noise/PerlinNoise.h"

#include <array>
#include <cmath>
#include <cstdint>

namespace Ostran::Core {

namespace {

// A fixed permutation of 0..255 followed by its first entry, so index 256 wraps without a doubled table.
constexpr std::array<int, 257> Permutation = {
    151, 160, 137, 91,  90,  15,  131, 13,  201, 95,  96,  53,  194, 233, 7,   225, 140, 36,  103, 30,  69,  142,
    8,   99,  37,  240, 21,  10,  23,  190, 6,   148, 247, 120, 234, 75,  0,   26,  197, 62,  94,  252, 219, 203,
    117, 35,  11,  32,  57,  177, 33,  88,  237, 149, 56,  87,  174, 20,  125, 136, 171, 168, 68,  175, 74,  165,
    71,  134, 139, 48,  27,  166, 77,  146, 158, 231, 83,  111, 229, 122, 60,  211, 133, 230, 220, 105, 92,  41,
    55,  46,  245, 40,  244, 102, 143, 54,  65,  25,  63,  161, 1,   216, 80,  73,  209, 76,  132, 187, 208, 89,
    18,  169, 200, 196, 135, 130, 116, 188, 159, 86,  164, 100, 109, 198, 173, 186, 3,   64,  52,  217, 226, 250,
    124, 123, 5,   202, 38,  147, 118, 126, 255, 82,  85,  212, 207, 206, 59,  227, 47,  16,  58,  17,  182, 189,
    28,  42,  223, 183, 170, 213, 119, 248, 152, 2,   44,  154, 163, 70,  221, 153, 101, 155, 167, 43,  172, 9,
    129, 22,  39,  253, 19,  98,  108, 110, 79,  113, 224, 232, 178, 185, 112, 104, 218, 246, 97,  228, 251, 34,
    242, 193, 238, 210, 144, 12,  191, 179, 162, 241, 81,  51,  145, 235, 249, 14,  239, 107, 49,  192, 214, 31,
    181, 199, 106, 157, 184, 84,  204, 176, 115, 121, 50,  45,  127, 4,   150, 254, 138, 236, 205, 93,  222, 114,
    67,  29,  24,  72,  243, 141, 128, 195, 78,  66,  215, 61,  156, 180, 151};

struct LatticePoint {
    int cell;       // 0..255
    float fraction; // [0, 1)
};

// The cell comes from a double-precision floor truncated to 32 bits and masked to 8 bits. Values outside
// the 32-bit range (and NaN) would make that conversion undefined, so they are reduced modulo 256 first;
// the result is the same as the truncation for every value where the truncation is defined.
LatticePoint Split(float q) {
    const double floor = std::floor(static_cast<double>(q));
    int cell = 0;
    if (std::isfinite(floor)) {
        const double wrapped = std::fmod(floor, 256.0);
        // The mask also wraps negative cells upwards: -1.25 has floor -2, fmod leaves -2, and -2 &
        // 255 is 254, with a fraction of 0.75.
        cell = static_cast<int>(static_cast<int64_t>(wrapped) & 255);
    }
    const float fraction = q - std::floor(q);
    // Infinity minus infinity is NaN, so a non-finite coordinate ends as cell 0 with fraction 0,
    // just like the coordinate 0.
    return {cell, std::isfinite(fraction) ? fraction : 0.0f};
}

// The slope and curvature of this curve are 0 at both ends, so neighbouring cells join without a
// visible crease. Fade(0.5) is (-12 * 0.5 + 10) * 0.125 = 0.5.
float Fade(float t) {
    return ((t * 6.0f - 15.0f) * t + 10.0f) * (t * t * t);
}

float Lerp(float t, float a, float b) {
    return (b - a) * t + a;
}

float Grad(int hash, float x) {
    return (hash & 1) == 0 ? x : -x;
}

float Grad(int hash, float x, float y) {
    return ((hash & 1) == 0 ? x : -x) + ((hash & 2) == 0 ? y : -y);
}

// Sixteen hash values share twelve edge directions, so 12 to 15 repeat earlier ones: 12 gives y +
// x, the same as 0, and 13 gives -y + z, the same as 9.
float Grad(int hash, float x, float y, float z) {
    const int h = hash & 15;
    const float u = h < 8 ? x : y;
    const float v = h < 4 ? y : (h == 12 || h == 14 ? x : z);
    return ((h & 1) == 0 ? u : -u) + ((h & 2) == 0 ? v : -v);
}

const auto& P = Permutation;

} // namespace

float PerlinNoise::Noise1D(float x) {
    const auto [X, f] = Split(x);
    // With slopes of 1 and -1 the blend peaks at 0.5 in mid-cell, so doubling it stretches the
    // result to [-1, 1].
    return 2.0f * Lerp(Fade(f), Grad(P[X], f), Grad(P[X + 1], f - 1.0f));
}

float PerlinNoise::Noise2D(float x, float y) {
    const auto [X, fx] = Split(x);
    const auto [Y, fy] = Split(y);
    // Masking after the sum keeps A and B within 0..255, so the later A + 1 and B + 1 reach at
    // most the table's extra entry at 256. For example 200 + 100 becomes 44.
    const int A = (P[X] + Y) & 255;
    const int B = (P[X + 1] + Y) & 255;
    const float u = Fade(fx);
    const float v = Fade(fy);
    return Lerp(v, Lerp(u, Grad(P[A], fx, fy), Grad(P[B], fx - 1.0f, fy)),
                Lerp(u, Grad(P[A + 1], fx, fy - 1.0f), Grad(P[B + 1], fx - 1.0f, fy - 1.0f)));
}

float PerlinNoise::Noise3D(float x, float y, float z) {
    const auto [X, fx] = Split(x);
    const auto [Y, fy] = Split(y);
    const auto [Z, fz] = Split(z);
    const int A = (P[X] + Y) & 255;
    const int B = (P[X + 1] + Y) & 255;
    const int AA = (P[A] + Z) & 255;
    const int BA = (P[B] + Z) & 255;
    const int AB = (P[A + 1] + Z) & 255;
    const int BB = (P[B + 1] + Z) & 255;
    const float u = Fade(fx);
    const float v = Fade(fy);
    const float w = Fade(fz);
    // Blends the four corners on the lower z face; the next statement does the same for the face
    // one cell up, which is why its z offsets are fz - 1.
    const float near = Lerp(v, Lerp(u, Grad(P[AA], fx, fy, fz), Grad(P[BA], fx - 1, fy, fz)),
                            Lerp(u, Grad(P[AB], fx, fy - 1, fz), Grad(P[BB], fx - 1, fy - 1, fz)));
    const float far = Lerp(v, Lerp(u, Grad(P[AA + 1], fx, fy, fz - 1), Grad(P[BA + 1], fx - 1, fy, fz - 1)),
                           Lerp(u, Grad(P[AB + 1], fx, fy - 1, fz - 1), Grad(P[BB + 1], fx - 1, fy - 1, fz - 1)));
    return Lerp(w, near, far);
}

float PerlinNoise::Fbm1D(float x, int octaves) {
    float sum = 0.0f;
    // The weights 0.5, 0.25, 0.125 and so on add up to less than 1 (0.875 for three octaves), so
    // the sum stays within the range of a single noise call.
    float weight = 0.5f;
    for (int i = 0; i < octaves; ++i) {
        sum += weight * Noise1D(x);
        x *= 2.0f;
        weight *= 0.5f;
    }
    return sum;
}

float PerlinNoise::Fbm2D(float x, float y, int octaves) {
    float sum = 0.0f;
    float weight = 0.5f;
    for (int i = 0; i < octaves; ++i) {
        sum += weight * Noise2D(x, y);
        x *= 2.0f;
        // Both axes must double together, or the finer octaves would look stretched.
        y *= 2.0f;
        weight *= 0.5f;
    }
    return sum;
}

float PerlinNoise::Fbm3D(float x, float y, float z, int octaves) {
    float sum = 0.0f;
    float weight = 0.5f;
    for (int i = 0; i < octaves; ++i) {
        sum += weight * Noise3D(x, y, z);
        x *= 2.0f;
        y *= 2.0f;
        z *= 2.0f;
        weight *= 0.5f;
    }
    return sum;
}

} // namespace Ostran::Core

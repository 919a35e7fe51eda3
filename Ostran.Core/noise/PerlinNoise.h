#pragma once

namespace Ostran::Core {

// Improved gradient noise (quintic fade, twelve-edge gradients in 3-D), periodic with period 256 on every
// axis, and octave sums of it. Pure functions in 32-bit float arithmetic. Noise1D lies in [-1, 1].
// Coordinates beyond the 32-bit range and NaN are folded onto the lattice without undefined behaviour.
class PerlinNoise {
public:
    [[nodiscard]] static float Noise1D(float x);
    [[nodiscard]] static float Noise2D(float x, float y);
    [[nodiscard]] static float Noise3D(float x, float y, float z);

    // Octave i (from 0) adds 0.5^(i+1) times the noise at 2^i times the point; not normalised.
    // Zero or fewer octaves give 0.
    [[nodiscard]] static float Fbm1D(float x, int octaves);
    [[nodiscard]] static float Fbm2D(float x, float y, int octaves);
    [[nodiscard]] static float Fbm3D(float x, float y, float z, int octaves);

    template <class V2>
    [[nodiscard]] static float Noise2D(const V2& point) {
        return Noise2D(point.x, point.y);
    }
    template <class V3>
    [[nodiscard]] static float Noise3D(const V3& point) {
        return Noise3D(point.x, point.y, point.z);
    }
    template <class V2>
    [[nodiscard]] static float Fbm2D(const V2& point, int octaves) {
        return Fbm2D(point.x, point.y, octaves);
    }
    template <class V3>
    [[nodiscard]] static float Fbm3D(const V3& point, int octaves) {
        return Fbm3D(point.x, point.y, point.z, octaves);
    }
};

} // namespace Ostran::Core

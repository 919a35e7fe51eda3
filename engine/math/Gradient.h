#pragma once

#include <span>
#include <vector>

#include "engine/math/Color.h"

namespace Engine {

struct GradientColorKey {
    Color color;       // alpha ignored: a gradient's alpha comes from its alpha keys
    float time = 0.0f; // in [0, 1]

    constexpr GradientColorKey() = default;
    constexpr GradientColorKey(Color color, float time) : color(color), time(time) {}
};

struct GradientAlphaKey {
    float alpha = 1.0f;
    float time = 0.0f; // in [0, 1]

    constexpr GradientAlphaKey() = default;
    constexpr GradientAlphaKey(float alpha, float time) : alpha(alpha), time(time) {}
};

enum class GradientMode {
    Blend = 0, // interpolate linearly between neighbouring keys
    Fixed = 1, // the value of the first key at or after t (steps)
};

// Colour over t in [0, 1], from up to eight colour keys and up to eight alpha keys, evaluated apart.
// A new gradient is opaque white (keys at 0 and 1).
class Gradient {
public:
    static constexpr int MaxKeys = 8;

    Gradient();

    // Replaces both key lists (sorted by time here). Throws ArgumentException when either list is empty
    // or holds more than MaxKeys keys; the gradient is then unchanged.
    void SetKeys(std::span<const GradientColorKey> colorKeys, std::span<const GradientAlphaKey> alphaKeys);

    [[nodiscard]] const std::vector<GradientColorKey>& colorKeys() const { return colors; }
    void SetColorKeys(std::span<const GradientColorKey> keys) { SetKeys(keys, alphas); }
    [[nodiscard]] const std::vector<GradientAlphaKey>& alphaKeys() const { return alphas; }
    void SetAlphaKeys(std::span<const GradientAlphaKey> keys) { SetKeys(colors, keys); }

    [[nodiscard]] GradientMode mode() const { return gradientMode; }
    void SetMode(GradientMode mode) { gradientMode = mode; }

    // t is clamped to [0, 1]. Before the first key the first key's value holds, after the last the last's.
    [[nodiscard]] Color Evaluate(float t) const;

private:
    std::vector<GradientColorKey> colors;
    std::vector<GradientAlphaKey> alphas;
    GradientMode gradientMode = GradientMode::Blend;
};

} // namespace Engine

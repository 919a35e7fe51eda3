/*
 * Turns float colours into bytes, and blends and prints byte colours; conversion rounds to the
 * nearest byte while blending truncates.
 */
#include "engine/math/Color32.h"

#include <cmath>

namespace Engine {

namespace {

std::uint8_t ToByte(float c) {
    if (!(c > 0.0f)) { // also catches NaN
        return 0;
    }
    if (c >= 1.0f) {
        return 255;
    }
    return static_cast<std::uint8_t>(std::nearbyint(c * 255.0f)); // default rounding: ties to even
}

std::uint8_t LerpByte(std::uint8_t from, std::uint8_t to, float t) {
    // The subtraction is done in int, so falling channels work: 200 to 100 at 0.5 gives 150, and 0
    // to 255 gives 127.
    return static_cast<std::uint8_t>(static_cast<float>(from) + static_cast<float>(to - from) * t);
}

} // namespace

Color32::Color32(Color c) : r(ToByte(c.r)), g(ToByte(c.g)), b(ToByte(c.b)), a(ToByte(c.a)) {}

Color32 Color32::Lerp(Color32 from, Color32 to, float t) {
    t = t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
    // NaN fails both comparisons above and passes through the clamp unchanged.
    if (std::isnan(t)) {
        t = 0.0f;
    }
    return {LerpByte(from.r, to.r, t), LerpByte(from.g, to.g, t), LerpByte(from.b, to.b, t), LerpByte(from.a, to.a, t)};
}

std::string Color32::ToString() const {
    return "RGBA(" + std::to_string(r) + ", " + std::to_string(g) + ", " + std::to_string(b) + ", " +
           std::to_string(a) + ")";
}

} // namespace Engine

#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "engine/image/ImageCodec.h"

namespace Engine {

// JPEG through libjpeg-turbo's TurboJPEG API.
class JpegCodec {
public:
    // RGB, rows bottom-up. Data the library only warns about (a truncated or corrupt stream, which it
    // would fill with grey) is rejected too, and so is a stream too short for the size its header claims
    // (arithmetic-coded files beyond 512 pixels a byte fall under this). Throws FormatException naming `source`.
    [[nodiscard]] static DecodedImage Decode(std::span<const std::uint8_t> bytes, std::string_view source,
                                             const ImageLimits& limits = {});
    // Baseline JPEG, 4:2:0 chroma; `pixels` holds width × height × channels bytes (3 RGB or 4 RGBA, alpha
    // dropped), rows bottom-up. Quality is clamped to 1..100.
    [[nodiscard]] static std::vector<std::uint8_t> Encode(std::span<const std::uint8_t> pixels, int width, int height,
                                                          int channels, int quality);
};

} // namespace Engine

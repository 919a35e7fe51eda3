#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "engine/image/ImageCodec.h"

namespace Engine {

// PNG through libpng's simplified API.
class PngCodec {
public:
    // RGBA, rows bottom-up. Throws FormatException naming `source`.
    [[nodiscard]] static DecodedImage Decode(std::span<const std::uint8_t> bytes, std::string_view source,
                                             const ImageLimits& limits = {});
    // `pixels` holds width × height × channels bytes (1 grey, 3 RGB, 4 RGBA), rows bottom-up.
    [[nodiscard]] static std::vector<std::uint8_t> Encode(std::span<const std::uint8_t> pixels, int width, int height,
                                                          int channels);
};

} // namespace Engine

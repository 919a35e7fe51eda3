#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace Engine {

// Bounds on decoded images, checked from the file header before any pixel memory is allocated.
struct ImageLimits {
    int maxSide = 16384;
    std::uint64_t maxPixels = 256ull << 20;
};

// 8-bit pixels, rows bottom-up (row 0 is the bottom of the picture, as textures store them).
struct DecodedImage {
    int width = 0;
    int height = 0;
    int channels = 0; // 1 grey, 3 RGB, 4 RGBA
    std::vector<std::uint8_t> pixels;
};

enum class ImageFileType { Unknown, Png, Jpeg };

class ImageCodec {
public:
    // By the file's signature bytes.
    [[nodiscard]] static ImageFileType Detect(std::span<const std::uint8_t> bytes);
    // PNG gives RGBA, JPEG gives RGB. Throws FormatException naming `source` when the data is of neither
    // type, damaged, truncated or beyond the limits.
    [[nodiscard]] static DecodedImage Decode(std::span<const std::uint8_t> bytes, std::string_view source,
                                             const ImageLimits& limits = {});
    // Throws FormatException when width × height is beyond the limits.
    static void CheckSize(std::uint64_t width, std::uint64_t height, std::string_view source,
                          const ImageLimits& limits);
    // Throws FormatException when `fileBytes` cannot hold a picture of `width` × `height` even at the
    // format's best compression, so a short file whose header claims a huge picture is refused before its
    // pixel memory is allocated. `pixelsPerByte` is that best ratio.
    static void CheckPlausible(std::uint64_t width, std::uint64_t height, std::uint64_t fileBytes,
                               std::uint64_t pixelsPerByte, std::string_view source);
};

} // namespace Engine

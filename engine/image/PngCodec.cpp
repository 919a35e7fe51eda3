/*
 * Decodes and encodes PNG data in memory through libpng's simplified API, in which one png_image
 * carries the size, format and error message between calls. Decode begins the read to learn the
 * size, checks it, then finishes into an RGBA buffer. Encode writes twice, first to measure and
 * then to fill. A zero return from libpng becomes an exception with its message.
 */
#include "engine/image/PngCodec.h"

#include <string>

#include <png.h>

#include "engine/core/Exceptions.h"

namespace Engine {

namespace {

// Frees libpng's state on every exit path.
struct ImageGuard {
    // Held by reference, so the png_image must be declared before its guard and outlive it.
    png_image& image;
    ~ImageGuard() { png_image_free(&image); }
};

} // namespace

DecodedImage PngCodec::Decode(std::span<const std::uint8_t> bytes, std::string_view source, const ImageLimits& limits) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    ImageGuard guard{image};
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) {
        throw FormatException(std::string(source) + ": damaged PNG (" + image.message + ")");
    }
    ImageCodec::CheckSize(image.width, image.height, source, limits);
    // Deflate packs at most about 1032 bytes into one; at one bit per pixel that is 8256 pixels a byte.
    ImageCodec::CheckPlausible(image.width, image.height, bytes.size(), 8256, source);
    // Must be set before the size and stride macros, which compute from it; libpng converts the
    // file's own format to this one. A 100x50 image gives a stride of 400 and 20000 bytes.
    image.format = PNG_FORMAT_RGBA;
    DecodedImage decoded;
    decoded.width = static_cast<int>(image.width);
    decoded.height = static_cast<int>(image.height);
    decoded.channels = 4;
    decoded.pixels.resize(PNG_IMAGE_SIZE(image));
    const auto stride = static_cast<png_int_32>(PNG_IMAGE_ROW_STRIDE(image));
    // A negative stride stores the rows bottom-up, as textures keep them.
    if (!png_image_finish_read(&image, nullptr, decoded.pixels.data(), -stride, nullptr)) {
        throw FormatException(std::string(source) + ": damaged PNG (" + image.message + ")");
    }
    return decoded;
}

std::vector<std::uint8_t> PngCodec::Encode(std::span<const std::uint8_t> pixels, int width, int height, int channels) {
    // libpng is not told the length of pixels, so a shorter buffer would be read past its end.
    if (width <= 0 || height <= 0 || (channels != 1 && channels != 3 && channels != 4) ||
        pixels.size() != static_cast<size_t>(width) * static_cast<size_t>(height) * static_cast<size_t>(channels)) {
        throw ArgumentException("PngCodec::Encode: " + std::to_string(pixels.size()) + " bytes do not make a " +
                                std::to_string(width) + "x" + std::to_string(height) + " image of " +
                                std::to_string(channels) + " channels");
    }
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = channels == 4 ? PNG_FORMAT_RGBA : channels == 3 ? PNG_FORMAT_RGB : PNG_FORMAT_GRAY;
    ImageGuard guard{image};
    // Negative because the first row in pixels is the bottom one. A 100 pixel wide RGB image gives
    // -300.
    const auto stride = -static_cast<png_int_32>(width * channels);
    png_alloc_size_t size = 0;
    // With a null output pointer libpng only stores the number of bytes needed in size.
    if (!png_image_write_to_memory(&image, nullptr, &size, 0, pixels.data(), stride, nullptr)) {
        throw InvalidOperationException(std::string("PNG encoding failed: ") + image.message);
    }
    std::vector<std::uint8_t> out(size);
    if (!png_image_write_to_memory(&image, out.data(), &size, 0, pixels.data(), stride, nullptr)) {
        throw InvalidOperationException(std::string("PNG encoding failed: ") + image.message);
    }
    // The second call sets size to the bytes written, so the vector is cut to that.
    out.resize(size);
    return out;
}

} // namespace Engine

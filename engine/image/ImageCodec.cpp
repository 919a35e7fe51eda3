/*
 * Chooses an image decoder by the leading bytes of the data, not by a file name. It also holds two
 * size checks, which the PNG and JPEG decoders run after reading the header and before allocating
 * pixels. Each failure is thrown as a FormatException that starts with the source.
 */
#include "engine/image/ImageCodec.h"

#include <string>

#include "engine/core/Exceptions.h"
#include "engine/image/JpegCodec.h"
#include "engine/image/PngCodec.h"

namespace Engine {

ImageFileType ImageCodec::Detect(std::span<const std::uint8_t> bytes) {
    static constexpr std::uint8_t PngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (bytes.size() >= 8 && std::equal(std::begin(PngSignature), std::end(PngSignature), bytes.begin())) {
        return ImageFileType::Png;
    }
    // FF D8 is the JPEG start-of-image marker, and the next FF begins another marker. The length
    // tests come first so that short or empty input is not read past its end.
    if (bytes.size() >= 3 && bytes[0] == 0xff && bytes[1] == 0xd8 && bytes[2] == 0xff) {
        return ImageFileType::Jpeg;
    }
    return ImageFileType::Unknown;
}

DecodedImage ImageCodec::Decode(std::span<const std::uint8_t> bytes, std::string_view source,
                                const ImageLimits& limits) {
    switch (Detect(bytes)) {
    case ImageFileType::Png:
        return PngCodec::Decode(bytes, source, limits);
    case ImageFileType::Jpeg:
        return JpegCodec::Decode(bytes, source, limits);
    case ImageFileType::Unknown:
        break;
    }
    throw FormatException(std::string(source) + ": not a PNG or JPEG image");
}

void ImageCodec::CheckSize(std::uint64_t width, std::uint64_t height, std::string_view source,
                           const ImageLimits& limits) {
    const auto maxSide = static_cast<std::uint64_t>(limits.maxSide);
    // The sides are tested before the product, which bounds the multiplication. With the defaults,
    // 16384x16384 is exactly maxPixels and still passes.
    if (width == 0 || height == 0 || width > maxSide || height > maxSide || width * height > limits.maxPixels) {
        throw FormatException(std::string(source) + ": image of " + std::to_string(width) + "x" +
                              std::to_string(height) + " pixels, the limit is " + std::to_string(maxSide) +
                              " per side and " + std::to_string(limits.maxPixels) + " pixels");
    }
}

void ImageCodec::CheckPlausible(std::uint64_t width, std::uint64_t height, std::uint64_t fileBytes,
                                std::uint64_t pixelsPerByte, std::string_view source) {
    constexpr std::uint64_t Slack = 64 * 1024; // small pictures are never refused
    // The division rounds down, in the file's favour. At 512 pixels per byte, 1000x1000 needs 1953
    // bytes, so 1952 are refused.
    if (width * height > Slack && width * height / pixelsPerByte > fileBytes) {
        throw FormatException(std::string(source) + ": " + std::to_string(fileBytes) +
                              " bytes are too few for an image of " + std::to_string(width) + "x" +
                              std::to_string(height) + " pixels (truncated or damaged)");
    }
}

} // namespace Engine

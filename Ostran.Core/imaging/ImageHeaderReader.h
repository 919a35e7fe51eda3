#pragma once

#include <cstdint>
#include <filesystem>
#include <span>

#include "engine/core/Exceptions.h"

namespace Ostran::Core {

struct ImageSize {
    int32_t width = 0;
    int32_t height = 0;
    bool operator==(const ImageSize&) const = default;
};

// The bytes given are not an image the reader can size: no known signature, or a JPEG without the frame
// header it looks for. It is an argument error: the caller handed over something that is not a sizable
// image. Through the path form it comes wrapped once more, naming the path, with the original nested
// inside (std::rethrow_if_nested).
class ImageFormatException : public Engine::ArgumentException {
public:
    using Engine::ArgumentException::ArgumentException;
};

// Reads one byte at a time from a file or a memory block; every read is bounds-checked.
class ImageByteSource {
public:
    virtual ~ImageByteSource() = default;
    // Throws Engine::EndOfStreamException at the end of the data.
    virtual uint8_t ReadByte() = 0;
    virtual void Skip(uint32_t count);
};

// Tells the pixel size of a BMP, GIF, PNG or baseline JPEG from the first bytes of its header, without
// decoding the image. Signatures are tried after every byte read, in the order BMP, GIF87a, GIF89a, PNG,
// JPEG, so each size reader starts right behind the signature that matched.
//
// Errors: ImageFormatException for data it cannot size; Engine::EndOfStreamException when the data ends
// before the header does; Engine::ArgumentOutOfRangeException for a JPEG segment length below 2; and, for
// the path form, Engine::IOException when the path is missing, a folder or unreadable. Only the format
// error is wrapped by the path form; the others pass through unchanged.
class ImageHeaderReader {
public:
    [[nodiscard]] static ImageSize GetDimensions(const std::filesystem::path& path);
    [[nodiscard]] static ImageSize GetDimensions(std::span<const uint8_t> bytes);
    [[nodiscard]] static ImageSize GetDimensions(ImageByteSource& source);

    [[nodiscard]] static int16_t ReadInt16BigEndian(ImageByteSource& source);
    [[nodiscard]] static int32_t ReadInt32BigEndian(ImageByteSource& source);
    [[nodiscard]] static bool HasPrefix(std::span<const uint8_t> bytes, std::span<const uint8_t> prefix);
};

} // namespace Ostran::Core

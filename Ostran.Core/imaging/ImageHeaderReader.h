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

// Every failure to size an image: unknown signature, a JPEG without a baseline frame, a header cut short,
// a malformed segment. A missing or unreadable file is an Engine::IOException instead.
class ImageFormatException : public Engine::FormatException {
public:
    using Engine::FormatException::FormatException;
};

// Reads one byte at a time from a file or a memory block; every read is bounds-checked.
class ImageByteSource {
public:
    virtual ~ImageByteSource() = default;
    // Throws ImageFormatException at the end of the data.
    virtual uint8_t ReadByte() = 0;
    virtual void Skip(uint32_t count);
};

// Tells the pixel size of a BMP, GIF, PNG or baseline JPEG from the first bytes of its header, without
// decoding the image. Signatures are tried after every byte read, in the order BMP, GIF87a, GIF89a, PNG,
// JPEG, so each size reader starts right behind the signature that matched.
class ImageHeaderReader {
public:
    [[nodiscard]] static ImageSize GetDimensions(const std::filesystem::path& path);
    [[nodiscard]] static ImageSize GetDimensions(std::span<const uint8_t> bytes);
    [[nodiscard]] static ImageSize GetDimensions(ImageByteSource& source);

    [[nodiscard]] static int16_t ReadInt16BigEndian(ImageByteSource& source);
    [[nodiscard]] static int32_t ReadInt32BigEndian(ImageByteSource& source);
    [[nodiscard]] static bool HasPrefix(std::span<const uint8_t> bytes, std::span<const uint8_t> prefix);

private:
    static ImageSize ReadBmpSize(ImageByteSource& source);
    static ImageSize ReadGifSize(ImageByteSource& source);
    static ImageSize ReadPngSize(ImageByteSource& source);
    static ImageSize ReadJpegSize(ImageByteSource& source);
};

} // namespace Ostran::Core

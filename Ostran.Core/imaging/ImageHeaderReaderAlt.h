#pragma once

#include <cstdint>
#include <filesystem>
#include <span>

#include "Ostran.Core/imaging/ImageHeaderReader.h"

namespace Ostran::Core {

struct ImageSizeAlt {
    int32_t width = 0;
    int32_t height = 0;
    bool operator==(const ImageSizeAlt&) const = default;
};

// A second header reader with one signature more: data that starts with FF D9 is walked as JPEG segments
// in which a progressive frame header (C2) ends the search as well as a baseline one (C0). Data that
// starts with FF D8 is read exactly as ImageHeaderReader reads it, so a progressive JPEG with a normal
// start still fails here. Errors as for ImageHeaderReader.
class ImageHeaderReaderAlt {
public:
    [[nodiscard]] static ImageSizeAlt GetDimensions(const std::filesystem::path& path);
    [[nodiscard]] static ImageSizeAlt GetDimensions(std::span<const uint8_t> bytes);
    [[nodiscard]] static ImageSizeAlt GetDimensions(ImageByteSource& source);

    [[nodiscard]] static int16_t ReadInt16BigEndian(ImageByteSource& source);
    [[nodiscard]] static int32_t ReadInt32BigEndian(ImageByteSource& source);
    [[nodiscard]] static bool HasPrefix(std::span<const uint8_t> bytes, std::span<const uint8_t> prefix);
};

} // namespace Ostran::Core

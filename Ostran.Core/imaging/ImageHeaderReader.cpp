/*
 * Answers the public size queries by passing each input to the shared header parser with the
 * Standard signature set, so data starting FF D9 is not recognised here.
 */
#include "Ostran.Core/imaging/ImageHeaderReader.h"

#include "Ostran.Core/imaging/detail/ImageHeaders.h"

namespace Ostran::Core {

using detail::ImageSignatures;

// Reads and drops one byte at a time, so skipping past the end throws from ReadByte with the
// earlier bytes already consumed.
void ImageByteSource::Skip(uint32_t count) {
    for (uint32_t i = 0; i < count; ++i) {
        (void)ReadByte();
    }
}

ImageSize ImageHeaderReader::GetDimensions(const std::filesystem::path& path) {
    return detail::ReadImageHeader(path, ImageSignatures::Standard);
}

ImageSize ImageHeaderReader::GetDimensions(std::span<const uint8_t> bytes) {
    return detail::ReadImageHeader(bytes, ImageSignatures::Standard);
}

ImageSize ImageHeaderReader::GetDimensions(ImageByteSource& source) {
    return detail::ReadImageHeader(source, ImageSignatures::Standard);
}

int16_t ImageHeaderReader::ReadInt16BigEndian(ImageByteSource& source) {
    // The cast reinterprets the two bytes as signed: FF FE gives -2.
    return static_cast<int16_t>(detail::ReadUInt16BigEndian(source));
}

int32_t ImageHeaderReader::ReadInt32BigEndian(ImageByteSource& source) {
    return detail::ReadInt32BigEndian(source);
}

bool ImageHeaderReader::HasPrefix(std::span<const uint8_t> bytes, std::span<const uint8_t> prefix) {
    return detail::HasPrefix(bytes, prefix);
}

} // namespace Ostran::Core

/*
 * Runs the same shared parser as the plain reader but with the WithAnyFrameJpeg signature set,
 * then converts the result to this reader's own size type.
 */
#include "Ostran.Core/imaging/ImageHeaderReaderAlt.h"

#include "Ostran.Core/imaging/detail/ImageHeaders.h"

namespace Ostran::Core {

namespace {
// ImageSizeAlt is a distinct type with no conversion from ImageSize, so the two fields are copied
// across.
ImageSizeAlt ToAlt(ImageSize size) {
    return {size.width, size.height};
}
} // namespace

using detail::ImageSignatures;

ImageSizeAlt ImageHeaderReaderAlt::GetDimensions(const std::filesystem::path& path) {
    return ToAlt(detail::ReadImageHeader(path, ImageSignatures::WithAnyFrameJpeg));
}

ImageSizeAlt ImageHeaderReaderAlt::GetDimensions(std::span<const uint8_t> bytes) {
    return ToAlt(detail::ReadImageHeader(bytes, ImageSignatures::WithAnyFrameJpeg));
}

ImageSizeAlt ImageHeaderReaderAlt::GetDimensions(ImageByteSource& source) {
    return ToAlt(detail::ReadImageHeader(source, ImageSignatures::WithAnyFrameJpeg));
}

int16_t ImageHeaderReaderAlt::ReadInt16BigEndian(ImageByteSource& source) {
    // The bytes are combined unsigned and only then taken as signed, so 80 00 gives -32768.
    return static_cast<int16_t>(detail::ReadUInt16BigEndian(source));
}

int32_t ImageHeaderReaderAlt::ReadInt32BigEndian(ImageByteSource& source) {
    return detail::ReadInt32BigEndian(source);
}

bool ImageHeaderReaderAlt::HasPrefix(std::span<const uint8_t> bytes, std::span<const uint8_t> prefix) {
    return detail::HasPrefix(bytes, prefix);
}

} // namespace Ostran::Core

#pragma once

#include <cstdint>
#include <filesystem>

#include "Ostran.Core/imaging/ImageHeaderReader.h"

namespace Ostran::Core::detail {

// Which signature table a header read uses: the plain reader's five, or those and the end-marker
// signature whose JPEG walk also stops at a progressive frame.
enum class ImageSignatures { Standard, WithAnyFrameJpeg };

[[nodiscard]] ImageSize ReadImageHeader(ImageByteSource& source, ImageSignatures signatures);
[[nodiscard]] ImageSize ReadImageHeader(const std::filesystem::path& path, ImageSignatures signatures);
[[nodiscard]] ImageSize ReadImageHeader(std::span<const uint8_t> bytes, ImageSignatures signatures);

[[nodiscard]] uint16_t ReadUInt16BigEndian(ImageByteSource& source);
[[nodiscard]] int32_t ReadInt32BigEndian(ImageByteSource& source);
[[nodiscard]] bool HasPrefix(std::span<const uint8_t> bytes, std::span<const uint8_t> prefix);

} // namespace Ostran::Core::detail

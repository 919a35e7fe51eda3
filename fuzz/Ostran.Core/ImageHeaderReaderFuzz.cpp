// Image header reading on arbitrary bytes: every outcome is a size or an ImageFormatException.
#include <cstddef>
#include <cstdint>
#include <span>

#include "Ostran.Core/imaging/ImageHeaderReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    try {
        (void)Ostran::Core::ImageHeaderReader::GetDimensions(std::span<const uint8_t>(data, size));
    } catch (const Ostran::Core::ImageFormatException&) {
    }
    return 0;
}

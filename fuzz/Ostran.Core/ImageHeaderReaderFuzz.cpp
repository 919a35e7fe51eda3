// Image header reading on arbitrary bytes, by both readers: every outcome is a size, an argument error
// (data that cannot be sized, a bad segment length) or the end of the data.
#include <cstddef>
#include <cstdint>
#include <span>

#include "Ostran.Core/imaging/ImageHeaderReader.h"
#include "Ostran.Core/imaging/ImageHeaderReaderAlt.h"
#include "engine/core/Exceptions.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::span<const uint8_t> bytes(data, size);
    try {
        (void)Ostran::Core::ImageHeaderReader::GetDimensions(bytes);
    } catch (const Engine::ArgumentException&) {
    } catch (const Engine::EndOfStreamException&) {
    }
    try {
        (void)Ostran::Core::ImageHeaderReaderAlt::GetDimensions(bytes);
    } catch (const Engine::ArgumentException&) {
    } catch (const Engine::EndOfStreamException&) {
    }
    return 0;
}

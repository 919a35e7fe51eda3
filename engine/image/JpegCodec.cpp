/*
 * Decodes and encodes JPEG data in memory through TurboJPEG. Each call creates its own library
 * handle, and a unique_ptr releases it on return or throw. Decode reads the header, lets
 * ImageCodec judge the size, and only then allocates and decompresses. Encode checks its
 * arguments, compresses into a buffer the library allocates, and copies that into a vector.
 */
#include "engine/image/JpegCodec.h"

#include <algorithm>
#include <memory>
#include <string>

#include <turbojpeg.h>

#include "engine/core/Exceptions.h"

namespace Engine {

namespace {

struct HandleDeleter {
    void operator()(void* handle) const { tjDestroy(handle); }
};
using Handle = std::unique_ptr<void, HandleDeleter>;

// The compressed buffer comes from TurboJPEG's allocator, so it must go back through tjFree, not
// delete.
struct BufferDeleter {
    void operator()(unsigned char* buffer) const { tjFree(buffer); }
};

} // namespace

DecodedImage JpegCodec::Decode(std::span<const std::uint8_t> bytes, std::string_view source,
                               const ImageLimits& limits) {
    const Handle handle(tjInitDecompress());
    if (!handle) {
        throw InvalidOperationException("Cannot start the JPEG decoder");
    }
    int width = 0;
    int height = 0;
    int subsampling = 0;
    int colorspace = 0;
    if (tjDecompressHeader3(handle.get(), bytes.data(), static_cast<unsigned long>(bytes.size()), &width, &height,
                            &subsampling, &colorspace) != 0) {
        throw FormatException(std::string(source) + ": damaged JPEG (" + tjGetErrorStr2(handle.get()) + ")");
    }
    // A negative int cast directly would become a huge unsigned number; as zero it is refused by
    // CheckSize.
    const auto pixelsWide = static_cast<std::uint64_t>(std::max(width, 0));
    const auto pixelsHigh = static_cast<std::uint64_t>(std::max(height, 0));
    ImageCodec::CheckSize(pixelsWide, pixelsHigh, source, limits);
    // Every 8x8 block costs at least one bit of Huffman code in some scan: at most 512 pixels a byte.
    ImageCodec::CheckPlausible(pixelsWide, pixelsHigh, bytes.size(), 512, source);
    DecodedImage decoded;
    decoded.width = width;
    decoded.height = height;
    decoded.channels = 3;
    decoded.pixels.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 3);
    // Pitch 0 means rows packed without padding, width * 3 bytes each, which is how the buffer was
    // sized. TJFLAG_STOPONWARNING makes the library give up at the first warning instead of
    // decoding on through damaged data.
    if (tjDecompress2(handle.get(), bytes.data(), static_cast<unsigned long>(bytes.size()), decoded.pixels.data(),
                      width, 0, height, TJPF_RGB, TJFLAG_BOTTOMUP | TJFLAG_STOPONWARNING) != 0) {
        throw FormatException(std::string(source) + ": damaged JPEG (" + tjGetErrorStr2(handle.get()) + ")");
    }
    return decoded;
}

std::vector<std::uint8_t> JpegCodec::Encode(std::span<const std::uint8_t> pixels, int width, int height, int channels,
                                            int quality) {
    // The size must match exactly because tjCompress2 is given no buffer length. A 4x2 RGB image
    // needs 24 bytes.
    if (width <= 0 || height <= 0 || (channels != 3 && channels != 4) ||
        pixels.size() != static_cast<size_t>(width) * static_cast<size_t>(height) * static_cast<size_t>(channels)) {
        throw ArgumentException("JpegCodec::Encode: " + std::to_string(pixels.size()) + " bytes do not make a " +
                                std::to_string(width) + "x" + std::to_string(height) + " image of " +
                                std::to_string(channels) + " channels");
    }
    const Handle handle(tjInitCompress());
    if (!handle) {
        throw InvalidOperationException("Cannot start the JPEG encoder");
    }
    // Starting from null asks the library to allocate the output buffer.
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    const int result = tjCompress2(handle.get(), pixels.data(), width, 0, height, channels == 4 ? TJPF_RGBA : TJPF_RGB,
                                   &buffer, &size, TJSAMP_420, std::clamp(quality, 1, 100), TJFLAG_BOTTOMUP);
    // Ownership is taken before the result is tested, so the buffer is freed when encoding fails
    // and also when the copy below throws.
    const std::unique_ptr<unsigned char, BufferDeleter> owned(buffer);
    if (result != 0) {
        throw InvalidOperationException(std::string("JPEG encoding failed: ") + tjGetErrorStr2(handle.get()));
    }
    return std::vector<std::uint8_t>(buffer, buffer + size);
}

} // namespace Engine

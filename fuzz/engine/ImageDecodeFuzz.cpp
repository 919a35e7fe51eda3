// Decodes arbitrary bytes as a PNG or JPEG image, as texture loading does. The limits are lower than
// the game's so that a lying header costs little memory per run; the check itself is the same.
#include <cstddef>
#include <cstdint>
#include <span>

#include "engine/core/Debug.h"
#include "engine/core/Exceptions.h"
#include "engine/image/ImageCodec.h"
#include "engine/image/Texture2D.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    static const bool quiet = [] {
        Engine::Debug::SetEchoToStderr(false);
        return true;
    }();
    (void)quiet;
    Engine::ImageLimits limits;
    limits.maxSide = 4096;
    limits.maxPixels = 4u << 20;
    const std::span bytes(data, size);
    try {
        const Engine::DecodedImage image = Engine::ImageCodec::Decode(bytes, "fuzz", limits);
        if (image.pixels.size() != static_cast<size_t>(image.width) * static_cast<size_t>(image.height) *
                                       static_cast<size_t>(image.channels)) {
            __builtin_trap();
        }
    } catch (const Engine::FormatException&) {
    }
    Engine::Texture2D texture(2, 2);
    (void)texture.LoadImage(bytes, false, limits);
    return 0;
}

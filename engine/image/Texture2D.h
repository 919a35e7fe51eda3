#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/image/ImageCodec.h"
#include "engine/math/Color.h"
#include "engine/math/Color32.h"

namespace Engine {

// Pixel layouts. 8-bit channels in the order of the name; RGBAHalf and RGBAFloat hold 16- and 32-bit floats.
enum class TextureFormat { Alpha8, R8, RGB24, RGBA32, ARGB32, RGBAHalf, RGBAFloat };
enum class FilterMode { Point, Bilinear, Trilinear };
enum class TextureWrapMode { Repeat, Clamp, Mirror, MirrorOnce };

// A texture's pixels on the CPU side. Row 0 is the bottom row, as on the platform; image files are
// flipped on load and encode. Changes reach the GPU side only at Apply(), which bumps version().
// Textures are shared, immutable-once-applied assets, so they are held by shared_ptr.
class Texture2D : public Object {
public:
    static constexpr int MaxSize = 16384;

    // Throws ArgumentOutOfRangeException for a size outside 1..MaxSize. Pixels start as zero.
    Texture2D(int width, int height, TextureFormat format = TextureFormat::RGBA32, bool mipChain = true);

    [[nodiscard]] int width() const { return texWidth; }
    [[nodiscard]] int height() const { return texHeight; }
    [[nodiscard]] TextureFormat format() const { return texFormat; }
    [[nodiscard]] bool mipChain() const { return hasMips; }
    [[nodiscard]] int mipmapCount() const;
    [[nodiscard]] FilterMode filterMode() const { return filter; }
    void SetFilterMode(FilterMode mode) { filter = mode; }
    [[nodiscard]] TextureWrapMode wrapMode() const { return wrap; }
    void SetWrapMode(TextureWrapMode mode) { wrap = mode; }

    // Coordinates outside the texture follow the wrap mode.
    [[nodiscard]] Color GetPixel(int x, int y) const;
    // Coordinates outside the texture are ignored.
    void SetPixel(int x, int y, Color color);
    // Row by row from the bottom; width × height entries.
    [[nodiscard]] std::vector<Color> GetPixels() const;
    [[nodiscard]] std::vector<Color32> GetPixels32() const;
    // Throws ArgumentException unless there are exactly width × height entries.
    void SetPixels(std::span<const Color> colors);
    void SetPixels32(std::span<const Color32> colors);

    // The pixel bytes in the format's layout; valid until the next Reinitialize, LoadImage or
    // LoadRawTextureData.
    [[nodiscard]] std::span<const std::uint8_t> GetRawTextureData() const { return pixels; }
    // Throws ArgumentException unless the size matches the texture's.
    void LoadRawTextureData(std::span<const std::uint8_t> bytes);

    // Marks the pixels for upload by the renderer.
    void Apply(bool updateMipmaps = true, bool makeNoLongerReadable = false);
    // Incremented by every Apply (and by LoadImage, which applies); the renderer uploads when it changed.
    [[nodiscard]] std::uint64_t version() const { return uploadVersion; }

    // New size (and format); pixels are cleared. False for a size outside 1..MaxSize.
    bool Reinitialize(int width, int height);
    bool Reinitialize(int width, int height, TextureFormat format) {
        return Reinitialize(width, height, format, hasMips);
    }
    bool Reinitialize(int width, int height, TextureFormat format, bool hasMipMap);

    // Replaces size, format (RGBA32 for PNG, RGB24 for JPEG) and pixels with a decoded PNG or JPEG, and
    // applies. On damaged data, or an image beyond the limits, logs an error and returns false with the
    // texture unchanged.
    bool LoadImage(std::span<const std::uint8_t> bytes, bool markNonReadable = false, const ImageLimits& limits = {});

    [[nodiscard]] std::vector<std::uint8_t> EncodeToPNG() const;
    // Baseline JPEG; alpha is dropped.
    [[nodiscard]] std::vector<std::uint8_t> EncodeToJPG(int quality = 75) const;

    [[nodiscard]] static int BytesPerPixel(TextureFormat format);

private:
    [[nodiscard]] size_t Offset(int x, int y) const;
    [[nodiscard]] Color ReadAt(size_t offset) const;
    void WriteAt(size_t offset, Color color);
    [[nodiscard]] std::vector<std::uint8_t> To8Bit(int channels) const;

    int texWidth;
    int texHeight;
    TextureFormat texFormat;
    bool hasMips;
    FilterMode filter = FilterMode::Bilinear;
    TextureWrapMode wrap = TextureWrapMode::Repeat;
    std::vector<std::uint8_t> pixels;
    std::uint64_t uploadVersion = 0;
};

} // namespace Engine

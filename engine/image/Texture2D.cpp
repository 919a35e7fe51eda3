/*
 * Keeps a texture's pixels as one tightly packed byte array and converts between that layout and
 * Color. The colour accessors go through ReadAt and WriteAt, which alone know the channel order of
 * each format. Size, format and the byte array must change together, because offsets are computed
 * from the fields without a bounds check. Writing pixels does not raise the version; that takes
 * Apply, which LoadImage calls itself. Encoding first reduces the pixels to 8 bits per channel and
 * then hands them to a codec.
 */
#include "engine/image/Texture2D.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <string>

#include "engine/core/Debug.h"
#include "engine/core/Exceptions.h"
#include "engine/image/JpegCodec.h"
#include "engine/image/PngCodec.h"
#include "engine/image/detail/HalfFloat.h"

namespace Engine {

namespace {

bool ValidSize(int width, int height) {
    return width >= 1 && height >= 1 && width <= Texture2D::MaxSize && height <= Texture2D::MaxSize;
}

// Clamps before rounding, so lround only sees values between 0 and 255. 0.5 gives 127.5 and is
// stored as 128; infinity gives 255. A byte that went through FromByte comes back unchanged.
std::uint8_t ToByte(float value) {
    if (!(value > 0.f)) { // NaN and negatives
        return 0;
    }
    return value >= 1.f ? 255 : static_cast<std::uint8_t>(std::lround(value * 255.f));
}

float FromByte(std::uint8_t value) {
    return static_cast<float>(value) / 255.f;
}

// Maps any coordinate to 0..size - 1, so that the result can go straight to Offset.
int Wrap(int coordinate, int size, TextureWrapMode mode) {
    switch (mode) {
    case TextureWrapMode::Repeat:
        // % keeps the sign of the coordinate, so size is added and the remainder taken again: with
        // size 4, -1 gives -1, then 3.
        return ((coordinate % size) + size) % size;
    case TextureWrapMode::Clamp:
        return std::clamp(coordinate, 0, size - 1);
    case TextureWrapMode::Mirror: {
        // One period is the texture followed by its mirror image, with the edge pixel repeated.
        // With size 4 the period is 8: coordinate 4 gives 7 - 4 = 3, and -1 becomes 7, which gives
        // 0.
        const int period = 2 * size;
        const int m = ((coordinate % period) + period) % period;
        return m < size ? m : period - 1 - m;
    }
    case TextureWrapMode::MirrorOnce:
        // Reflects once around the left edge, then clamps: with size 4, -1 gives 0, -4 gives 3,
        // and both -5 and 4 stay at 3.
        return std::clamp(coordinate < 0 ? -coordinate - 1 : coordinate, 0, size - 1);
    }
    return 0;
}

} // namespace

Texture2D::Texture2D(int width, int height, TextureFormat format, bool mipChain)
    : texWidth(width), texHeight(height), texFormat(format), hasMips(mipChain) {
    if (!ValidSize(width, height)) {
        throw ArgumentOutOfRangeException("Texture size " + std::to_string(width) + "x" + std::to_string(height) +
                                          " is outside 1.." + std::to_string(MaxSize) + " per side");
    }
    // Multiplied as size_t because the product can pass the range of int: 16384 x 16384 at 8 bytes
    // is already 2^31.
    pixels.assign(static_cast<size_t>(width) * static_cast<size_t>(height) * static_cast<size_t>(BytesPerPixel(format)),
                  0);
}

// Must agree with the bytes ReadAt and WriteAt touch per format, since it sets both the buffer
// size and the step between pixels.
int Texture2D::BytesPerPixel(TextureFormat format) {
    switch (format) {
    case TextureFormat::Alpha8:
    case TextureFormat::R8:
        return 1;
    case TextureFormat::RGB24:
        return 3;
    case TextureFormat::RGBA32:
    case TextureFormat::ARGB32:
        return 4;
    case TextureFormat::RGBAHalf:
        return 8;
    case TextureFormat::RGBAFloat:
        return 16;
    }
    return 4;
}

// Counts the levels from the larger side halved down to 1: 256 and 300 both give 9, and 1 gives 1.
// It is only a number; `pixels` holds the full-size level alone.
int Texture2D::mipmapCount() const {
    return hasMips ? std::bit_width(static_cast<unsigned>(std::max(texWidth, texHeight))) : 1;
}

// Needs coordinates already inside the texture. In a 4 wide RGB24 texture, (1, 2) is pixel 2 * 4 +
// 1 = 9 and starts at byte 27.
size_t Texture2D::Offset(int x, int y) const {
    return (static_cast<size_t>(y) * static_cast<size_t>(texWidth) + static_cast<size_t>(x)) *
           static_cast<size_t>(BytesPerPixel(texFormat));
}

// Channels the format lacks get fixed values: Alpha8 reads as white with the stored alpha, R8 has
// zero green and blue, and both R8 and RGB24 are opaque.
Color Texture2D::ReadAt(size_t offset) const {
    const std::uint8_t* p = pixels.data() + offset;
    switch (texFormat) {
    case TextureFormat::Alpha8:
        return {1.f, 1.f, 1.f, FromByte(p[0])};
    case TextureFormat::R8:
        return {FromByte(p[0]), 0.f, 0.f, 1.f};
    case TextureFormat::RGB24:
        return {FromByte(p[0]), FromByte(p[1]), FromByte(p[2]), 1.f};
    case TextureFormat::RGBA32:
        return {FromByte(p[0]), FromByte(p[1]), FromByte(p[2]), FromByte(p[3])};
    case TextureFormat::ARGB32:
        return {FromByte(p[1]), FromByte(p[2]), FromByte(p[3]), FromByte(p[0])};
    case TextureFormat::RGBAHalf: {
        std::uint16_t h[4];
        // Copied out with memcpy because a byte buffer may not be read through a uint16_t pointer.
        std::memcpy(h, p, sizeof(h));
        return {detail::HalfToFloat(h[0]), detail::HalfToFloat(h[1]), detail::HalfToFloat(h[2]),
                detail::HalfToFloat(h[3])};
    }
    case TextureFormat::RGBAFloat: {
        Color c;
        // Copies a Color as it lies in memory, so its size must stay equal to the 16 bytes that
        // BytesPerPixel reports.
        std::memcpy(&c, p, sizeof(c));
        return c;
    }
    }
    return {};
}

// The counterpart of ReadAt; a change of channel order has to be made in both. Channels the format
// lacks are dropped, and 8-bit formats clamp to 0..1, while the two float formats can keep values
// outside that range.
void Texture2D::WriteAt(size_t offset, Color c) {
    std::uint8_t* p = pixels.data() + offset;
    switch (texFormat) {
    case TextureFormat::Alpha8:
        p[0] = ToByte(c.a);
        break;
    case TextureFormat::R8:
        p[0] = ToByte(c.r);
        break;
    case TextureFormat::RGB24:
        p[0] = ToByte(c.r);
        p[1] = ToByte(c.g);
        p[2] = ToByte(c.b);
        break;
    case TextureFormat::RGBA32:
        p[0] = ToByte(c.r);
        p[1] = ToByte(c.g);
        p[2] = ToByte(c.b);
        p[3] = ToByte(c.a);
        break;
    case TextureFormat::ARGB32:
        p[0] = ToByte(c.a);
        p[1] = ToByte(c.r);
        p[2] = ToByte(c.g);
        p[3] = ToByte(c.b);
        break;
    case TextureFormat::RGBAHalf: {
        const std::uint16_t h[4] = {detail::FloatToHalf(c.r), detail::FloatToHalf(c.g), detail::FloatToHalf(c.b),
                                    detail::FloatToHalf(c.a)};
        std::memcpy(p, h, sizeof(h));
        break;
    }
    case TextureFormat::RGBAFloat:
        std::memcpy(p, &c, sizeof(c));
        break;
    }
}

Color Texture2D::GetPixel(int x, int y) const {
    return ReadAt(Offset(Wrap(x, texWidth, wrap), Wrap(y, texHeight, wrap)));
}

void Texture2D::SetPixel(int x, int y, Color color) {
    // Without this check x = texWidth would land on the first pixel of the next row instead of
    // failing.
    if (x >= 0 && y >= 0 && x < texWidth && y < texHeight) {
        WriteAt(Offset(x, y), color);
    }
}

std::vector<Color> Texture2D::GetPixels() const {
    const size_t count = static_cast<size_t>(texWidth) * static_cast<size_t>(texHeight);
    const auto step = static_cast<size_t>(BytesPerPixel(texFormat));
    std::vector<Color> colors(count);
    for (size_t i = 0; i < count; ++i) {
        // Counting straight through works because rows have no padding, so i equals y * width + x,
        // as in Offset.
        colors[i] = ReadAt(i * step);
    }
    return colors;
}

// Goes through Color for every format, so float pixels are clamped to 0..1 before they become
// bytes.
std::vector<Color32> Texture2D::GetPixels32() const {
    const std::vector<Color> colors = GetPixels();
    std::vector<Color32> result(colors.size());
    std::transform(colors.begin(), colors.end(), result.begin(), [](const Color& c) {
        return Color32{ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)};
    });
    return result;
}

void Texture2D::SetPixels(std::span<const Color> colors) {
    const size_t count = static_cast<size_t>(texWidth) * static_cast<size_t>(texHeight);
    // Checked before the first write, so a wrong count leaves the pixels as they were. SetPixels32
    // relies on this check too.
    if (colors.size() != count) {
        throw ArgumentException("SetPixels got " + std::to_string(colors.size()) + " colours for a " +
                                std::to_string(texWidth) + "x" + std::to_string(texHeight) + " texture (" +
                                std::to_string(count) + " expected)");
    }
    const auto step = static_cast<size_t>(BytesPerPixel(texFormat));
    for (size_t i = 0; i < count; ++i) {
        WriteAt(i * step, colors[i]);
    }
}

void Texture2D::SetPixels32(std::span<const Color32> colors) {
    std::vector<Color> converted(colors.size());
    std::transform(colors.begin(), colors.end(), converted.begin(), [](const Color32& c) {
        return Color{FromByte(c.r), FromByte(c.g), FromByte(c.b), FromByte(c.a)};
    });
    SetPixels(converted);
}

// The bytes are taken as they are, in the current format and row order; only their total size is
// checked.
void Texture2D::LoadRawTextureData(std::span<const std::uint8_t> bytes) {
    if (bytes.size() != pixels.size()) {
        throw ArgumentException("LoadRawTextureData got " + std::to_string(bytes.size()) +
                                " bytes, the texture holds " + std::to_string(pixels.size()));
    }
    std::copy(bytes.begin(), bytes.end(), pixels.begin());
}

// Both flags are ignored; the new version number is the only effect.
void Texture2D::Apply(bool /*updateMipmaps*/, bool /*makeNoLongerReadable*/) {
    ++uploadVersion;
}

bool Texture2D::Reinitialize(int width, int height) {
    return Reinitialize(width, height, texFormat, hasMips);
}

bool Texture2D::Reinitialize(int width, int height, TextureFormat format, bool hasMipMap) {
    // Nothing has been assigned yet, so a refused size leaves the texture as it was. On success
    // the version stays the same until Apply is called.
    if (!ValidSize(width, height)) {
        return false;
    }
    texWidth = width;
    texHeight = height;
    texFormat = format;
    hasMips = hasMipMap;
    pixels.assign(static_cast<size_t>(width) * static_cast<size_t>(height) * static_cast<size_t>(BytesPerPixel(format)),
                  0);
    return true;
}

bool Texture2D::LoadImage(std::span<const std::uint8_t> bytes, bool /*markNonReadable*/, const ImageLimits& limits) {
    // Decoding goes into a local image, and the members change only once it has succeeded.
    // Exceptions other than FormatException pass through to the caller.
    DecodedImage image;
    try {
        image = ImageCodec::Decode(bytes, name().empty() ? "image data" : name(), limits);
    } catch (const FormatException& error) {
        Debug::LogError(std::string("LoadImage: ") + error.what(), this);
        return false;
    }
    texWidth = image.width;
    texHeight = image.height;
    // Any channel count but 4 is labelled RGB24, so the decoder has to deliver 3 or 4 packed
    // channels to match the offsets. The mip flag, filter and wrap mode are kept.
    texFormat = image.channels == 4 ? TextureFormat::RGBA32 : TextureFormat::RGB24;
    pixels = std::move(image.pixels);
    Apply();
    return true;
}

// Returns RGBA, RGB or one grey channel, rows still bottom-up. Matching layouts are copied as
// stored, which matters for Alpha8: on the slower path its red channel would be 255 everywhere.
std::vector<std::uint8_t> Texture2D::To8Bit(int channels) const {
    if ((channels == 4 && texFormat == TextureFormat::RGBA32) || (channels == 3 && texFormat == TextureFormat::RGB24) ||
        (channels == 1 && (texFormat == TextureFormat::R8 || texFormat == TextureFormat::Alpha8))) {
        return pixels;
    }
    const std::vector<Color32> colors = GetPixels32();
    std::vector<std::uint8_t> out;
    out.reserve(colors.size() * static_cast<size_t>(channels));
    for (const Color32& c : colors) {
        out.push_back(c.r);
        if (channels >= 3) {
            out.push_back(c.g);
            out.push_back(c.b);
        }
        if (channels == 4) {
            out.push_back(c.a);
        }
    }
    return out;
}

std::vector<std::uint8_t> Texture2D::EncodeToPNG() const {
    // The count follows the format, so 8-bit pixels are passed on as stored. ARGB32 is reordered
    // to RGBA, and the float formats are clamped to four 8-bit channels.
    int channels = 4;
    if (texFormat == TextureFormat::RGB24) {
        channels = 3;
    } else if (texFormat == TextureFormat::R8 || texFormat == TextureFormat::Alpha8) {
        channels = 1;
    }
    return PngCodec::Encode(To8Bit(channels), texWidth, texHeight, channels);
}

std::vector<std::uint8_t> Texture2D::EncodeToJPG(int quality) const {
    return JpegCodec::Encode(To8Bit(3), texWidth, texHeight, 3, quality);
}

} // namespace Engine

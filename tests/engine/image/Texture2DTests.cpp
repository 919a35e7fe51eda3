/*
 * Tests textures from pixel storage up to image files and sprites. Textures are filled with a
 * gradient, encoded to PNG or JPEG, decoded again and compared, with row zero as the bottom of the
 * picture throughout. Damaged, oversized or falsely labelled files must be refused without
 * touching the target texture. The remaining tests fix the numeric rules: rounding per format,
 * half floats, wrap modes, mipmap counts, size checks and sprite rectangles. Two small helpers
 * patch file headers byte by byte.
 */
#include <algorithm>
#include <bit>
#include <cmath>

#include <gtest/gtest.h>
#include <png.h>

#include "engine/core/Debug.h"
#include "engine/core/Exceptions.h"
#include "engine/image/ImageCodec.h"
#include "engine/image/JpegCodec.h"
#include "engine/image/PngCodec.h"
#include "engine/image/Sprite.h"
#include "engine/image/Texture2D.h"
#include "engine/image/detail/HalfFloat.h"

namespace Engine {
namespace {

using Bytes = std::vector<std::uint8_t>;

// A smooth gradient (JPEG-friendly) with a red bottom row and a blue top row to show orientation.
void FillGradient(Texture2D& texture) {
    const int width = texture.width();
    const int height = texture.height();
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const float u = static_cast<float>(x) / static_cast<float>(width);
            const float v = static_cast<float>(y) / static_cast<float>(height);
            // Alpha cycles through 0, 0.25, 0.5, 0.75 and 1 along the diagonals; at x = 3, y = 4
            // it is 7 % 5 = 2, so 0.5. Neighbouring pixels therefore differ even where the colours
            // barely change.
            texture.SetPixel(x, y, {u, v, 0.5f, static_cast<float>((x + y) % 5) / 4.f});
        }
    }
}

TEST(Texture2D, PngRoundTripIsExactAndRowZeroIsTheBottom) {
    Texture2D texture(37, 21);
    FillGradient(texture);
    texture.SetPixel(0, 0, {1.f, 0.f, 0.f, 1.f});  // bottom-left
    texture.SetPixel(0, 20, {0.f, 0.f, 1.f, 1.f}); // top-left
    const Bytes png = texture.EncodeToPNG();

    // Read the file with libpng directly: its first row in memory is the top of the picture.
    png_image image{};
    // libpng's simplified API needs the version set before reading begins. The output format is
    // chosen between the begin and finish calls, and the buffer size follows from it: 37 x 21 x 4
    // = 3108 bytes.
    image.version = PNG_IMAGE_VERSION;
    ASSERT_TRUE(png_image_begin_read_from_memory(&image, png.data(), png.size()));
    image.format = PNG_FORMAT_RGBA;
    Bytes topDown(PNG_IMAGE_SIZE(image));
    ASSERT_TRUE(png_image_finish_read(&image, nullptr, topDown.data(), 0, nullptr));
    // Blue was written at y = 20, the highest row, so it must come first in a file stored from the
    // top down.
    EXPECT_EQ((Bytes{topDown[0], topDown[1], topDown[2]}), (Bytes{0, 0, 255}));

    Texture2D loaded(2, 2);
    ASSERT_TRUE(loaded.LoadImage(png));
    EXPECT_EQ(loaded.width(), 37);
    EXPECT_EQ(loaded.height(), 21);
    EXPECT_EQ(loaded.format(), TextureFormat::RGBA32);
    EXPECT_EQ(loaded.GetPixels32(), texture.GetPixels32());
}

TEST(Texture2D, PngKeepsChannelLayoutPerFormat) {
    for (const TextureFormat format : {TextureFormat::RGB24, TextureFormat::R8, TextureFormat::ARGB32,
                                       TextureFormat::RGBAHalf, TextureFormat::RGBAFloat}) {
        SCOPED_TRACE(static_cast<int>(format));
        Texture2D texture(9, 7, format);
        FillGradient(texture);
        const DecodedImage decoded = PngCodec::Decode(texture.EncodeToPNG(), "test");
        Texture2D back(9, 7);
        // The target is RGBA32, so it takes 9 x 7 x 4 = 252 bytes; whatever the source format, the
        // decoder has to deliver four channels per pixel.
        back.LoadRawTextureData(decoded.pixels);
        const auto expected = texture.GetPixels32();
        const auto actual = back.GetPixels32();
        for (size_t i = 0; i < expected.size(); ++i) {
            EXPECT_EQ(actual[i].r, expected[i].r);
            // R8 keeps red alone and reads green back as 0, so its green is not compared.
            if (format != TextureFormat::R8) {
                EXPECT_EQ(actual[i].g, expected[i].g);
            }
        }
    }
}

TEST(Texture2D, JpegIsBaselineAndCloseToTheSource) {
    Texture2D texture(64, 48, TextureFormat::RGB24);
    FillGradient(texture);
    const Bytes jpeg = texture.EncodeToJPG(90);
    ASSERT_GE(jpeg.size(), 4u);
    EXPECT_EQ(jpeg[0], 0xff);
    EXPECT_EQ(jpeg[1], 0xd8);
    // Walk the marker segments up to the frame header: baseline is SOF0 (FFC0), never progressive (FFC2).
    size_t at = 2;
    std::uint8_t frame = 0;
    while (at + 4 <= jpeg.size() && jpeg[at] == 0xff) {
        const std::uint8_t marker = jpeg[at + 1];
        // C4, C8 and CC lie in the same range but are not frame headers, so they are skipped like
        // other segments.
        if (marker >= 0xc0 && marker <= 0xcf && marker != 0xc4 && marker != 0xc8 && marker != 0xcc) {
            frame = marker;
            break;
        }
        // The big-endian length counts its own two bytes but not the marker's two. A segment at
        // offset 2 with length 16 thus ends at 2 + 2 + 16 = 20, where the next marker starts.
        at += 2 + static_cast<size_t>(jpeg[at + 2] << 8 | jpeg[at + 3]);
    }
    EXPECT_EQ(frame, 0xc0);

    Texture2D loaded(1, 1);
    ASSERT_TRUE(loaded.LoadImage(jpeg));
    EXPECT_EQ(loaded.format(), TextureFormat::RGB24);
    ASSERT_EQ(loaded.width(), 64);
    ASSERT_EQ(loaded.height(), 48);
    const auto expected = texture.GetPixels32();
    const auto actual = loaded.GetPixels32();
    int worst = 0;
    for (size_t i = 0; i < expected.size(); ++i) {
        // The 8-bit channels are promoted to int before subtracting, so a negative difference
        // survives until abs. Only colour is compared, since JPEG stores no alpha.
        worst = std::max({worst, std::abs(actual[i].r - expected[i].r), std::abs(actual[i].g - expected[i].g),
                          std::abs(actual[i].b - expected[i].b)});
    }
    EXPECT_LE(worst, 12); // lossy, but the picture (and its orientation) is the same
    EXPECT_LT(texture.EncodeToJPG(10).size(), jpeg.size());
}

TEST(Texture2D, DamagedImagesAreRejectedAndLeaveTheTextureAlone) {
    Texture2D source(32, 32);
    FillGradient(source);
    const Bytes png = source.EncodeToPNG();
    const Bytes jpeg = source.EncodeToJPG();
    Bytes flipped = png;
    // Inverting one byte keeps the file length intact, so only a check of the contents, such as a
    // chunk's CRC, can expose it.
    flipped[flipped.size() / 2] ^= 0xff;
    // The cuts fall at chosen places. The PNG signature and IHDR take 8 + 25 = 33 bytes, so 40
    // bytes end inside the next chunk. The closing IEND takes 12, so dropping 20 also removes the
    // CRC and four data bytes of the chunk before it. The last two JPEG bytes are the end marker.
    const std::pair<const char*, Bytes> cases[] = {
        {"png header only", Bytes(png.begin(), png.begin() + 40)},
        {"png half", Bytes(png.begin(), png.begin() + static_cast<std::ptrdiff_t>(png.size() / 2))},
        {"png cut in its last data chunk", Bytes(png.begin(), png.end() - 20)},
        {"png bit flip", flipped},
        {"jpeg header only", Bytes(jpeg.begin(), jpeg.begin() + 20)},
        {"jpeg half", Bytes(jpeg.begin(), jpeg.begin() + static_cast<std::ptrdiff_t>(jpeg.size() / 2))},
        {"jpeg missing end", Bytes(jpeg.begin(), jpeg.end() - 2)},
        {"neither", Bytes{'G', 'I', 'F', '8', '9', 'a'}},
        {"empty", Bytes{}},
    };
    for (const auto& [what, bytes] : cases) {
        SCOPED_TRACE(what);
        // The two entry points report the same damage differently: Decode throws, while LoadImage
        // returns false, logs exactly one error and keeps the old size, format and version.
        EXPECT_THROW((void)ImageCodec::Decode(bytes, "picture.png"), FormatException);
        Texture2D texture(3, 2, TextureFormat::RGBAFloat);
        LogCapture capture;
        EXPECT_FALSE(texture.LoadImage(bytes));
        EXPECT_EQ(capture.Count(LogType::Error), 1u);
        EXPECT_EQ(texture.width(), 3);
        EXPECT_EQ(texture.format(), TextureFormat::RGBAFloat);
        EXPECT_EQ(texture.version(), 0u);
    }
}

TEST(Texture2D, ImagesBeyondTheSizeLimitAreRejectedFromTheHeader) {
    Texture2D small(16, 16);
    FillGradient(small);
    ImageLimits limits;
    limits.maxSide = 15;
    // A side of 16 is one above the limit of 15. The pixel limit below is missed by one as well,
    // 16 x 16 = 256 against 255, with the side limit back at its default.
    EXPECT_THROW((void)ImageCodec::Decode(small.EncodeToPNG(), "x", limits), FormatException);
    EXPECT_THROW((void)ImageCodec::Decode(small.EncodeToJPG(), "x", limits), FormatException);
    limits = {};
    limits.maxPixels = 255;
    EXPECT_THROW((void)ImageCodec::Decode(small.EncodeToPNG(), "x", limits), FormatException);

    // A single-channel strip one pixel high exceeds the maximum side by one while needing little
    // memory, so the default limits are tested cheaply.
    const Bytes wide = PngCodec::Encode(Bytes(Texture2D::MaxSize + 1, 0), Texture2D::MaxSize + 1, 1, 1);
    EXPECT_THROW((void)ImageCodec::Decode(wide, "wide.png"), FormatException);
}

// Computes the CRC that PNG chunks carry, one bit at a time with the reflected polynomial. The
// start value and the final inversion are part of the standard; empty input gives 0.
std::uint32_t Crc32(const std::uint8_t* data, size_t size) {
    std::uint32_t crc = 0xffffffffu;
    for (size_t i = 0; i < size; ++i) {
        crc ^= data[i];
        for (int bit = 0; bit < 8; ++bit) {
            // Subtracting the low bit from zero gives a mask of all ones or all zeros, so the
            // polynomial is applied only when the bit shifted out was 1.
            crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
        }
    }
    return ~crc;
}

// Overwrites width bytes in place, highest first: 16384 is 0x4000, which becomes 40 00 with width
// 2 and 00 00 40 00 with width 4. The caller must make sure that at + width stays within the
// buffer.
void PutBigEndian(Bytes& bytes, size_t at, std::uint32_t value, int width) {
    for (int i = 0; i < width; ++i) {
        bytes[at + static_cast<size_t>(i)] = static_cast<std::uint8_t>(value >> (8 * (width - 1 - i)));
    }
}

// A small file whose header claims a 16384 x 16384 picture: refused from the header, before the
// gigabyte of pixels is allocated.
TEST(Texture2D, ShortFilesClaimingHugePicturesAreRefusedEarly) {
    Texture2D small(16, 16);
    FillGradient(small);

    Bytes png = small.EncodeToPNG();
    PutBigEndian(png, 16, Texture2D::MaxSize, 4); // IHDR width
    PutBigEndian(png, 20, Texture2D::MaxSize, 4); // IHDR height
    // The CRC covers the chunk type and its 13 data bytes, 17 in all from offset 12. It has to be
    // recomputed after both sizes are patched, or the file would be refused for its checksum and
    // not for its size.
    PutBigEndian(png, 29, Crc32(png.data() + 12, 17), 4);

    Bytes jpeg = small.EncodeToJPG();
    size_t sof = 2;
    // Steps from segment to segment until the baseline frame header. The margin of 9 keeps the
    // size fields readable: marker, length and precision fill five bytes, then height and width
    // take two each.
    while (sof + 9 < jpeg.size() && !(jpeg[sof] == 0xff && jpeg[sof + 1] == 0xc0)) {
        sof += 2 + static_cast<size_t>(jpeg[sof + 2] << 8 | jpeg[sof + 3]);
    }
    ASSERT_LT(sof + 9, jpeg.size());
    PutBigEndian(jpeg, sof + 5, Texture2D::MaxSize, 2); // frame height
    PutBigEndian(jpeg, sof + 7, Texture2D::MaxSize, 2); // frame width

    for (const Bytes& bytes : {png, jpeg}) {
        try {
            (void)ImageCodec::Decode(bytes, "thumb");
            ADD_FAILURE() << "accepted";
        } catch (const FormatException& error) {
            // Many faults raise FormatException, so the text is checked to prove that the claimed
            // size, compared with the few bytes present, caused the refusal.
            EXPECT_NE(std::string(error.what()).find("too few for an image of 16384x16384"), std::string::npos)
                << error.what();
        }
    }
}

TEST(Texture2D, PixelsReadBackPerFormat) {
    const Color color{0.2f, 0.4f, 0.6f, 0.8f};
    struct Case {
        TextureFormat format;
        Color expected;
        float tolerance;
    };
    // Each row gives what a format returns for one colour. Absent channels read as fixed values:
    // alpha 1 for RGB24, green and blue 0 for R8, white for Alpha8. The 8-bit tolerance is half a
    // step, the largest error rounding to nearest can make, while full floats must match exactly.
    for (const Case& c :
         {Case{TextureFormat::RGBA32, color, 0.5f / 255.f}, Case{TextureFormat::ARGB32, color, 0.5f / 255.f},
          Case{TextureFormat::RGB24, {0.2f, 0.4f, 0.6f, 1.f}, 0.5f / 255.f},
          Case{TextureFormat::R8, {0.2f, 0.f, 0.f, 1.f}, 0.5f / 255.f},
          Case{TextureFormat::Alpha8, {1.f, 1.f, 1.f, 0.8f}, 0.5f / 255.f},
          Case{TextureFormat::RGBAHalf, color, 0.001f}, Case{TextureFormat::RGBAFloat, color, 0.f}}) {
        SCOPED_TRACE(static_cast<int>(c.format));
        Texture2D texture(4, 3, c.format);
        EXPECT_EQ(texture.GetRawTextureData().size(), 12u * static_cast<size_t>(Texture2D::BytesPerPixel(c.format)));
        texture.SetPixel(3, 2, color);
        const Color read = texture.GetPixel(3, 2);
        EXPECT_NEAR(read.r, c.expected.r, c.tolerance);
        EXPECT_NEAR(read.g, c.expected.g, c.tolerance);
        EXPECT_NEAR(read.b, c.expected.b, c.tolerance);
        EXPECT_NEAR(read.a, c.expected.a, c.tolerance);
        // Pixels are stored row by row from the bottom, so (3, 2) in a texture 4 wide has index 2
        // * 4 + 3 = 11.
        EXPECT_EQ(texture.GetPixels()[11].r, read.r); // last entry is the top-right pixel
    }
    Texture2D bytes(1, 1, TextureFormat::RGBA32);
    // Values outside 0 to 1 are clamped, NaN becomes 0, and 0.5 * 255 = 127.5 rounds up to 128.
    bytes.SetPixel(0, 0, {-1.f, 2.f, std::nanf(""), 0.5f});
    EXPECT_EQ(bytes.GetPixels32()[0], (Color32{0, 255, 0, 128}));
}

TEST(Texture2D, HalfFloatsRoundToNearestEven) {
    struct Case {
        float in;
        std::uint16_t half;
    };
    // Most rows sit on a boundary. 65504 is the largest finite half; 65520 lies midway to the next
    // step and goes to infinity, while 65519 still rounds down. The smallest subnormal is 2^-24,
    // so 2^-25 is a tie that falls to the even 0, and 3 * 2^-25 is a tie between 1 and 2 that
    // rises to 2.
    for (const Case& c :
         {Case{1.f, 0x3c00}, Case{-2.f, 0xc000}, Case{65504.f, 0x7bff}, Case{65519.f, 0x7bff}, Case{65520.f, 0x7c00},
          Case{std::ldexp(1.f, -24), 0x0001}, Case{std::ldexp(1.f, -25), 0x0000}, Case{std::ldexp(3.f, -25), 0x0002},
          Case{1.f + std::ldexp(1.f, -11), 0x3c00}, Case{1.f + std::ldexp(3.f, -11), 0x3c02}, Case{-0.f, 0x8000},
          Case{std::ldexp(1.f, -14), 0x0400}}) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(detail::FloatToHalf(c.in), c.half);
    }
    EXPECT_TRUE(std::isnan(detail::HalfToFloat(detail::FloatToHalf(std::nanf("")))));
    EXPECT_TRUE(std::isinf(detail::HalfToFloat(0x7c00)));
    // Patterns below 0x7c00, which is infinity, are the non-negative finite halves, subnormals
    // included.
    for (std::uint32_t h = 0; h < 0x7c00; ++h) { // every finite half survives the trip through float
        ASSERT_EQ(detail::FloatToHalf(detail::HalfToFloat(static_cast<std::uint16_t>(h))), h);
    }
}

TEST(Texture2D, GetPixelOutsideFollowsTheWrapMode) {
    Texture2D texture(4, 1, TextureFormat::R8);
    for (int x = 0; x < 4; ++x) {
        // The four reds differ, so equal reds in the checks below identify the texel that was
        // read.
        texture.SetPixel(x, 0, {static_cast<float>(x) / 4.f, 0.f, 0.f, 1.f});
    }
    texture.SetPixel(9, 0, {1.f, 1.f, 1.f, 1.f}); // ignored
    struct Case {
        TextureWrapMode mode;
        int x;
        int expected;
    };
    // Mirror repeats the edge texel, giving 0 1 2 3 3 2 1 0 0 1, so x = 9 reads texel 1.
    // MirrorOnce reflects a single time and then clamps: -2 maps to 1, but -9 maps to 8 and is
    // held at 3.
    for (const Case& c :
         {Case{TextureWrapMode::Repeat, -1, 3}, Case{TextureWrapMode::Repeat, 5, 1},
          Case{TextureWrapMode::Clamp, -3, 0}, Case{TextureWrapMode::Clamp, 7, 3}, Case{TextureWrapMode::Mirror, 4, 3},
          Case{TextureWrapMode::Mirror, -1, 0}, Case{TextureWrapMode::Mirror, 9, 1},
          Case{TextureWrapMode::MirrorOnce, -2, 1}, Case{TextureWrapMode::MirrorOnce, -9, 3}}) {
        SCOPED_TRACE(c.x);
        texture.SetWrapMode(c.mode);
        EXPECT_EQ(texture.GetPixel(c.x, 0).r, texture.GetPixel(c.expected, 0).r);
    }
}

TEST(Texture2D, ApplyReinitializeAndSizeChecks) {
    Texture2D texture(8, 8);
    // The full chain for 8 x 8 has sides 8, 4, 2 and 1.
    EXPECT_EQ(texture.mipmapCount(), 4);
    texture.Apply();
    texture.Apply();
    // The version counts Apply calls, starting from 0 for a new texture.
    EXPECT_EQ(texture.version(), 2u);
    EXPECT_THROW(texture.SetPixels(std::vector<Color>(63)), ArgumentException);
    EXPECT_THROW(texture.LoadRawTextureData(Bytes(10)), ArgumentException);
    // RGBAHalf needs four channels of two bytes, hence 8 bytes per pixel below; the false argument
    // drops the mipmap chain to the base level alone.
    EXPECT_TRUE(texture.Reinitialize(3, 5, TextureFormat::RGBAHalf, false));
    EXPECT_EQ(texture.GetRawTextureData().size(), 3u * 5u * 8u);
    EXPECT_EQ(texture.mipmapCount(), 1);
    // A refused size returns false and changes nothing, so the width is still 3 afterwards. The
    // constructor has no such result to return and throws.
    EXPECT_FALSE(texture.Reinitialize(0, 5));
    EXPECT_FALSE(texture.Reinitialize(Texture2D::MaxSize + 1, 1));
    EXPECT_EQ(texture.width(), 3);
    EXPECT_TRUE(texture.Reinitialize(2, 2, TextureFormat::R8));
    EXPECT_EQ(texture.GetRawTextureData().size(), 4u);
    EXPECT_THROW(Texture2D(0, 4), ArgumentOutOfRangeException);
}

TEST(Sprite, RectMustLieInsideItsTexture) {
    auto texture = std::make_shared<Texture2D>(64, 32);
    const auto sprite = Sprite::Create(texture, {16.f, 0.f, 32.f, 32.f}, {0.5f, 0.f}, 50.f);
    EXPECT_EQ(sprite->texture(), texture);
    // The pivot is given as a fraction of the rectangle and read back in pixels from its corner:
    // 0.5 * 32 = 16, without adding the rectangle's own x of 16.
    EXPECT_EQ(sprite->pivot().x, 16.f);
    EXPECT_EQ(sprite->pivot().y, 0.f);
    EXPECT_EQ(Sprite::Create(texture)->rect().width, 64.f);
    // This rectangle would end at 40 + 32 = 72, beyond the width of 64. An empty rectangle and a
    // zero last argument are refused in the same way.
    EXPECT_THROW((void)Sprite::Create(texture, {40.f, 0.f, 32.f, 32.f}, {}), ArgumentException);
    EXPECT_THROW((void)Sprite::Create(texture, {0.f, 0.f, 0.f, 32.f}, {}), ArgumentException);
    EXPECT_THROW((void)Sprite::Create(texture, {0.f, 0.f, 8.f, 8.f}, {}, 0.f), ArgumentException);
    EXPECT_THROW((void)Sprite::Create(nullptr), ArgumentNullException);
}

} // namespace
} // namespace Engine

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <vector>

#include <gtest/gtest.h>
#include <turbojpeg.h>

#include "Ostran.Core/imaging/ImageHeaderReader.h"

namespace Ostran::Core {
namespace {

using Bytes = std::vector<uint8_t>;

void Append(Bytes& out, std::initializer_list<uint8_t> bytes) {
    out.insert(out.end(), bytes);
}

void AppendBigEndian16(Bytes& out, uint16_t value) {
    Append(out, {static_cast<uint8_t>(value >> 8), static_cast<uint8_t>(value)});
}

void AppendLittleEndian32(Bytes& out, uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        out.push_back(static_cast<uint8_t>(value >> (8 * i)));
    }
}

void AppendBigEndian32(Bytes& out, uint32_t value) {
    for (int i = 3; i >= 0; --i) {
        out.push_back(static_cast<uint8_t>(value >> (8 * i)));
    }
}

Bytes Bmp(uint32_t width, uint32_t height) {
    Bytes out{0x42, 0x4D};
    out.resize(18, 0);
    AppendLittleEndian32(out, width);
    AppendLittleEndian32(out, height);
    return out;
}

Bytes Gif(const char* version, uint16_t width, uint16_t height) {
    Bytes out(version, version + 6);
    Append(out, {static_cast<uint8_t>(width), static_cast<uint8_t>(width >> 8), static_cast<uint8_t>(height),
                 static_cast<uint8_t>(height >> 8)});
    return out;
}

Bytes Png(uint32_t width, uint32_t height) {
    Bytes out{0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0, 0, 0, 13, 'I', 'H', 'D', 'R'};
    AppendBigEndian32(out, width);
    AppendBigEndian32(out, height);
    return out;
}

// SOI, an optional segment of the given marker and size, then a frame header of the given kind.
Bytes Jpeg(uint8_t frameMarker, uint16_t width, uint16_t height, uint8_t extraMarker = 0xE0, uint16_t extraLength = 16,
           size_t fillBytes = 0) {
    Bytes out{0xFF, 0xD8};
    if (extraLength > 0) {
        Append(out, {0xFF, extraMarker});
        AppendBigEndian16(out, extraLength);
        out.resize(out.size() + extraLength - 2, 0x11);
    }
    out.insert(out.end(), fillBytes, 0xFF);
    Append(out, {0xFF, frameMarker});
    AppendBigEndian16(out, 17);
    out.push_back(8);
    AppendBigEndian16(out, height);
    AppendBigEndian16(out, width);
    out.resize(out.size() + 12, 0);
    Append(out, {0xFF, 0xDA, 0x00, 0x08});
    return out;
}

TEST(ImageHeaderReader, ReadsTheSizeOfEveryKnownFormat) {
    struct Case {
        const char* name;
        Bytes bytes;
        ImageSize expected;
    };
    const Case cases[] = {
        {"bmp", Bmp(640, 480), {640, 480}},
        {"gif87a", Gif("GIF87a", 320, 200), {320, 200}},
        {"gif89a", Gif("GIF89a", 40000, 7), {40000, 7}},
        {"png", Png(1920, 1080), {1920, 1080}},
        {"jpeg after APP0", Jpeg(0xC0, 1280, 720), {1280, 720}},
        {"jpeg without APP segments", Jpeg(0xC0, 3, 2, 0xE0, 0), {3, 2}},
        {"jpeg with a 40000-byte metadata segment", Jpeg(0xC0, 800, 600, 0xE1, 40000), {800, 600}},
        {"jpeg with fill bytes before a marker", Jpeg(0xC0, 64, 32, 0xE0, 16, 3), {64, 32}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ImageHeaderReader::GetDimensions(c.bytes), c.expected);
    }
}

TEST(ImageHeaderReader, RejectsWhatItCannotSize) {
    struct Case {
        const char* name;
        Bytes bytes;
    };
    Bytes shortSegment{0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x01};
    Bytes noMarker{0xFF, 0xD8, 0x12, 0x34};
    Bytes truncatedPng = Png(10, 10);
    truncatedPng.resize(18);
    Bytes truncatedJpeg = Jpeg(0xC0, 9, 9);
    truncatedJpeg.resize(10);
    const Case cases[] = {
        {"text", Bytes{'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd'}},
        {"progressive jpeg", Jpeg(0xC2, 100, 100)},
        {"segment length below 2", shortSegment},
        {"byte where a marker belongs", noMarker},
        {"truncated png", truncatedPng},
        {"truncated jpeg segment", truncatedJpeg},
        {"empty", Bytes{}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_THROW((void)ImageHeaderReader::GetDimensions(c.bytes), ImageFormatException);
    }
}

TEST(ImageHeaderReader, GivesUpOnUnknownDataAfterTheLongestSignature) {
    // Reading more than eight bytes of an unknown file would mean the table is not consulted per byte.
    struct CountingSource : ImageByteSource {
        int reads = 0;
        uint8_t ReadByte() override {
            ++reads;
            return 'x';
        }
    } source;
    EXPECT_THROW((void)ImageHeaderReader::GetDimensions(source), ImageFormatException);
    EXPECT_EQ(source.reads, 8);
}

TEST(ImageHeaderReader, SizesARealBaselineJpegFromDisk) {
    const int width = 37;
    const int height = 21;
    std::vector<uint8_t> pixels(static_cast<size_t>(width * height * 3), 128);
    tjhandle handle = tjInitCompress();
    unsigned char* jpeg = nullptr;
    unsigned long size = 0;
    ASSERT_EQ(tjCompress2(handle, pixels.data(), width, 0, height, TJPF_RGB, &jpeg, &size, TJSAMP_420, 90, 0), 0);
    const auto path = std::filesystem::temp_directory_path() /
                      ("kavi7-header-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + ".jpg");
    {
        std::ofstream file(path, std::ios::binary);
        file.write(reinterpret_cast<const char*>(jpeg), static_cast<std::streamsize>(size));
    }
    tjFree(jpeg);
    tjDestroy(handle);

    EXPECT_EQ(ImageHeaderReader::GetDimensions(path), (ImageSize{width, height}));
    std::filesystem::remove(path);
}

TEST(ImageHeaderReader, MissingFileIsAnIoError) {
    EXPECT_THROW((void)ImageHeaderReader::GetDimensions(std::filesystem::path("/nonexistent/kavi7/thumb.jpg")),
                 Engine::IOException);
}

TEST(ImageHeaderReader, BigEndianHelpers) {
    const Bytes bytes{0xFF, 0xFE, 0x01, 0x02, 0x03, 0x04};
    struct Source : ImageByteSource {
        const Bytes& data;
        size_t at = 0;
        explicit Source(const Bytes& d) : data(d) {}
        uint8_t ReadByte() override { return data.at(at++); }
    } source(bytes);
    EXPECT_EQ(ImageHeaderReader::ReadInt16BigEndian(source), -2);
    EXPECT_EQ(ImageHeaderReader::ReadInt32BigEndian(source), 0x01020304);
    EXPECT_TRUE(ImageHeaderReader::HasPrefix(bytes, Bytes{0xFF, 0xFE}));
    EXPECT_FALSE(ImageHeaderReader::HasPrefix(Bytes{0xFF}, Bytes{0xFF, 0xFE}));
}

} // namespace
} // namespace Ostran::Core

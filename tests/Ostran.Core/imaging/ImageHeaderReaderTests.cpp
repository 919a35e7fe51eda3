/*
 * Builds small image headers in memory and checks the size, or the kind of error, that two header
 * readers give for them. The builders write the leading bytes of BMP, GIF, PNG and JPEG data up to
 * and a little past the size fields, with no usable picture behind them. Tests pass these bytes
 * directly, through a byte source that counts or tracks its reads, or through files in a temporary
 * folder. One test encodes a real JPEG with TurboJPEG, so the readers are not judged by the
 * hand-made headers alone.
 */
#include <cstdint>
#include <exception>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>
#include <turbojpeg.h>

#include "Ostran.Core/imaging/ImageHeaderReader.h"
#include "Ostran.Core/imaging/ImageHeaderReaderAlt.h"
#include "engine/core/Exceptions.h"

namespace Ostran::Core {
namespace {

using Bytes = std::vector<uint8_t>;

void Append(Bytes& out, std::initializer_list<uint8_t> bytes) {
    out.insert(out.end(), bytes);
}

// The high byte goes first and the casts keep the low eight bits, so 0x0102 becomes 01 02.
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
    // Zeros fill the header up to offset 18, where a BMP stores its width; the height follows at
    // 22, both little-endian.
    out.resize(18, 0);
    AppendLittleEndian32(out, width);
    AppendLittleEndian32(out, height);
    return out;
}

Bytes Gif(const char* version, uint16_t width, uint16_t height) {
    // Exactly six characters are copied, so version must be at least that long; the terminating
    // zero is left out.
    Bytes out(version, version + 6);
    Append(out, {static_cast<uint8_t>(width), static_cast<uint8_t>(width >> 8), static_cast<uint8_t>(height),
                 static_cast<uint8_t>(height >> 8)});
    return out;
}

Bytes Png(uint32_t width, uint32_t height) {
    // The eight signature bytes are followed by the IHDR chunk's length, 13, and its name, which
    // puts the width at offset 16 and the height at 20.
    Bytes out{0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0, 0, 0, 13, 'I', 'H', 'D', 'R'};
    AppendBigEndian32(out, width);
    AppendBigEndian32(out, height);
    return out;
}

// SOI, an optional segment of the given marker and size, then a frame header of the given kind.
Bytes Jpeg(uint8_t frameMarker, uint16_t width, uint16_t height, uint8_t extraMarker = 0xE0, uint16_t extraLength = 16,
           size_t fillBytes = 0) {
    Bytes out{0xFF, 0xD8};
    // A segment's length includes its own two bytes, so 16 adds 14 filler bytes. Zero leaves the
    // segment out altogether; 1 must not be passed, since the resize would then cut off a byte
    // already written.
    if (extraLength > 0) {
        Append(out, {0xFF, extraMarker});
        AppendBigEndian16(out, extraLength);
        // The filler is not 0xFF, so a reader cannot take it for a marker inside the segment.
        out.resize(out.size() + extraLength - 2, 0x11);
    }
    // JPEG allows extra 0xFF bytes ahead of a marker, and a reader has to skip them to reach the
    // marker code.
    out.insert(out.end(), fillBytes, 0xFF);
    Append(out, {0xFF, frameMarker});
    AppendBigEndian16(out, 17);
    out.push_back(8);
    // A JPEG frame header stores the height before the width, the reverse of this function's
    // parameters.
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
    // The 40000 values check that 16-bit fields are read as unsigned: 40000 is 0x9C40, which a
    // signed reading would turn into -25536. All sizes have unequal sides, so swapping width and
    // height would show up.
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

enum class Error { Format, EndOfData, SegmentLength };

// EXPECT_THROW needs its exception type at compile time, so the switch turns the table's value
// into one of three fixed checks. The read is passed as a callable because it has to run inside
// the macro, where the exception is caught.
void ExpectError(Error expected, const std::function<void()>& read) {
    switch (expected) {
    case Error::Format:
        EXPECT_THROW(read(), ImageFormatException);
        break;
    case Error::EndOfData:
        EXPECT_THROW(read(), Engine::EndOfStreamException);
        break;
    case Error::SegmentLength:
        EXPECT_THROW(read(), Engine::ArgumentOutOfRangeException);
        break;
    }
}

TEST(ImageHeaderReader, RejectsWhatItCannotSizeWithItsOwnErrorKind) {
    struct Case {
        const char* name;
        Bytes bytes;
        Error error;
    };
    // The length field says 1, less than the two bytes that the field itself takes up.
    Bytes shortSegment{0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x01};
    Bytes noMarker{0xFF, 0xD8, 0x12, 0x34};
    Bytes truncatedPng = Png(10, 10);
    // Width starts at offset 16, so the data ends after two of its four bytes.
    truncatedPng.resize(18);
    Bytes truncatedJpeg = Jpeg(0xC0, 9, 9);
    // What remains is the start marker, the APP0 marker, its length and 4 of the 14 filler bytes,
    // so the data ends while the segment is being skipped.
    truncatedJpeg.resize(10);
    const Case cases[] = {
        {"text", Bytes{'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd'}, Error::Format},
        {"progressive jpeg", Jpeg(0xC2, 100, 100), Error::Format},
        {"byte where a marker belongs", noMarker, Error::Format},
        {"segment length below 2", shortSegment, Error::SegmentLength},
        {"truncated png", truncatedPng, Error::EndOfData},
        {"truncated jpeg segment", truncatedJpeg, Error::EndOfData},
        {"empty", Bytes{}, Error::EndOfData},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ExpectError(c.error, [&] { (void)ImageHeaderReader::GetDimensions(c.bytes); });
        // Both readers must refuse each case with the same kind of error.
        ExpectError(c.error, [&] { (void)ImageHeaderReaderAlt::GetDimensions(c.bytes); });
        // Every refusal is an argument error except the end of the data, which is an I/O error.
        if (c.error == Error::EndOfData) {
            EXPECT_THROW((void)ImageHeaderReader::GetDimensions(c.bytes), Engine::IOException);
        } else {
            EXPECT_THROW((void)ImageHeaderReader::GetDimensions(c.bytes), Engine::ArgumentException);
        }
    }
}

TEST(ImageHeaderReader, BmpStoredTopDownReportsItsHeightUnsigned) {
    // A BMP whose rows run top to bottom stores its height negated.
    EXPECT_EQ(ImageHeaderReader::GetDimensions(Bmp(640, static_cast<uint32_t>(-480))), (ImageSize{640, 480}));
    EXPECT_EQ(ImageHeaderReaderAlt::GetDimensions(Bmp(3, static_cast<uint32_t>(-1))), (ImageSizeAlt{3, 1}));
    // This bit pattern is the smallest 32-bit integer. Its magnitude, 2147483648, does not fit in
    // an int, so there is no positive height to report and the header is refused.
    EXPECT_THROW((void)ImageHeaderReader::GetDimensions(Bmp(3, 0x80000000u)), ImageFormatException);
}

TEST(ImageHeaderReader, GivesUpOnUnknownDataAfterTheLongestSignature) {
    // Reading more than eight bytes of an unknown file would mean the table is not consulted per byte.
    struct CountingSource : ImageByteSource {
        int reads = 0;
        // The source never runs out, so the reader has to stop by itself; an end-of-data error
        // cannot end the search for it.
        uint8_t ReadByte() override {
            ++reads;
            return 'x';
        }
    } source;
    EXPECT_THROW((void)ImageHeaderReader::GetDimensions(source), ImageFormatException);
    // Eight bytes is the length of the PNG signature.
    EXPECT_EQ(source.reads, 8);
}

TEST(ImageHeaderReader, SizesARealBaselineJpegFromDisk) {
    // Neither side is a multiple of 16, the block size of 4:2:0 coding, so the encoder pads the
    // picture inside; the header must still give 37 by 21.
    const int width = 37;
    const int height = 21;
    std::vector<uint8_t> pixels(static_cast<size_t>(width * height * 3), 128);
    tjhandle handle = tjInitCompress();
    // Starting from a null pointer and size 0 lets TurboJPEG allocate the output, which is why it
    // is released with tjFree.
    unsigned char* jpeg = nullptr;
    unsigned long size = 0;
    // The pitch of 0 means rows are packed without gaps, here 37 * 3 = 111 bytes each, matching
    // the pixel buffer.
    ASSERT_EQ(tjCompress2(handle, pixels.data(), width, 0, height, TJPF_RGB, &jpeg, &size, TJSAMP_420, 90, 0), 0);
    const auto path = std::filesystem::temp_directory_path() /
                      ("kavi7-header-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + ".jpg");
    {
        // The enclosing block closes the stream, and so flushes it, before the reader opens the
        // same path.
        std::ofstream file(path, std::ios::binary);
        file.write(reinterpret_cast<const char*>(jpeg), static_cast<std::streamsize>(size));
    }
    tjFree(jpeg);
    tjDestroy(handle);

    EXPECT_EQ(ImageHeaderReader::GetDimensions(path), (ImageSize{width, height}));
    std::filesystem::remove(path);
}

// Gives each test its own folder and removes it with all its content afterwards, also when an
// assertion failed.
class ImageHeaderFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test name keep tests that run at the same time in separate
        // processes from sharing a folder.
        folder =
            std::filesystem::temp_directory_path() / ("kavi7-header-files-" + std::to_string(::getpid()) + "-" +
                                                      ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(folder);
    }
    void TearDown() override { std::filesystem::remove_all(folder); }
    std::filesystem::path Write(const std::string& name, const Bytes& bytes) const {
        const auto path = folder / name;
        // The stream is a temporary that closes at the end of this statement, so the file is
        // complete when the path is returned.
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return path;
    }
    std::filesystem::path folder;
};

TEST_F(ImageHeaderFileTest, MissingFileAndFolderAreIoErrors) {
    const auto missing = folder / "thumb.jpg";
    const auto inner = folder / "slot.png";
    // This path exists but is a folder named like a picture, so a check for mere existence would
    // not catch it.
    std::filesystem::create_directories(inner);
    for (const auto& path : {missing, inner}) {
        SCOPED_TRACE(path.string());
        try {
            (void)ImageHeaderReader::GetDimensions(path);
            ADD_FAILURE() << "no error";
        } catch (const ImageFormatException& error) {
            ADD_FAILURE() << "a format error: " << error.what();
        } catch (const Engine::IOException& error) {
            // The message must name the path, so that a failed load can be traced to its file.
            EXPECT_NE(std::string(error.what()).find(path.string()), std::string::npos) << error.what();
        }
        EXPECT_THROW((void)ImageHeaderReaderAlt::GetDimensions(path), Engine::IOException);
    }
}

TEST_F(ImageHeaderFileTest, PathFormWrapsOnlyTheFormatError) {
    // The name says PNG, but the content decides. The text is longer than the eight bytes of the
    // longest signature, so this is a format error and not an end of data.
    const auto text = Write("notes.png", Bytes{'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd'});
    try {
        (void)ImageHeaderReader::GetDimensions(text);
        ADD_FAILURE() << "no error";
    } catch (const ImageFormatException& error) {
        EXPECT_NE(std::string(error.what()).find("notes.png"), std::string::npos) << error.what();
        // rethrow_if_nested does nothing when no inner exception is attached, which leaves this
        // false. The inner message must lack the file name, showing that the path was added only
        // by the outer error.
        bool nested = false;
        try {
            std::rethrow_if_nested(error);
        } catch (const ImageFormatException& inner) {
            nested = std::string(inner.what()).find("notes.png") == std::string::npos;
        }
        EXPECT_TRUE(nested) << "the reader's own error is kept inside";
    }

    Bytes truncated = Png(10, 10);
    truncated.resize(18);
    const auto cut = Write("cut.png", truncated);
    try {
        (void)ImageHeaderReader::GetDimensions(cut);
        ADD_FAILURE() << "no error";
    } catch (const Engine::EndOfStreamException& error) {
        EXPECT_NO_THROW(std::rethrow_if_nested(error)) << "the end of the data passes through unwrapped";
    }
    // The segment length of 1 also keeps its own error type when read through a path.
    EXPECT_THROW((void)ImageHeaderReader::GetDimensions(Write("short.jpg", Bytes{0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x01})),
                 Engine::ArgumentOutOfRangeException);
    EXPECT_EQ(ImageHeaderReader::GetDimensions(Write("pic.bmp", Bmp(7, 9))), (ImageSize{7, 9}));
}

// The second reader chooses its walk by the signature: behind FF D9 it accepts both C0 and C2
// frames, behind FF D8 it refuses C2.
TEST(ImageHeaderReaderAlt, EndMarkerSignatureAcceptsProgressiveFrames) {
    // The same segments behind FF D9 instead of FF D8.
    auto behindEndMarker = [](Bytes jpeg) {
        // The parameter is a copy, so only the second byte of this case's data changes.
        jpeg[1] = 0xD9;
        return jpeg;
    };
    struct Case {
        const char* name;
        Bytes bytes;
        ImageSizeAlt expected;
    };
    const Case cases[] = {
        {"progressive", behindEndMarker(Jpeg(0xC2, 100, 60)), {100, 60}},
        {"baseline", behindEndMarker(Jpeg(0xC0, 33, 44)), {33, 44}},
        {"normal start, baseline", Jpeg(0xC0, 12, 8), {12, 8}},
        {"png", Png(5, 6), {5, 6}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ImageHeaderReaderAlt::GetDimensions(c.bytes), c.expected);
    }
    EXPECT_THROW((void)ImageHeaderReaderAlt::GetDimensions(Jpeg(0xC2, 100, 60)), ImageFormatException)
        << "a progressive JPEG with the normal start takes the baseline walk";
    EXPECT_THROW((void)ImageHeaderReader::GetDimensions(behindEndMarker(Jpeg(0xC2, 100, 60))), ImageFormatException)
        << "the first reader does not know the end-marker signature";
}

TEST(ImageHeaderReader, BigEndianHelpers) {
    const Bytes bytes{0xFF, 0xFE, 0x01, 0x02, 0x03, 0x04};
    struct Source : ImageByteSource {
        // Held by reference, so the bytes must outlive the source. The position carries over
        // between calls: the 16-bit read takes bytes 0 and 1, the 32-bit read bytes 2 to 5.
        const Bytes& data;
        size_t at = 0;
        explicit Source(const Bytes& d) : data(d) {}
        uint8_t ReadByte() override { return data.at(at++); }
    } source(bytes);
    // 0xFFFE is 65534 unsigned; the result is signed, hence -2.
    EXPECT_EQ(ImageHeaderReader::ReadInt16BigEndian(source), -2);
    EXPECT_EQ(ImageHeaderReader::ReadInt32BigEndian(source), 0x01020304);
    EXPECT_TRUE(ImageHeaderReader::HasPrefix(bytes, Bytes{0xFF, 0xFE}));
    // Data shorter than the prefix is simply no match, not an error.
    EXPECT_FALSE(ImageHeaderReader::HasPrefix(Bytes{0xFF}, Bytes{0xFF, 0xFE}));
}

} // namespace
} // namespace Ostran::Core

/*
 * Sizes an image by matching its leading bytes against a signature table and handing the same byte
 * source to the size reader of the matching row. The span and path overloads wrap their input in a
 * MemorySource or FileSource and call the source overload, which does the matching. The source's
 * read position links the steps: matching consumes exactly the signature, and the size readers go
 * forward from there, never back.
 */
#include "Ostran.Core/imaging/detail/ImageHeaders.h"

#include <array>
#include <climits>
#include <cstdlib>
#include <exception>
#include <fstream>
#include <string>
#include <system_error>
#include <utility>

namespace Ostran::Core::detail {

namespace {

// Every "cannot size this" error starts with this text; the path form wraps exactly those.
constexpr const char* UnknownFormatMessage = "Could not recognise the image format.";

[[noreturn]] void ThrowEndOfData() {
    throw Engine::EndOfStreamException("Image data ends before its header is complete.");
}

class MemorySource final : public ImageByteSource {
public:
    explicit MemorySource(std::span<const uint8_t> bytes) : bytes(bytes) {}
    uint8_t ReadByte() override {
        if (position >= bytes.size()) {
            ThrowEndOfData();
        }
        return bytes[position++];
    }
    void Skip(uint32_t count) override {
        // position never passes bytes.size(), so the subtraction cannot wrap; a skip that is too
        // long throws and leaves the position where it was.
        if (count > bytes.size() - position) {
            ThrowEndOfData();
        }
        position += count;
    }

private:
    std::span<const uint8_t> bytes;
    size_t position = 0;
};

class FileSource final : public ImageByteSource {
public:
    FileSource(std::ifstream& stream, std::string path) : stream(stream), path(std::move(path)) {}
    uint8_t ReadByte() override {
        // get returns an int, so a data byte FF arrives as 255 and stays distinct from eof. A read
        // failure gives eof as well, and bad() tells it from a plain end of file.
        const int value = stream.get();
        if (value == std::char_traits<char>::eof()) {
            if (stream.bad()) {
                throw Engine::IOException("Could not read image file '" + path + "'.");
            }
            ThrowEndOfData();
        }
        return static_cast<uint8_t>(value);
    }

private:
    std::ifstream& stream;
    std::string path;
};

uint16_t ReadUInt16LittleEndian(ImageByteSource& source) {
    // Separate statements fix the order of the two reads; within one expression the compiler could
    // call ReadByte in either order.
    const uint16_t low = source.ReadByte();
    const uint16_t high = source.ReadByte();
    return static_cast<uint16_t>(low | (high << 8));
}

// Gathers the bytes unsigned so that none is shifted into a sign bit: 38 FF FF FF becomes
// 0xFFFFFF38, which the final cast turns into -200.
int32_t ReadInt32LittleEndian(ImageByteSource& source) {
    uint32_t value = 0;
    for (int i = 0; i < 4; ++i) {
        value |= static_cast<uint32_t>(source.ReadByte()) << (8 * i);
    }
    return static_cast<int32_t>(value);
}

// A negative height marks a picture stored top row first; its size is the same either way.
ImageSize ReadBmpSize(ImageByteSource& source) {
    // The two signature bytes are already consumed, so this lands on offset 18, where the width is
    // stored.
    source.Skip(16);
    const int32_t width = ReadInt32LittleEndian(source);
    const int32_t height = ReadInt32LittleEndian(source);
    // std::abs of the lowest int would overflow, so that height is refused first; -200 simply
    // becomes 200.
    if (height == INT32_MIN) {
        throw ImageFormatException(std::string(UnknownFormatMessage) + " BMP height " + std::to_string(height) +
                                   " is out of range.");
    }
    return {width, std::abs(height)};
}

ImageSize ReadGifSize(ImageByteSource& source) {
    // The logical screen size is unsigned: 40000 px must not read as negative.
    const int32_t width = ReadUInt16LittleEndian(source);
    const int32_t height = ReadUInt16LittleEndian(source);
    return {width, height};
}

ImageSize ReadPngSize(ImageByteSource& source) {
    // Passes the length and type of the first chunk, whose data opens with width and height.
    source.Skip(8);
    const int32_t width = ReadInt32BigEndian(source);
    const int32_t height = ReadInt32BigEndian(source);
    return {width, height};
}

// JPEG markers that stand alone, without a length field: TEM and the restart markers.
bool IsStandaloneMarker(uint8_t marker) {
    return marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7);
}

// Walks the segments up to a frame header the caller accepts. Segment lengths are unsigned (metadata
// segments of 32 KiB and more are common) and markers may be preceded by any number of 0xFF fill bytes.
ImageSize WalkJpegSegments(ImageByteSource& source, bool acceptProgressive) {
    while (true) {
        if (source.ReadByte() != 0xFF) {
            throw ImageFormatException(std::string(UnknownFormatMessage) + " A JPEG segment does not start with FF.");
        }
        uint8_t marker = source.ReadByte();
        while (marker == 0xFF) {
            marker = source.ReadByte();
        }
        if (IsStandaloneMarker(marker)) {
            continue;
        }
        // After a start of scan comes compressed data that segment lengths cannot step over, so
        // the search ends here.
        if (marker == 0xD9 || marker == 0xDA) {
            throw ImageFormatException(std::string(UnknownFormatMessage) +
                                       " The JPEG has no frame header before its image data.");
        }
        const uint16_t length = ReadUInt16BigEndian(source);
        if (length < 2) {
            throw Engine::ArgumentOutOfRangeException("JPEG segment length " + std::to_string(length) +
                                                      " is below 2, the size of the length field itself.");
        }
        if (marker == 0xC0 || (acceptProgressive && marker == 0xC2)) {
            // Passes the sample precision byte; the frame header then stores height before width,
            // unlike the other formats.
            source.Skip(1);
            const int32_t height = ReadUInt16BigEndian(source);
            const int32_t width = ReadUInt16BigEndian(source);
            return {width, height};
        }
        // The length counts its own two bytes, already read: a length of 16 leaves 14 to skip. The
        // check above keeps this unsigned subtraction from wrapping.
        source.Skip(length - 2u);
    }
}

ImageSize ReadBaselineJpegSize(ImageByteSource& source) {
    return WalkJpegSegments(source, false);
}

ImageSize ReadAnyFrameJpegSize(ImageByteSource& source) {
    return WalkJpegSegments(source, true);
}

using Reader = ImageSize (*)(ImageByteSource&);

// One signature and the reader for what follows it. Only the first length bytes count; the rest of
// the array is zero filling and must stay out of the comparison.
struct Entry {
    std::array<uint8_t, 8> bytes;
    size_t length;
    Reader reader;
};

// In the order signatures are tried; the last one belongs to the second reader only.
constexpr std::array<Entry, 6> SignatureTable{{
    {{0x42, 0x4D}, 2, &ReadBmpSize},
    {{'G', 'I', 'F', '8', '7', 'a'}, 6, &ReadGifSize},
    {{'G', 'I', 'F', '8', '9', 'a'}, 6, &ReadGifSize},
    {{0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A}, 8, &ReadPngSize},
    {{0xFF, 0xD8}, 2, &ReadBaselineJpegSize},
    {{0xFF, 0xD9}, 2, &ReadAnyFrameJpegSize},
}};

} // namespace

ImageSize ReadImageHeader(ImageByteSource& source, ImageSignatures signatures) {
    // Standard leaves off exactly the last row, so a signature meant for both readers has to stand
    // before it.
    const size_t used = signatures == ImageSignatures::Standard ? SignatureTable.size() - 1 : SignatureTable.size();
    constexpr size_t longest = 8;
    std::array<uint8_t, longest> buffer{};
    // Matching is retried after each byte, so a row matches once its own length has been read and
    // nothing behind it is lost. Data of fewer than eight bytes without a match ends in the
    // end-of-data error, not the format error.
    for (size_t i = 0; i < longest; ++i) {
        buffer[i] = source.ReadByte();
        const std::span<const uint8_t> read(buffer.data(), i + 1);
        for (size_t e = 0; e < used; ++e) {
            const Entry& entry = SignatureTable[e];
            if (HasPrefix(read, std::span(entry.bytes.data(), entry.length))) {
                return entry.reader(source);
            }
        }
    }
    throw ImageFormatException(UnknownFormatMessage);
}

ImageSize ReadImageHeader(const std::filesystem::path& path, ImageSignatures signatures) {
    std::error_code error;
    // Some platforms open a folder as a stream without complaint, hence the check. The error_code
    // form does not throw; a missing path gives false and fails at the open below.
    if (std::filesystem::is_directory(path, error)) {
        throw Engine::IOException("Could not open image file '" + path.string() + "': it is a folder.");
    }
    std::ifstream stream(path, std::ios::binary);
    if (!stream) {
        throw Engine::IOException("Could not open image file '" + path.string() + "'.");
    }
    FileSource source(stream, path.string());
    try {
        return ReadImageHeader(source, signatures);
    } catch (const ImageFormatException&) {
        std::throw_with_nested(
            ImageFormatException(std::string(UnknownFormatMessage) + " (parameter 'path': '" + path.string() + "')"));
    }
}

ImageSize ReadImageHeader(std::span<const uint8_t> bytes, ImageSignatures signatures) {
    MemorySource source(bytes);
    return ReadImageHeader(source, signatures);
}

uint16_t ReadUInt16BigEndian(ImageByteSource& source) {
    const uint16_t high = source.ReadByte();
    const uint16_t low = source.ReadByte();
    return static_cast<uint16_t>((high << 8) | low);
}

int32_t ReadInt32BigEndian(ImageByteSource& source) {
    uint32_t value = 0;
    for (int i = 0; i < 4; ++i) {
        value = (value << 8) | source.ReadByte();
    }
    return static_cast<int32_t>(value);
}

bool HasPrefix(std::span<const uint8_t> bytes, std::span<const uint8_t> prefix) {
    if (bytes.size() < prefix.size()) {
        return false;
    }
    for (size_t i = 0; i < prefix.size(); ++i) {
        if (bytes[i] != prefix[i]) {
            return false;
        }
    }
    return true;
}

} // namespace Ostran::Core::detail

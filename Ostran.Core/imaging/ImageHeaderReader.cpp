#include "Ostran.Core/imaging/ImageHeaderReader.h"

#include <array>
#include <fstream>
#include <string>

namespace Ostran::Core {

namespace {

constexpr const char* UnknownFormatMessage = "Could not recognise the image format.";

class MemorySource final : public ImageByteSource {
public:
    explicit MemorySource(std::span<const uint8_t> bytes) : bytes(bytes) {}
    uint8_t ReadByte() override {
        if (position >= bytes.size()) {
            throw ImageFormatException("Image header ends after " + std::to_string(bytes.size()) + " bytes.");
        }
        return bytes[position++];
    }
    void Skip(uint32_t count) override {
        if (count > bytes.size() - position) {
            throw ImageFormatException("Image header ends after " + std::to_string(bytes.size()) + " bytes.");
        }
        position += count;
    }

private:
    std::span<const uint8_t> bytes;
    size_t position = 0;
};

class FileSource final : public ImageByteSource {
public:
    explicit FileSource(std::ifstream& stream) : stream(stream) {}
    uint8_t ReadByte() override {
        const int value = stream.get();
        if (value == std::char_traits<char>::eof()) {
            throw ImageFormatException("Image file ends before its header is complete.");
        }
        return static_cast<uint8_t>(value);
    }

private:
    std::ifstream& stream;
};

uint16_t ReadUInt16LittleEndian(ImageByteSource& source) {
    const uint16_t low = source.ReadByte();
    const uint16_t high = source.ReadByte();
    return static_cast<uint16_t>(low | (high << 8));
}

int32_t ReadInt32LittleEndian(ImageByteSource& source) {
    uint32_t value = 0;
    for (int i = 0; i < 4; ++i) {
        value |= static_cast<uint32_t>(source.ReadByte()) << (8 * i);
    }
    return static_cast<int32_t>(value);
}

uint16_t ReadUInt16BigEndian(ImageByteSource& source) {
    const uint16_t high = source.ReadByte();
    const uint16_t low = source.ReadByte();
    return static_cast<uint16_t>((high << 8) | low);
}

using Reader = ImageSize (*)(ImageByteSource&);

struct Signature {
    std::array<uint8_t, 8> bytes;
    size_t length;
};

// JPEG markers that stand alone, without a length field: TEM and the restart markers.
bool IsStandaloneMarker(uint8_t marker) {
    return marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7);
}

} // namespace

void ImageByteSource::Skip(uint32_t count) {
    for (uint32_t i = 0; i < count; ++i) {
        (void)ReadByte();
    }
}

ImageSize ImageHeaderReader::GetDimensions(const std::filesystem::path& path) {
    std::ifstream stream(path, std::ios::binary);
    if (!stream) {
        throw Engine::IOException("Could not open image file '" + path.string() + "'.");
    }
    FileSource source(stream);
    try {
        return GetDimensions(source);
    } catch (const ImageFormatException& error) {
        throw ImageFormatException(std::string(error.what()) + " (file '" + path.string() + "')");
    }
}

ImageSize ImageHeaderReader::GetDimensions(std::span<const uint8_t> bytes) {
    MemorySource source(bytes);
    return GetDimensions(source);
}

ImageSize ImageHeaderReader::GetDimensions(ImageByteSource& source) {
    struct Entry {
        Signature signature;
        Reader reader;
    };
    static const std::array<Entry, 5> table{{
        {{{0x42, 0x4D}, 2}, &ReadBmpSize},
        {{{'G', 'I', 'F', '8', '7', 'a'}, 6}, &ReadGifSize},
        {{{'G', 'I', 'F', '8', '9', 'a'}, 6}, &ReadGifSize},
        {{{0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A}, 8}, &ReadPngSize},
        {{{0xFF, 0xD8}, 2}, &ReadJpegSize},
    }};
    constexpr size_t longest = 8;

    std::array<uint8_t, longest> buffer{};
    for (size_t i = 0; i < longest; ++i) {
        buffer[i] = source.ReadByte();
        const std::span<const uint8_t> read(buffer.data(), i + 1);
        for (const Entry& entry : table) {
            if (HasPrefix(read, std::span(entry.signature.bytes.data(), entry.signature.length))) {
                return entry.reader(source);
            }
        }
    }
    throw ImageFormatException(UnknownFormatMessage);
}

int16_t ImageHeaderReader::ReadInt16BigEndian(ImageByteSource& source) {
    return static_cast<int16_t>(ReadUInt16BigEndian(source));
}

int32_t ImageHeaderReader::ReadInt32BigEndian(ImageByteSource& source) {
    uint32_t value = 0;
    for (int i = 0; i < 4; ++i) {
        value = (value << 8) | source.ReadByte();
    }
    return static_cast<int32_t>(value);
}

bool ImageHeaderReader::HasPrefix(std::span<const uint8_t> bytes, std::span<const uint8_t> prefix) {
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

ImageSize ImageHeaderReader::ReadBmpSize(ImageByteSource& source) {
    source.Skip(16);
    const int32_t width = ReadInt32LittleEndian(source);
    const int32_t height = ReadInt32LittleEndian(source);
    return {width, height};
}

ImageSize ImageHeaderReader::ReadGifSize(ImageByteSource& source) {
    // The logical screen size is unsigned: 40000 px must not read as negative.
    const int32_t width = ReadUInt16LittleEndian(source);
    const int32_t height = ReadUInt16LittleEndian(source);
    return {width, height};
}

ImageSize ImageHeaderReader::ReadPngSize(ImageByteSource& source) {
    source.Skip(8);
    const int32_t width = ReadInt32BigEndian(source);
    const int32_t height = ReadInt32BigEndian(source);
    return {width, height};
}

// Walks the segments up to the baseline frame header. Segment lengths are unsigned (metadata segments of
// 32 KiB and more are common) and markers may be preceded by any number of 0xFF fill bytes.
ImageSize ImageHeaderReader::ReadJpegSize(ImageByteSource& source) {
    while (true) {
        if (source.ReadByte() != 0xFF) {
            throw ImageFormatException(UnknownFormatMessage);
        }
        uint8_t marker = source.ReadByte();
        while (marker == 0xFF) {
            marker = source.ReadByte();
        }
        if (IsStandaloneMarker(marker)) {
            continue;
        }
        if (marker == 0xD9 || marker == 0xDA) {
            throw ImageFormatException("JPEG has no baseline frame before its image data.");
        }
        const uint16_t length = ReadUInt16BigEndian(source);
        if (length < 2) {
            throw ImageFormatException("JPEG segment length " + std::to_string(length) + " is below 2.");
        }
        if (marker == 0xC0) {
            source.Skip(1);
            const int32_t height = ReadUInt16BigEndian(source);
            const int32_t width = ReadUInt16BigEndian(source);
            return {width, height};
        }
        source.Skip(length - 2u);
    }
}

} // namespace Ostran::Core

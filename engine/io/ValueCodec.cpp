/*
 * Encodes a value tree as bytes in the MessagePack style, behind a header of magic bytes and a
 * format version. EncodeTo writes that header and passes the root to Writer, whose Write picks a
 * form by kind and calls itself for nested values, all appending to one shared buffer. Integers,
 * lengths and float bits go out high byte first. Kinds without a plain form become extension
 * records with a type byte. A failure surfaces as an exception, and EncodeTo then cuts the buffer
 * back to its earlier size.
 */
#include "engine/io/ValueCodec.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>
#include <string>

#include "engine/core/Exceptions.h"
#include "engine/io/detail/ValueCodecParts.h"
#include "engine/io/detail/ValueCodecWire.h"

namespace Engine {

namespace {

using detail::ExtType;
using detail::WireTag;

// ---- Encoding ----

class Writer {
public:
    // Keeps a reference to the caller's buffer, which must outlive the writer; bytes are only
    // appended, apart from the length that Container patches.
    explicit Writer(std::vector<std::uint8_t>& out) : out(out) {}

    void Write(const Value& value, int depth);

private:
    void Byte(std::uint8_t b) { out.push_back(b); }
    void Tag(WireTag tag) { out.push_back(detail::ToByte(tag)); }
    template <class T>
    void BigEndian(T number) {
        using U = std::make_unsigned_t<T>;
        const U bits = static_cast<U>(number);
        // Sends the highest byte first whatever the machine's byte order: the 16-bit number 300 is
        // 0x012c and gives 01 2c. A one-byte type starts at shift 0 and gives one byte.
        for (int shift = (sizeof(T) - 1) * 8; shift >= 0; shift -= 8) {
            out.push_back(static_cast<std::uint8_t>(bits >> shift));
        }
    }
    // Copying the bits instead of converting the number keeps the sign of -0.0 and the payload of
    // a NaN.
    void Float(float number) { BigEndian(std::bit_cast<std::uint32_t>(number)); }
    void Double(double number) { BigEndian(std::bit_cast<std::uint64_t>(number)); }

    // Guards the narrowing to 32 bits; without it a larger size would wrap and the header would
    // announce too few elements. The second argument only names the thing in the message.
    static std::uint32_t CheckedLength(size_t length, std::string_view what) {
        if (length > std::numeric_limits<std::uint32_t>::max()) {
            throw ArgumentException("Cannot encode a " + std::string(what) + " of " + std::to_string(length) +
                                    " elements: the format holds at most 2^32-1");
        }
        return static_cast<std::uint32_t>(length);
    }

    void Int32(std::int32_t number);
    void String(std::string_view text);
    void Bytes(const ByteArray& bytes);
    void ArrayHeader(size_t count);
    void MapHeader(size_t count);
    void Floats(ExtType type, std::initializer_list<float> values);
    void Container(ExtType type, const Value& value, int depth);

    std::vector<std::uint8_t>& out;
};

// Picks the shortest form that holds the number. 5 is the single byte 05, 200 is too big for Int8
// and becomes Int16 with 00 c8, and 40000 becomes Int32 with 00 00 9c 40.
void Writer::Int32(std::int32_t number) {
    if (number >= 0 && number <= 127) {
        Byte(static_cast<std::uint8_t>(number));
    } else if (number >= -32 && number < 0) {
        // The low byte of the two's complement is the whole encoding: -1 gives ff and -32 gives
        // e0, clear of the bytes 00 to 7f used above. -33 needs the Int8 tag.
        Byte(static_cast<std::uint8_t>(number));
    } else if (number >= std::numeric_limits<std::int8_t>::min() && number <= std::numeric_limits<std::int8_t>::max()) {
        Tag(WireTag::Int8);
        BigEndian(static_cast<std::int8_t>(number));
    } else if (number >= std::numeric_limits<std::int16_t>::min() &&
               number <= std::numeric_limits<std::int16_t>::max()) {
        Tag(WireTag::Int16);
        BigEndian(static_cast<std::int16_t>(number));
    } else {
        Tag(WireTag::Int32);
        BigEndian(number);
    }
}

// The length counts bytes, not characters, and the text is copied without a terminator. 300 bytes
// give the Str16 tag, 01 2c, then the text.
void Writer::String(std::string_view text) {
    const std::uint32_t length = CheckedLength(text.size(), "string");
    if (length <= detail::FixStrMaxLength) {
        // The length shares a byte with the tag, so FixStrMaxLength must fit in the tag's free low
        // bits.
        Byte(static_cast<std::uint8_t>(detail::ToByte(WireTag::FixStr) | length));
    } else if (length <= 0xff) {
        Tag(WireTag::Str8);
        BigEndian(static_cast<std::uint8_t>(length));
    } else if (length <= 0xffff) {
        Tag(WireTag::Str16);
        BigEndian(static_cast<std::uint16_t>(length));
    } else {
        Tag(WireTag::Str32);
        BigEndian(length);
    }
    out.insert(out.end(), text.begin(), text.end());
}

// Has its own tags, so a byte array stays distinct from a string with the same content. There is
// no form without a length field: an empty array is Bin8 followed by 00.
void Writer::Bytes(const ByteArray& bytes) {
    const std::uint32_t length = CheckedLength(bytes.size(), "byte array");
    if (length <= 0xff) {
        Tag(WireTag::Bin8);
        BigEndian(static_cast<std::uint8_t>(length));
    } else if (length <= 0xffff) {
        Tag(WireTag::Bin16);
        BigEndian(static_cast<std::uint16_t>(length));
    } else {
        Tag(WireTag::Bin32);
        BigEndian(length);
    }
    out.insert(out.end(), bytes.begin(), bytes.end());
}

// Writes only the count; the caller must follow it with exactly that many values. No form has an
// 8-bit count, so anything past the short form takes 16 bits.
void Writer::ArrayHeader(size_t count) {
    const std::uint32_t length = CheckedLength(count, "list");
    if (length <= detail::FixContainerMaxCount) {
        Byte(static_cast<std::uint8_t>(detail::ToByte(WireTag::FixArray) | length));
    } else if (length <= 0xffff) {
        Tag(WireTag::Array16);
        BigEndian(static_cast<std::uint16_t>(length));
    } else {
        Tag(WireTag::Array32);
        BigEndian(length);
    }
}

// Counts pairs, not single values: after a count of 3 the caller writes three keys, each followed
// by its value.
void Writer::MapHeader(size_t count) {
    const std::uint32_t length = CheckedLength(count, "map");
    if (length <= detail::FixContainerMaxCount) {
        Byte(static_cast<std::uint8_t>(detail::ToByte(WireTag::FixMap) | length));
    } else if (length <= 0xffff) {
        Tag(WireTag::Map16);
        BigEndian(static_cast<std::uint16_t>(length));
    } else {
        Tag(WireTag::Map32);
        BigEndian(length);
    }
}

// Two floats make 8 bytes and four make 16, which have fixed-size tags. Three make 12, so a
// Vector3 is Ext8, the length 12, the type byte and 12 bytes of data.
void Writer::Floats(ExtType type, std::initializer_list<float> values) {
    const size_t size = values.size() * sizeof(float);
    if (size == 8) {
        Tag(WireTag::FixExt8);
    } else if (size == 16) {
        Tag(WireTag::FixExt16);
    } else {
        Tag(WireTag::Ext8);
        Byte(static_cast<std::uint8_t>(size));
    }
    // Vector4, Quaternion and Color have payloads of equal size, so this byte alone tells them
    // apart.
    Byte(static_cast<std::uint8_t>(type));
    for (const float value : values) {
        Float(value);
    }
}

// Sets and tables are ext32 records whose payload is an array or map; the length is patched in after.
void Writer::Container(ExtType type, const Value& value, int depth) {
    Tag(WireTag::Ext32);
    // Kept as an index, not a pointer, because the buffer may move in memory as the payload grows.
    const size_t lengthAt = out.size();
    BigEndian(std::uint32_t{0});
    Byte(static_cast<std::uint8_t>(type));
    // Taken after the type byte, which the length does not include.
    const size_t payloadAt = out.size();
    if (type == ExtType::StringSet) {
        const StringSet& set = value.AsStringSet();
        ArrayHeader(set.size());
        for (const std::string& item : set) {
            String(item);
        }
    } else {
        const ValueTable& table = value.AsTable();
        MapHeader(table.size());
        for (const auto& [key, item] : table) {
            // Keys go through Write because their kind matters: int32 1 and int64 1 must give
            // different bytes.
            Write(key, depth + 1);
            Write(item, depth + 1);
        }
    }
    const std::uint32_t length = CheckedLength(out.size() - payloadAt, "table payload");
    for (int i = 0; i < 4; ++i) {
        // Overwrites the placeholder, high byte first: a payload of 300 bytes becomes 00 00 01 2c.
        // Nested tables are patched before the outer one is measured, and patching does not change
        // the size.
        out[lengthAt + static_cast<size_t>(i)] = static_cast<std::uint8_t>(length >> (24 - 8 * i));
    }
}

void Writer::Write(const Value& value, int depth) {
    // The root given by EncodeTo is at depth 0 and a value at exactly MaxDepth still passes. The
    // limit bounds the recursion, and it is tested before this value writes a byte.
    if (depth > ValueCodec::MaxDepth) {
        throw ArgumentException("Cannot encode a value nested deeper than " + std::to_string(ValueCodec::MaxDepth) +
                                " levels");
    }
    switch (value.kind()) {
    case ValueKind::Null:
        Tag(WireTag::Nil);
        break;
    case ValueKind::Bool:
        Tag(value.AsBool() ? WireTag::True : WireTag::False);
        break;
    case ValueKind::Int32:
        Int32(value.AsInt32());
        break;
    case ValueKind::Int64:
        // Takes all eight bytes even for small numbers, so the kind shows in the data: 1 as an
        // int64 differs from 1 as an int32, which is the single byte 01.
        Tag(WireTag::Int64);
        BigEndian(value.AsInt64());
        break;
    case ValueKind::Float:
        Tag(WireTag::Float32);
        Float(value.AsFloat());
        break;
    case ValueKind::Double:
        Tag(WireTag::Float64);
        Double(value.AsDouble());
        break;
    case ValueKind::String:
        String(value.AsString());
        break;
    case ValueKind::Bytes:
        Bytes(value.AsBytes());
        break;
    case ValueKind::List:
        ArrayHeader(value.AsList().size());
        for (const Value& item : value.AsList()) {
            Write(item, depth + 1);
        }
        break;
    case ValueKind::Dictionary:
        MapHeader(value.AsDictionary().size());
        for (const auto& [key, item] : value.AsDictionary()) {
            // Dictionary keys are plain strings written directly, so only the values count as a
            // level deeper.
            String(key);
            Write(item, depth + 1);
        }
        break;
    case ValueKind::Table:
        Container(ExtType::Table, value, depth);
        break;
    case ValueKind::StringSet:
        Container(ExtType::StringSet, value, depth);
        break;
    case ValueKind::Vector2: {
        const auto v = value.AsVector2();
        Floats(ExtType::Vector2, {v.x, v.y});
        break;
    }
    case ValueKind::Vector3: {
        const auto v = value.AsVector3();
        Floats(ExtType::Vector3, {v.x, v.y, v.z});
        break;
    }
    case ValueKind::Vector4: {
        const auto v = value.AsVector4();
        Floats(ExtType::Vector4, {v.x, v.y, v.z, v.w});
        break;
    }
    case ValueKind::Quaternion: {
        const auto q = value.AsQuaternion();
        Floats(ExtType::Quaternion, {q.x, q.y, q.z, q.w});
        break;
    }
    case ValueKind::Color: {
        const auto c = value.AsColor();
        Floats(ExtType::Color, {c.r, c.g, c.b, c.a});
        break;
    }
    }
}

} // namespace

// Appends a bare value without magic or version. The caller's depth counts toward the limit, and
// after an exception the bytes already appended stay in the buffer.
void detail::WriteCodecValue(const Value& value, std::vector<std::uint8_t>& out, int depth) {
    Writer(out).Write(value, depth);
}

std::vector<std::uint8_t> ValueCodec::Encode(const Value& value) {
    std::vector<std::uint8_t> out;
    EncodeTo(value, out);
    return out;
}

void ValueCodec::EncodeTo(const Value& value, std::vector<std::uint8_t>& out) {
    // Remembered before the header, so the rollback removes the header as well and what the caller
    // had in the buffer survives.
    const size_t start = out.size();
    for (const std::uint8_t byte : detail::CodecMagic) {
        out.push_back(byte);
    }
    out.push_back(static_cast<std::uint8_t>(FormatVersion >> 8));
    out.push_back(static_cast<std::uint8_t>(FormatVersion & 0xff));
    try {
        Writer(out).Write(value, 0);
    } catch (...) {
        // Drops the half-written value before passing the exception on; the caller sees either a
        // complete encoding or none.
        out.resize(start);
        throw;
    }
}

} // namespace Engine

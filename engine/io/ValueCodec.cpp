#include "engine/io/ValueCodec.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>
#include <string>

#include "engine/core/Exceptions.h"

namespace Engine {

namespace {

constexpr std::uint8_t Magic[4] = {'K', '7', 'V', 'C'};

enum ExtType : std::int8_t {
    ExtVector2 = 1,
    ExtVector3 = 2,
    ExtVector4 = 3,
    ExtQuaternion = 4,
    ExtColor = 5,
    ExtStringSet = 16,
    ExtTable = 17,
};

// ---- Encoding ----

class Writer {
public:
    explicit Writer(std::vector<std::uint8_t>& out) : out(out) {}

    void Write(const Value& value, int depth);

private:
    void Byte(std::uint8_t b) { out.push_back(b); }
    template <class T>
    void BigEndian(T number) {
        using U = std::make_unsigned_t<T>;
        const U bits = static_cast<U>(number);
        for (int shift = (sizeof(T) - 1) * 8; shift >= 0; shift -= 8) {
            out.push_back(static_cast<std::uint8_t>(bits >> shift));
        }
    }
    void Float(float number) { BigEndian(std::bit_cast<std::uint32_t>(number)); }
    void Double(double number) { BigEndian(std::bit_cast<std::uint64_t>(number)); }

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

void Writer::Int32(std::int32_t number) {
    if (number >= 0 && number <= 127) {
        Byte(static_cast<std::uint8_t>(number));
    } else if (number >= -32 && number < 0) {
        Byte(static_cast<std::uint8_t>(number));
    } else if (number >= std::numeric_limits<std::int8_t>::min() && number <= std::numeric_limits<std::int8_t>::max()) {
        Byte(0xd0);
        BigEndian(static_cast<std::int8_t>(number));
    } else if (number >= std::numeric_limits<std::int16_t>::min() &&
               number <= std::numeric_limits<std::int16_t>::max()) {
        Byte(0xd1);
        BigEndian(static_cast<std::int16_t>(number));
    } else {
        Byte(0xd2);
        BigEndian(number);
    }
}

void Writer::String(std::string_view text) {
    const std::uint32_t length = CheckedLength(text.size(), "string");
    if (length < 32) {
        Byte(static_cast<std::uint8_t>(0xa0 | length));
    } else if (length <= 0xff) {
        Byte(0xd9);
        BigEndian(static_cast<std::uint8_t>(length));
    } else if (length <= 0xffff) {
        Byte(0xda);
        BigEndian(static_cast<std::uint16_t>(length));
    } else {
        Byte(0xdb);
        BigEndian(length);
    }
    out.insert(out.end(), text.begin(), text.end());
}

void Writer::Bytes(const ByteArray& bytes) {
    const std::uint32_t length = CheckedLength(bytes.size(), "byte array");
    if (length <= 0xff) {
        Byte(0xc4);
        BigEndian(static_cast<std::uint8_t>(length));
    } else if (length <= 0xffff) {
        Byte(0xc5);
        BigEndian(static_cast<std::uint16_t>(length));
    } else {
        Byte(0xc6);
        BigEndian(length);
    }
    out.insert(out.end(), bytes.begin(), bytes.end());
}

void Writer::ArrayHeader(size_t count) {
    const std::uint32_t length = CheckedLength(count, "list");
    if (length < 16) {
        Byte(static_cast<std::uint8_t>(0x90 | length));
    } else if (length <= 0xffff) {
        Byte(0xdc);
        BigEndian(static_cast<std::uint16_t>(length));
    } else {
        Byte(0xdd);
        BigEndian(length);
    }
}

void Writer::MapHeader(size_t count) {
    const std::uint32_t length = CheckedLength(count, "map");
    if (length < 16) {
        Byte(static_cast<std::uint8_t>(0x80 | length));
    } else if (length <= 0xffff) {
        Byte(0xde);
        BigEndian(static_cast<std::uint16_t>(length));
    } else {
        Byte(0xdf);
        BigEndian(length);
    }
}

void Writer::Floats(ExtType type, std::initializer_list<float> values) {
    const size_t size = values.size() * sizeof(float);
    if (size == 8) {
        Byte(0xd7);
    } else if (size == 16) {
        Byte(0xd8);
    } else {
        Byte(0xc7);
        Byte(static_cast<std::uint8_t>(size));
    }
    Byte(static_cast<std::uint8_t>(type));
    for (const float value : values) {
        Float(value);
    }
}

// Sets and tables are ext32 records whose payload is an array or map; the length is patched in after.
void Writer::Container(ExtType type, const Value& value, int depth) {
    Byte(0xc9);
    const size_t lengthAt = out.size();
    BigEndian(std::uint32_t{0});
    Byte(static_cast<std::uint8_t>(type));
    const size_t payloadAt = out.size();
    if (type == ExtStringSet) {
        const StringSet& set = value.AsStringSet();
        ArrayHeader(set.size());
        for (const std::string& item : set) {
            String(item);
        }
    } else {
        const ValueTable& table = value.AsTable();
        MapHeader(table.size());
        for (const auto& [key, item] : table) {
            Write(key, depth + 1);
            Write(item, depth + 1);
        }
    }
    const std::uint32_t length = CheckedLength(out.size() - payloadAt, "table payload");
    for (int i = 0; i < 4; ++i) {
        out[lengthAt + static_cast<size_t>(i)] = static_cast<std::uint8_t>(length >> (24 - 8 * i));
    }
}

void Writer::Write(const Value& value, int depth) {
    if (depth > ValueCodec::MaxDepth) {
        throw ArgumentException("Cannot encode a value nested deeper than " + std::to_string(ValueCodec::MaxDepth) +
                                " levels");
    }
    switch (value.kind()) {
    case ValueKind::Null:
        Byte(0xc0);
        break;
    case ValueKind::Bool:
        Byte(value.AsBool() ? 0xc3 : 0xc2);
        break;
    case ValueKind::Int32:
        Int32(value.AsInt32());
        break;
    case ValueKind::Int64:
        Byte(0xd3);
        BigEndian(value.AsInt64());
        break;
    case ValueKind::Float:
        Byte(0xca);
        Float(value.AsFloat());
        break;
    case ValueKind::Double:
        Byte(0xcb);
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
            String(key);
            Write(item, depth + 1);
        }
        break;
    case ValueKind::Table:
        Container(ExtTable, value, depth);
        break;
    case ValueKind::StringSet:
        Container(ExtStringSet, value, depth);
        break;
    case ValueKind::Vector2: {
        const auto v = value.AsVector2();
        Floats(ExtVector2, {v.x, v.y});
        break;
    }
    case ValueKind::Vector3: {
        const auto v = value.AsVector3();
        Floats(ExtVector3, {v.x, v.y, v.z});
        break;
    }
    case ValueKind::Vector4: {
        const auto v = value.AsVector4();
        Floats(ExtVector4, {v.x, v.y, v.z, v.w});
        break;
    }
    case ValueKind::Quaternion: {
        const auto q = value.AsQuaternion();
        Floats(ExtQuaternion, {q.x, q.y, q.z, q.w});
        break;
    }
    case ValueKind::Color: {
        const auto c = value.AsColor();
        Floats(ExtColor, {c.r, c.g, c.b, c.a});
        break;
    }
    }
}

} // namespace

std::vector<std::uint8_t> ValueCodec::Encode(const Value& value) {
    std::vector<std::uint8_t> out;
    EncodeTo(value, out);
    return out;
}

void ValueCodec::EncodeTo(const Value& value, std::vector<std::uint8_t>& out) {
    const size_t start = out.size();
    for (const std::uint8_t byte : Magic) {
        out.push_back(byte);
    }
    out.push_back(static_cast<std::uint8_t>(FormatVersion >> 8));
    out.push_back(static_cast<std::uint8_t>(FormatVersion & 0xff));
    try {
        Writer(out).Write(value, 0);
    } catch (...) {
        out.resize(start);
        throw;
    }
}

} // namespace Engine

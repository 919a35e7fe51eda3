// Decoding half of ValueCodec: every length is checked against the bytes left before anything is
// allocated, and nesting and value counts are bounded by ValueCodecLimits.
#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>
#include <string>

#include "engine/core/Exceptions.h"
#include "engine/io/ValueCodec.h"
#include "engine/io/detail/ValueCodecParts.h"
#include "engine/io/detail/ValueCodecWire.h"

namespace Engine {

namespace {

using detail::ExtType;
using detail::WireTag;

// First reservation for a container; it grows with the elements actually read beyond that.
constexpr size_t MaxInitialReserve = 4096;

// Recursive reader over one span: Read takes a type byte and either returns a scalar or calls
// List, Dictionary or Ext, which come back to Read for what they contain. The position moves
// forward, save for a step back of one byte before some failures so that the message points at the
// offending type byte. The span, source name, limits and value count are borrowed and must outlive
// the reader; the count is a reference so that nested readers add to the same total.
class Reader {
public:
    // `base` is where this span starts in the whole document and serves only the offsets in
    // messages.
    Reader(std::span<const std::uint8_t> bytes, size_t base, std::string_view source, const ValueCodecLimits& limits,
           std::uint64_t& valueCount)
        : bytes(bytes), base(base), source(source), limits(limits), valueCount(valueCount) {}

    Value Read(int depth);
    [[nodiscard]] bool AtEnd() const { return position == bytes.size(); }
    [[nodiscard]] size_t Position() const { return position; }
    // A nested reader that starts at byte 16 and stops at its own byte 3 reports byte 19. A caller
    // that has already read a number reports the offset just after it.
    [[noreturn]] void Fail(const std::string& what) const {
        throw FormatException(std::string(source) + ": " + what + " at byte " + std::to_string(base + position));
    }

private:
    [[nodiscard]] size_t Left() const { return bytes.size() - position; }
    // Compares with the bytes left instead of adding count to position, a sum a huge count could
    // wrap. It has to run before a read or copy, since the span and the raw pointers check nothing
    // themselves.
    void Need(std::uint64_t count, const char* what) const {
        if (count > Left()) {
            Fail(std::string("truncated data: ") + what + " needs " + std::to_string(count) + " bytes, " +
                 std::to_string(Left()) + " left");
        }
    }
    std::uint8_t Byte() {
        Need(1, "a type byte");
        return bytes[position++];
    }
    // Gathers the bits unsigned, most significant byte first, so the sign plays no part until the
    // end: 0x01 0x2C gives 1, then 256 + 44 = 300. The last cast restores the sign, so 0xFF 0xFE
    // as an int16 is -2.
    template <class T>
    T BigEndian() {
        Need(sizeof(T), "a number");
        std::make_unsigned_t<T> bits = 0;
        for (size_t i = 0; i < sizeof(T); ++i) {
            bits = static_cast<std::make_unsigned_t<T>>((bits << 8) | bytes[position++]);
        }
        return static_cast<T>(bits);
    }
    // Moves the bits across with no numeric conversion, so -0.0 keeps its sign.
    float Float() { return std::bit_cast<float>(BigEndian<std::uint32_t>()); }
    double Double() { return std::bit_cast<double>(BigEndian<std::uint64_t>()); }

    // Every element takes at least `minBytes` bytes, so a count beyond what is left is damage, not a
    // request to allocate.
    void CheckCount(std::uint64_t count, std::uint64_t minBytes, const char* what) const {
        // Dividing what is left avoids the overflow that multiplying the count could bring. With 9
        // bytes left and 2 per entry, 4 entries pass and 5 fail. Called once the count is read, so
        // the bytes left begin at the first element.
        if (count > Left() / minBytes) {
            Fail(std::string(what) + " of " + std::to_string(count) + " elements cannot fit in the " +
                 std::to_string(Left()) + " bytes left");
        }
    }
    // A count that passes CheckCount can still run to millions, as an element may take one byte in
    // the file and far more in memory. A count of 1,000,000 reserves 4096 places; the rest is
    // allocated as elements arrive.
    static size_t InitialReserve(std::uint64_t count) {
        return static_cast<size_t>(std::min<std::uint64_t>(count, MaxInitialReserve));
    }

    // Copies the bytes, so the result does not depend on the input buffer.
    std::string Text(std::uint64_t length) {
        Need(length, "a string");
        std::string text(reinterpret_cast<const char*>(bytes.data() + position), static_cast<size_t>(length));
        position += static_cast<size_t>(length);
        return text;
    }
    std::string ReadString();
    Value Int32From(std::int64_t number);
    Value List(std::uint64_t count, int depth);
    Value Dictionary(std::uint64_t count, int depth);
    Value Ext(std::uint32_t length, int depth);
    Value Floats(ExtType type, std::uint32_t length);
    Value Container(ExtType type, std::uint32_t length, int depth);
    Value Set();
    Value Table(int depth);
    Value Bin(std::uint64_t length);

    std::span<const std::uint8_t> bytes;
    size_t base;
    // Next unread byte, counted from the start of this span and not of the document. It never
    // passes bytes.size(), which the subtraction in Left relies on.
    size_t position = 0;
    std::string_view source;
    const ValueCodecLimits& limits;
    // Total for this reader and those nested in it, held against limits.maxValues by Read.
    std::uint64_t& valueCount;
};

// Called for the uint32 form, which a 64-bit parameter holds in full: 2,000,000,000 fits, while
// 3,000,000,000 arrives intact and is refused instead of turning negative.
Value Reader::Int32From(std::int64_t number) {
    if (number < std::numeric_limits<std::int32_t>::min() || number > std::numeric_limits<std::int32_t>::max()) {
        Fail("integer " + std::to_string(number) + " is outside the 32-bit range of its form");
    }
    return Value(static_cast<std::int32_t>(number));
}

// Reads dictionary keys and the strings of a set. They bypass Read, so they add nothing to the
// value count or the depth.
std::string Reader::ReadString() {
    const std::uint8_t type = Byte();
    // A short string keeps its length in the low bits of its type byte: 0xA5 announces 5 bytes.
    if ((type & detail::FixStrMask) == detail::ToByte(WireTag::FixStr)) {
        return Text(type & detail::FixStrLengthMask);
    }
    switch (static_cast<WireTag>(type)) {
    case WireTag::Str8:
        return Text(BigEndian<std::uint8_t>());
    case WireTag::Str16:
        return Text(BigEndian<std::uint16_t>());
    case WireTag::Str32:
        return Text(BigEndian<std::uint32_t>());
    default:
        // Byte has already moved on; stepping back makes the message name the offset of the type
        // byte itself.
        --position;
        Fail("expected a string key, found type byte " + std::to_string(type));
    }
}

Value Reader::Bin(std::uint64_t length) {
    // Must precede the iterators below, which are formed from position + length with no check of
    // their own.
    Need(length, "a byte array");
    ByteArray data(bytes.begin() + static_cast<std::ptrdiff_t>(position),
                   bytes.begin() + static_cast<std::ptrdiff_t>(position + length));
    position += static_cast<size_t>(length);
    return Value(std::move(data));
}

Value Reader::List(std::uint64_t count, int depth) {
    // The least a value takes is 1 byte, its type byte alone.
    CheckCount(count, 1, "a list");
    ValueList items;
    items.reserve(InitialReserve(count));
    for (std::uint64_t i = 0; i < count; ++i) {
        // Read tests the new level before going any deeper, which is what bounds the recursion.
        items.push_back(Read(depth + 1));
    }
    return Value(std::move(items));
}

Value Reader::Dictionary(std::uint64_t count, int depth) {
    // An entry takes at least 2 bytes: the type byte of its key and that of its value.
    CheckCount(count, 2, "a dictionary");
    ValueDictionary dictionary;
    dictionary.Reserve(InitialReserve(count));
    for (std::uint64_t i = 0; i < count; ++i) {
        std::string key = ReadString();
        // Checked ahead of the value, so a repeated key is refused before anything under it is
        // decoded.
        if (dictionary.Contains(key)) {
            Fail("duplicate dictionary key '" + key + "'");
        }
        Value item = Read(depth + 1);
        dictionary.Set(std::move(key), std::move(item));
    }
    return Value(std::move(dictionary));
}

Value Reader::Floats(ExtType type, std::uint32_t length) {
    // 4 bytes per component; the last branch serves Vector4, Quaternion and Color alike.
    const std::uint32_t expected = type == ExtType::Vector2 ? 8u : type == ExtType::Vector3 ? 12u : 16u;
    // The match must be exact because the reads below take a fixed number of bytes; the tail of a
    // longer record would otherwise be taken for the next value.
    if (length != expected) {
        Fail("record of type " + std::to_string(static_cast<int>(type)) + " has " + std::to_string(length) +
             " bytes, expected " + std::to_string(expected));
    }
    Need(length, "a record");
    switch (type) {
    case ExtType::Vector2: {
        SerializedVector2 v;
        v.x = Float();
        v.y = Float();
        return Value(v);
    }
    case ExtType::Vector3: {
        SerializedVector3 v;
        v.x = Float();
        v.y = Float();
        v.z = Float();
        return Value(v);
    }
    case ExtType::Vector4: {
        SerializedVector4 v;
        v.x = Float();
        v.y = Float();
        v.z = Float();
        v.w = Float();
        return Value(v);
    }
    case ExtType::Quaternion: {
        SerializedQuaternion q;
        q.x = Float();
        q.y = Float();
        q.z = Float();
        q.w = Float();
        return Value(q);
    }
    // This is Color: Ext sends only the five float records here, and the other four have cases
    // above.
    default: {
        SerializedColor c;
        c.r = Float();
        c.g = Float();
        c.b = Float();
        c.a = Float();
        return Value(c);
    }
    }
}

// A set or table: the payload is read by a nested reader that must use up exactly its bytes.
Value Reader::Container(ExtType type, std::uint32_t length, int depth) {
    // Comes before subspan, whose behaviour is undefined when asked for more than the span holds.
    Need(length, "a set or table");
    // The nested reader sees the payload alone, so a count inside it is measured against these
    // bytes and not against the rest of the file. It shares the value count, and its base keeps
    // offsets relative to the document.
    Reader inner(bytes.subspan(position, length), base + position, source, limits, valueCount);
    position += length;
    // The depth passes unchanged, since the record is the container itself; Table adds the level
    // for its entries.
    Value value = type == ExtType::StringSet ? inner.Set() : inner.Table(depth);
    if (!inner.AtEnd()) {
        // Fails through the inner reader because this one already stands past the payload; the
        // inner position is that of the first extra byte.
        inner.Fail("extra bytes after a string set or table");
    }
    return value;
}

Value Reader::Set() {
    const std::uint8_t header = Byte();
    std::uint64_t count = 0;
    if ((header & detail::FixContainerMask) == detail::ToByte(WireTag::FixArray)) {
        count = header & detail::FixContainerCountMask;
    } else if (header == detail::ToByte(WireTag::Array16)) {
        count = BigEndian<std::uint16_t>();
    } else if (header == detail::ToByte(WireTag::Array32)) {
        count = BigEndian<std::uint32_t>();
    } else {
        Fail("a string set must hold an array");
    }
    // An empty string still takes its type byte, so 1 is the least per element.
    CheckCount(count, 1, "a string set");
    StringSet set;
    set.Reserve(InitialReserve(count));
    for (std::uint64_t i = 0; i < count; ++i) {
        // The set was counted as one value by Read; its strings are not counted again.
        if (!set.Add(ReadString())) {
            Fail("duplicate string in a set");
        }
    }
    return Value(std::move(set));
}

// Keys and values both go through Read, so both are counted and checked for depth: 3 entries of
// plain scalars add 6 to the value count, on top of 1 for the table.
Value Reader::Table(int depth) {
    const std::uint8_t header = Byte();
    std::uint64_t count = 0;
    if ((header & detail::FixContainerMask) == detail::ToByte(WireTag::FixMap)) {
        count = header & detail::FixContainerCountMask;
    } else if (header == detail::ToByte(WireTag::Map16)) {
        count = BigEndian<std::uint16_t>();
    } else if (header == detail::ToByte(WireTag::Map32)) {
        count = BigEndian<std::uint32_t>();
    } else {
        Fail("a table must hold a map");
    }
    CheckCount(count, 2, "a table");
    ValueTable table;
    table.Reserve(InitialReserve(count));
    for (std::uint64_t i = 0; i < count; ++i) {
        Value key = Read(depth + 1);
        // The kind is tested first, so Contains is asked only about keys a table can hold.
        if (!ValueTable::IsValidKey(key)) {
            Fail("a table key cannot be a " + std::string(ToString(key.kind())));
        }
        if (table.Contains(key)) {
            Fail("duplicate table key");
        }
        Value item = Read(depth + 1);
        table.Set(std::move(key), std::move(item));
    }
    return Value(std::move(table));
}

// In MessagePack the record's type follows its length, so the caller has the length before this
// reads on. The type is a signed byte: 0xFF means -1.
Value Reader::Ext(std::uint32_t length, int depth) {
    const auto type = static_cast<ExtType>(static_cast<std::int8_t>(Byte()));
    switch (type) {
    case ExtType::Vector2:
    case ExtType::Vector3:
    case ExtType::Vector4:
    case ExtType::Quaternion:
    case ExtType::Color:
        return Floats(type, length);
    case ExtType::StringSet:
    case ExtType::Table:
        return Container(type, length, depth);
    default:
        Fail("unknown record type " + std::to_string(static_cast<int>(type)));
    }
}

Value Reader::Read(int depth) {
    // The root has depth 0 and the test is a strict one: with a limit of 64, a value inside 64
    // containers passes and one inside 65 fails. Both limits are applied before the type byte is
    // read, hence before this value allocates anything.
    if (depth > limits.maxDepth) {
        Fail("values nested deeper than " + std::to_string(limits.maxDepth) + " levels");
    }
    if (++valueCount > limits.maxValues) {
        Fail("more than " + std::to_string(limits.maxValues) + " values");
    }
    const std::uint8_t type = Byte();
    // 0 to 127 are stored as the type byte itself.
    if (type <= detail::ToByte(WireTag::PositiveFixIntLast)) {
        return Value(static_cast<std::int32_t>(type));
    }
    // Read as signed, the byte is the number: 0xFF is -1 and 0xE0 is -32.
    if (type >= detail::ToByte(WireTag::NegativeFixIntFirst)) {
        return Value(static_cast<std::int32_t>(static_cast<std::int8_t>(type)));
    }
    // The next three forms share their type byte with a length or count, so they are matched by
    // mask; the switch below handles tags that stand for one form each. 0x93 is a list of 3, 0x82
    // a dictionary of 2 entries.
    if ((type & detail::FixStrMask) == detail::ToByte(WireTag::FixStr)) {
        return Value(Text(type & detail::FixStrLengthMask));
    }
    if ((type & detail::FixContainerMask) == detail::ToByte(WireTag::FixArray)) {
        return List(type & detail::FixContainerCountMask, depth);
    }
    if ((type & detail::FixContainerMask) == detail::ToByte(WireTag::FixMap)) {
        return Dictionary(type & detail::FixContainerCountMask, depth);
    }
    switch (static_cast<WireTag>(type)) {
    case WireTag::Nil:
        return Value();
    case WireTag::False:
        return Value(false);
    case WireTag::True:
        return Value(true);
    case WireTag::Bin8:
        return Bin(BigEndian<std::uint8_t>());
    case WireTag::Bin16:
        return Bin(BigEndian<std::uint16_t>());
    case WireTag::Bin32:
        return Bin(BigEndian<std::uint32_t>());
    case WireTag::Ext8: {
        const std::uint32_t length = BigEndian<std::uint8_t>();
        return Ext(length, depth);
    }
    case WireTag::Ext16: {
        const std::uint32_t length = BigEndian<std::uint16_t>();
        return Ext(length, depth);
    }
    case WireTag::Ext32: {
        const std::uint32_t length = BigEndian<std::uint32_t>();
        return Ext(length, depth);
    }
    case WireTag::Float32:
        return Value(Float());
    case WireTag::Float64:
        return Value(Double());
    // The kind follows the tag and not the size of the number: the forms up to 32 bits give an
    // int32, and Int64 gives an int64 even for 5. Only UInt32 can exceed an int32, so only it goes
    // through the range check.
    case WireTag::UInt8:
        return Value(static_cast<std::int32_t>(BigEndian<std::uint8_t>()));
    case WireTag::UInt16:
        return Value(static_cast<std::int32_t>(BigEndian<std::uint16_t>()));
    case WireTag::UInt32:
        return Int32From(BigEndian<std::uint32_t>());
    case WireTag::Int8:
        return Value(static_cast<std::int32_t>(BigEndian<std::int8_t>()));
    case WireTag::Int16:
        return Value(static_cast<std::int32_t>(BigEndian<std::int16_t>()));
    case WireTag::Int32:
        return Value(BigEndian<std::int32_t>());
    case WireTag::Int64:
        return Value(BigEndian<std::int64_t>());
    case WireTag::FixExt1:
        return Ext(1, depth);
    case WireTag::FixExt2:
        return Ext(2, depth);
    case WireTag::FixExt4:
        return Ext(4, depth);
    case WireTag::FixExt8:
        return Ext(8, depth);
    case WireTag::FixExt16:
        return Ext(16, depth);
    case WireTag::Str8:
        return Value(Text(BigEndian<std::uint8_t>()));
    case WireTag::Str16:
        return Value(Text(BigEndian<std::uint16_t>()));
    case WireTag::Str32:
        return Value(Text(BigEndian<std::uint32_t>()));
    case WireTag::Array16:
        return List(BigEndian<std::uint16_t>(), depth);
    case WireTag::Array32:
        return List(BigEndian<std::uint32_t>(), depth);
    case WireTag::Map16:
        return Dictionary(BigEndian<std::uint16_t>(), depth);
    case WireTag::Map32:
        return Dictionary(BigEndian<std::uint32_t>(), depth);
    // MessagePack's unsigned 64-bit form ends up here too, as it has no case above.
    default:
        --position;
        Fail("type byte " + std::to_string(type) + " is not a value kind of this format");
    }
}

} // namespace

// Decodes one whole value in the middle of a document for ValueStreamReader. The caller's position
// moves only on success; if Read throws, it stays at the start of the value. Bytes after the value
// are no error here, since they belong to the caller's next read.
Value detail::ReadCodecValue(std::span<const std::uint8_t> bytes, std::size_t& position, std::size_t base,
                             std::string_view source, const ValueCodecLimits& limits, std::uint64_t& valueCount,
                             int depth) {
    Reader reader(bytes.subspan(position), base + position, source, limits, valueCount);
    Value value = reader.Read(depth);
    position += reader.Position();
    return value;
}

Value ValueCodec::Decode(std::span<const std::uint8_t> bytes, std::string_view source, const ValueCodecLimits& limits) {
    // The reader keeps only a view of the name, so this string has to live as long as it does.
    const std::string name(source);
    if (bytes.size() > limits.maxBytes) {
        throw FormatException(name + ": " + std::to_string(bytes.size()) + " bytes, more than the limit of " +
                              std::to_string(limits.maxBytes));
    }
    // The size test comes first and || stops there, so neither memcmp nor the version bytes below
    // reach past a short span.
    if (bytes.size() < detail::CodecHeaderSize ||
        std::memcmp(bytes.data(), detail::CodecMagic, sizeof(detail::CodecMagic)) != 0) {
        throw FormatException(name + ": not a value file (missing the K7VC header)");
    }
    const std::uint16_t version = static_cast<std::uint16_t>((bytes[4] << 8) | bytes[5]);
    if (version != FormatVersion) {
        throw FormatException(name + ": format version " + std::to_string(version) + ", this build reads version " +
                              std::to_string(FormatVersion));
    }
    std::uint64_t valueCount = 0;
    // The base is the header size, so messages count from the start of the file and not from the
    // first value.
    Reader reader(bytes.subspan(detail::CodecHeaderSize), detail::CodecHeaderSize, name, limits, valueCount);
    Value value = reader.Read(0);
    if (!reader.AtEnd()) {
        reader.Fail("extra bytes after the value");
    }
    return value;
}

} // namespace Engine

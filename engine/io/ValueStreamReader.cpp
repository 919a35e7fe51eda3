/*
 * Reads the format of ValueCodec::Decode one value at a time, keeping a stack of open containers
 * instead of building a tree. The constructor checks the header and stops at the root value; from
 * there values are read in document order, and Finish confirms that nothing is left. Begin methods
 * push an entry on `open`, and Close pops it after its last element. While a table or set is open,
 * `end` is narrowed to its payload. Strings and byte arrays come back as views into the caller's
 * buffer, which must outlive them. ReadValue hands a whole subtree to the tree decoder.
 */
#include "engine/io/ValueStreamReader.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "engine/core/Exceptions.h"
#include "engine/io/detail/ValueCodecParts.h"
#include "engine/io/detail/ValueCodecWire.h"

namespace Engine {

namespace {

using detail::ExtType;
using detail::ToByte;
using detail::WireTag;

// Judges a key by kind alone, because EnterElement tests it before the key has been read.
bool IsTableKey(ValueKind kind) {
    return kind == ValueKind::Bool || kind == ValueKind::Int32 || kind == ValueKind::Int64 || kind == ValueKind::String;
}

// Picks the article from the first letter, lower case only: "int32" gives "an int32", "float"
// gives "a float".
std::string Article(std::string_view kind) {
    const bool vowel = !kind.empty() && std::string_view("aeiou").find(kind.front()) != std::string_view::npos;
    return (vowel ? "an " : "a ") + std::string(kind);
}

} // namespace

// The buffer is only viewed, while the source name is kept as a string for later messages. A
// reader is constructed only if size, magic and version all pass, so the other methods need not
// test them.
ValueStreamReader::ValueStreamReader(std::span<const std::uint8_t> bytes, std::string_view source,
                                     const ValueCodecLimits& limits)
    : bytes(bytes), source(source), limits(limits), end(bytes.size()) {
    if (bytes.size() > limits.maxBytes) {
        throw FormatException(this->source + ": " + std::to_string(bytes.size()) + " bytes, more than the limit of " +
                              std::to_string(limits.maxBytes));
    }
    // The size test guards both memcmp and the version bytes at index 4 and 5.
    if (bytes.size() < detail::CodecHeaderSize ||
        std::memcmp(bytes.data(), detail::CodecMagic, sizeof(detail::CodecMagic)) != 0) {
        throw FormatException(this->source + ": not a value file (missing the K7VC header)");
    }
    const auto version = static_cast<std::uint16_t>((bytes[4] << 8) | bytes[5]);
    if (version != ValueCodec::FormatVersion) {
        throw FormatException(this->source + ": format version " + std::to_string(version) +
                              ", this build reads version " + std::to_string(ValueCodec::FormatVersion));
    }
    // From here on position is an offset from the start of the document, header included, so
    // messages need no base added to it.
    position = detail::CodecHeaderSize;
    // Enter refuses a value inside more containers than the depth limit, so this many are ever open;
    // reading a deep save then never grows the stack.
    open.reserve(static_cast<std::size_t>(std::clamp(limits.maxDepth, 0, ValueCodec::MaxDepth)) + 1);
}

void ValueStreamReader::Fail(std::string_view what) const {
    throw FormatException(source + ": " + std::string(what) + " at byte " + std::to_string(position));
}

// The position has not moved when this is raised, so the offset is where the missing bytes should
// begin.
void ValueStreamReader::Truncated(std::uint64_t count, const char* what) const {
    Fail(std::string("truncated data: ") + what + " needs " + std::to_string(count) + " bytes, " +
         std::to_string(Left()) + " left");
}

std::uint8_t ValueStreamReader::Type() {
    Need(1, "a type byte");
    return bytes[position++];
}

template <class T>
T ValueStreamReader::BigEndian() {
    Need(sizeof(T), "a number");
    std::make_unsigned_t<T> bits = 0;
    for (std::size_t i = 0; i < sizeof(T); ++i) {
        bits = static_cast<std::make_unsigned_t<T>>((bits << 8) | bytes[position++]);
    }
    return static_cast<T>(bits);
}

void ValueStreamReader::CountTooLarge(std::uint64_t count, const char* what) const {
    Fail(std::string(what) + " of " + std::to_string(count) + " elements cannot fit in the " + std::to_string(Left()) +
         " bytes left");
}

// Throws InvalidOperationException and not FormatException: the calls came in the wrong order, and
// the data is not at fault.
void ValueStreamReader::ValueBeforeKey() const {
    throw InvalidOperationException("A dictionary value is read after its ReadKey(); call ReadKey first");
}

void ValueStreamReader::TooDeep() const {
    Fail("values nested deeper than " + std::to_string(limits.maxDepth) + " levels");
}

void ValueStreamReader::TooMany() const {
    Fail("more than " + std::to_string(limits.maxValues) + " values");
}

void ValueStreamReader::SecondRoot() const {
    Fail("extra bytes after the value");
}

// Checks the next element of a table or set; false for the strings of a set, which count as part of
// the set, as the tree decoder counts them.
bool ValueStreamReader::EnterElement(Open& top) {
    // Set strings leave atKey alone, as a set has no key and value turns.
    if (top.kind == Container::StringSet) {
        if (NextKind() != ValueKind::String) {
            Fail("a string set holds only strings");
        }
        return false;
    }
    // Looks at the element's type without consuming it, so the message gives the offset of the key
    // itself.
    if (top.atKey && !IsTableKey(NextKind())) {
        Fail("a table key cannot be " + Article(ToString(NextKind())));
    }
    // A table is read as a flat run of key, value, key, value; this flip tells the turns apart.
    top.atKey = !top.atKey;
    return true;
}

// The innermost container just had its last element read: closes it, and each container around it that
// this completes.
void ValueStreamReader::Close() {
    // A container counts as one element of its parent, and only once it is closed. If a list ends
    // as the last value of a table, the first pass pops the list and takes the table's count from
    // 1 to 0, and the second pass closes the table. The loop stops at a parent with elements left,
    // or when the root itself has closed.
    for (;;) {
        const Open& top = open.back();
        if (top.kind == Container::Table || top.kind == Container::StringSet) {
            // The elements are all read, so any distance to the payload's end is surplus data.
            // This is why position has to be past a value before Leave is called.
            if (position != top.end) {
                Fail("extra bytes after a string set or table");
            }
            // Has to happen before pop_back, which destroys the entry `top` refers to.
            end = top.outerEnd;
        }
        open.pop_back();
        if (open.empty() || --open.back().left > 0) {
            return;
        }
    }
}

// The position must be back on the type byte, as NextKind looks at what stands there. Callers that
// have consumed it step back first.
void ValueStreamReader::Mismatch(std::string_view expected) {
    const ValueKind found = NextKind();
    Fail("expected " + std::string(expected) + ", found " + Article(ToString(found)));
}

// An ext record's kind is its ext type's; any other byte the table does not know is damage.
ValueKind ValueStreamReader::RecordKind(const detail::TagInfo& tag) {
    if (!tag.known) {
        Fail("type byte " + std::to_string(bytes[position]) + " is not a value kind of this format");
    }
    // The ext type sits behind the length: at offset 1 for the fixed sizes, 2 for Ext8, 3 for
    // Ext16 and 5 for Ext32. The bytes are only looked at, and position stays where it is.
    const std::size_t extTypeAt = tag.extTypeAt;
    Need(extTypeAt + 1, "a record");
    const auto extType = static_cast<ExtType>(static_cast<std::int8_t>(bytes[position + extTypeAt]));
    switch (extType) {
    case ExtType::Vector2:
        return ValueKind::Vector2;
    case ExtType::Vector3:
        return ValueKind::Vector3;
    case ExtType::Vector4:
        return ValueKind::Vector4;
    case ExtType::Quaternion:
        return ValueKind::Quaternion;
    case ExtType::Color:
        return ValueKind::Color;
    case ExtType::StringSet:
        return ValueKind::StringSet;
    case ExtType::Table:
        return ValueKind::Table;
    }
    Fail("unknown record type " + std::to_string(static_cast<int>(extType)));
}

// Shows the pattern of the typed reads: Enter, the type byte, a step back and Mismatch if it is
// another kind, and Leave only once the value has been consumed.
void ValueStreamReader::ReadNull() {
    Enter();
    if (Type() != ToByte(WireTag::Nil)) {
        --position;
        Mismatch("a null");
    }
    Leave();
}

// Calls neither Enter nor Leave, unlike ReadNull; the same holds for Int32Slow, FloatSlow,
// StringSlow and KeySlow.
bool ValueStreamReader::BoolSlow() {
    const std::uint8_t type = Type();
    if (type != ToByte(WireTag::True) && type != ToByte(WireTag::False)) {
        --position;
        Mismatch("a bool");
    }
    return type == ToByte(WireTag::True);
}

// Accepts every integer form up to 32 bits, as the tree decoder does. A value tagged Int64 is a
// mismatch even when it would fit, because int32 and int64 are separate kinds.
std::int32_t ValueStreamReader::Int32Slow() {
    const std::uint8_t type = Type();
    // 64 bits wide so that a uint32 above the int32 range can be compared before it is narrowed.
    std::int64_t number = 0;
    if (type <= ToByte(WireTag::PositiveFixIntLast)) {
        number = type;
    } else if (type >= ToByte(WireTag::NegativeFixIntFirst)) {
        number = static_cast<std::int8_t>(type);
    } else {
        switch (static_cast<WireTag>(type)) {
        case WireTag::UInt8:
            number = BigEndian<std::uint8_t>();
            break;
        case WireTag::UInt16:
            number = BigEndian<std::uint16_t>();
            break;
        case WireTag::UInt32:
            number = BigEndian<std::uint32_t>();
            // The source is unsigned, so only the upper bound can be exceeded: 3,000,000,000 fails
            // here.
            if (number > std::numeric_limits<std::int32_t>::max()) {
                Fail("integer " + std::to_string(number) + " is outside the 32-bit range of its form");
            }
            break;
        case WireTag::Int8:
            number = BigEndian<std::int8_t>();
            break;
        case WireTag::Int16:
            number = BigEndian<std::int16_t>();
            break;
        case WireTag::Int32:
            number = BigEndian<std::int32_t>();
            break;
        default:
            --position;
            Mismatch("an int32");
        }
    }
    return static_cast<std::int32_t>(number);
}

// Takes the full 64-bit form alone. A 5 stored in one byte is an int32 and is refused, not
// widened.
std::int64_t ValueStreamReader::ReadInt64() {
    Enter();
    if (Type() != ToByte(WireTag::Int64)) {
        --position;
        Mismatch("an int64");
    }
    const auto number = BigEndian<std::int64_t>();
    Leave();
    return number;
}

float ValueStreamReader::FloatSlow() {
    if (Type() != ToByte(WireTag::Float32)) {
        --position;
        Mismatch("a float");
    }
    return FloatBits();
}

// A float32 is not widened; it fails as a mismatch.
double ValueStreamReader::ReadDouble() {
    Enter();
    if (Type() != ToByte(WireTag::Float64)) {
        --position;
        Mismatch("a double");
    }
    const auto number = std::bit_cast<double>(BigEndian<std::uint64_t>());
    Leave();
    return number;
}

// Returns a view and copies nothing, unlike Text in the tree decoder.
std::string_view ValueStreamReader::Text(std::uint64_t length) {
    Need(length, "a string");
    const std::string_view text(reinterpret_cast<const char*>(bytes.data() + position), static_cast<size_t>(length));
    position += static_cast<std::size_t>(length);
    return text;
}

std::string_view ValueStreamReader::StringSlow() {
    const std::uint8_t type = Type();
    std::string_view text;
    if ((type & detail::FixStrMask) == ToByte(WireTag::FixStr)) {
        text = Text(type & detail::FixStrLengthMask);
    } else if (type == ToByte(WireTag::Str8)) {
        text = Text(BigEndian<std::uint8_t>());
    } else if (type == ToByte(WireTag::Str16)) {
        text = Text(BigEndian<std::uint16_t>());
    } else if (type == ToByte(WireTag::Str32)) {
        text = Text(BigEndian<std::uint32_t>());
    } else {
        --position;
        Mismatch("a string");
    }
    return text;
}

// Takes the same string forms as StringSlow but reports the raw type byte, in the words the tree
// decoder uses for a bad key.
std::string_view ValueStreamReader::KeySlow() {
    const std::uint8_t type = Type();
    std::string_view key;
    if ((type & detail::FixStrMask) == ToByte(WireTag::FixStr)) {
        key = Text(type & detail::FixStrLengthMask);
    } else if (type == ToByte(WireTag::Str8)) {
        key = Text(BigEndian<std::uint8_t>());
    } else if (type == ToByte(WireTag::Str16)) {
        key = Text(BigEndian<std::uint16_t>());
    } else if (type == ToByte(WireTag::Str32)) {
        key = Text(BigEndian<std::uint32_t>());
    } else {
        --position;
        Fail("expected a string key, found type byte " + std::to_string(type));
    }
    return key;
}

// The span points into the input; nothing is copied.
std::span<const std::uint8_t> ValueStreamReader::ReadBytes() {
    Enter();
    const std::uint8_t type = Type();
    std::uint64_t length = 0;
    if (type == ToByte(WireTag::Bin8)) {
        length = BigEndian<std::uint8_t>();
    } else if (type == ToByte(WireTag::Bin16)) {
        length = BigEndian<std::uint16_t>();
    } else if (type == ToByte(WireTag::Bin32)) {
        length = BigEndian<std::uint32_t>();
    } else {
        --position;
        Mismatch("a byte array");
    }
    Need(length, "a byte array");
    const auto data = bytes.subspan(position, static_cast<std::size_t>(length));
    position += static_cast<std::size_t>(length);
    // Comes after position has moved, because closing a table or set compares position with the
    // payload's end.
    Leave();
    return data;
}

// Reads an ext record's header (the type byte already read): returns its length and sets its type.
std::optional<std::uint32_t> ValueStreamReader::ExtHeader(std::uint8_t type, std::int8_t& extType) {
    std::uint32_t length = 0;
    switch (static_cast<WireTag>(type)) {
    case WireTag::FixExt1:
        length = 1;
        break;
    case WireTag::FixExt2:
        length = 2;
        break;
    case WireTag::FixExt4:
        length = 4;
        break;
    case WireTag::FixExt8:
        length = 8;
        break;
    case WireTag::FixExt16:
        length = 16;
        break;
    case WireTag::Ext8:
        length = BigEndian<std::uint8_t>();
        break;
    case WireTag::Ext16:
        length = BigEndian<std::uint16_t>();
        break;
    case WireTag::Ext32:
        length = BigEndian<std::uint32_t>();
        break;
    default:
        return std::nullopt; // not a record at all
    }
    // The type byte follows the length. When the tag is no record at all, just that tag has been
    // consumed, and the caller puts position back.
    extType = static_cast<std::int8_t>(Type());
    return length;
}

void ValueStreamReader::FloatsSlow(std::int8_t expected, std::uint32_t count, float* into) {
    // A record's header takes 2 to 6 bytes, so the start is remembered instead of stepping back by
    // one.
    const std::size_t at = position;
    std::int8_t extType = 0;
    const std::optional<std::uint32_t> header = ExtHeader(Type(), extType);
    if (!header || extType != expected) {
        position = at;
        // Turns the ext type into its kind by offset: 1 gives Vector2 and 3 gives the kind two
        // places after it. The name in the message is therefore right only while both enumerations
        // list these records in the same order.
        Mismatch(Article(ToString(static_cast<ValueKind>(static_cast<int>(ValueKind::Vector2) + expected - 1))));
    }
    const std::uint32_t length = *header;
    // For a count of 3 the record must hold exactly 12 bytes.
    if (length != count * sizeof(float)) {
        Fail("record of type " + std::to_string(static_cast<int>(extType)) + " has " + std::to_string(length) +
             " bytes, expected " + std::to_string(count * sizeof(float)));
    }
    // Checked for the whole record at once, so a truncated one writes nothing to `into`.
    Need(length, "a record");
    for (std::uint32_t i = 0; i < count; ++i) {
        into[i] = FloatBits();
    }
}

Value ValueStreamReader::ReadValue() {
    Enter(false);
    // Cutting the span at `end` keeps the subtree inside an enclosing table's payload. The base is
    // 0 because position already counts from the start of the document. With two containers open
    // the value starts at depth 2, as it would in Decode, and the shared count covers everything
    // beneath it.
    Value value = detail::ReadCodecValue(bytes.first(end), position, 0, source, limits, valueCount,
                                         static_cast<int>(open.size()));
    Leave();
    return value;
}

// The header of an array (map = false) or map in the current container; fails with `what` otherwise.
std::optional<std::uint32_t> ValueStreamReader::ContainerCount(bool map) {
    const std::uint8_t header = Type();
    const std::uint8_t fix = ToByte(map ? WireTag::FixMap : WireTag::FixArray);
    // The count shares the type byte: 0x93 is an array of 3, 0x82 a map of 2.
    if ((header & detail::FixContainerMask) == fix) {
        return header & detail::FixContainerCountMask;
    }
    if (header == ToByte(map ? WireTag::Map16 : WireTag::Array16)) {
        return BigEndian<std::uint16_t>();
    }
    if (header == ToByte(map ? WireTag::Map32 : WireTag::Array32)) {
        return BigEndian<std::uint32_t>();
    }
    // Back on the header byte, so that BeginSlow can name what it found there.
    --position;
    return std::nullopt;
}

// Opens a container of any of the four kinds from any valid header form. The caller has called
// Enter already, and position is on the type byte.
std::uint32_t ValueStreamReader::BeginSlow(Container kind) {
    Open entry{kind};
    // Saved before `end` is narrowed; Close puts it back.
    entry.outerEnd = end;
    std::optional<std::uint32_t> count;
    if (kind == Container::Table || kind == Container::StringSet) {
        const std::size_t at = position;
        std::int8_t extType = 0;
        const std::optional<std::uint32_t> length = ExtHeader(Type(), extType);
        const auto wanted = static_cast<std::int8_t>(kind == Container::Table ? ExtType::Table : ExtType::StringSet);
        if (!length || extType != wanted) {
            position = at;
            Mismatch(kind == Container::Table ? "a table" : "a string set");
        }
        // Tested against the old `end`, so a nested payload cannot reach beyond the one around it.
        Need(*length, "a set or table");
        entry.end = position + *length;
        // Narrowed before the count is read, so that CheckCount measures it against the payload
        // and not the rest of the document.
        end = entry.end;
        count = ContainerCount(kind == Container::Table);
        if (!count) {
            Fail(kind == Container::Table ? "a table must hold a map" : "a string set must hold an array");
        }
        CheckCount(*count, kind == Container::Table ? 2 : 1, kind == Container::Table ? "a table" : "a string set");
    } else {
        count = ContainerCount(kind == Container::Dictionary);
        if (!count) {
            Mismatch(kind == Container::Dictionary ? "a dictionary" : "a list");
        }
        CheckCount(*count, kind == Container::Dictionary ? 2 : 1,
                   kind == Container::Dictionary ? "a dictionary" : "a list");
    }
    // A table's keys and values are separate elements, so 5 entries make 10; a dictionary counts
    // entries. The cast comes before the doubling, as twice a large 32-bit count does not fit in
    // 32 bits.
    entry.left = kind == Container::Table ? 2 * static_cast<std::uint64_t>(*count) : *count;
    open.push_back(entry);
    // With no elements to read, nothing would ever close this entry. Raising the count to 1 lets
    // Leave bring it to 0 and close it, along with any parent it completes.
    if (*count == 0) {
        ++open.back().left; // closes at once, as if its last element had just been read
        Leave();
    }
    return *count;
}

std::uint32_t ValueStreamReader::BeginTable() {
    Enter();
    // The writer's form: an Ext32 record of type Table around a map of up to 15 entries.
    const std::uint8_t* at = At();
    // The 7 bytes are the tag, four of length, the record type and the map header. Any other shape
    // goes to BeginSlow, which starts over from the same position since nothing has been consumed.
    if (!Has(7) || at[0] != ToByte(WireTag::Ext32) || at[5] != static_cast<std::uint8_t>(ExtType::Table) ||
        (at[6] & detail::FixContainerMask) != ToByte(WireTag::FixMap)) {
        return BeginSlow(Container::Table);
    }
    const std::uint32_t length = BigEndian32(at + 1);
    // At least 7 bytes are left here, so the subtraction cannot wrap. A length of 0 has no room
    // for the map header; BeginSlow reports both cases.
    if (length == 0 || length > Left() - 6) {
        return BeginSlow(Container::Table);
    }
    Open entry{Container::Table};
    // The payload begins after 6 header bytes, and its first byte is the map header. At position
    // 100 with length 20, the end is 126 and reading goes on at 107, with 19 bytes left for at
    // most 9 entries.
    entry.end = position + 6 + length;
    entry.outerEnd = end;
    end = entry.end;
    position += 7;
    // `at` still points to the start of the record, although position has moved on.
    const std::uint32_t count = at[6] & detail::FixContainerCountMask;
    CheckCount(count, 2, "a table");
    entry.left = 2 * static_cast<std::uint64_t>(count);
    open.push_back(entry);
    if (count == 0) {
        ++open.back().left; // closes at once, as if its last element had just been read
        Leave();
    }
    return count;
}

std::uint32_t ValueStreamReader::BeginStringSet() {
    Enter();
    return BeginSlow(Container::StringSet);
}

// Call it last. Stopping early is a wrong use of the reader and throws InvalidOperationException;
// surplus bytes after a complete root are damage and throw FormatException. The number of unread
// elements is that of the innermost open container, where a table entry counts as two.
void ValueStreamReader::Finish() {
    if (!rootRead || !open.empty()) {
        throw InvalidOperationException("The value document was not read to its end: " +
                                        (rootRead ? std::to_string(open.back().left) + " elements are left unread"
                                                  : std::string("its root value was never read")));
    }
    if (position != bytes.size()) {
        Fail("extra bytes after the value");
    }
}

} // namespace Engine

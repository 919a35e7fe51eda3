/*
 * Appends a header and then one root value to the caller's byte vector, multi-byte numbers going
 * high byte first. A value checks its place with Before, appends its bytes and ends with After,
 * which counts down the innermost container and calls Close once it is full. Close also fills in
 * the byte length of tables and sets, which cannot be known when they open. `used` marks the
 * document's end throughout, while the vector may be longer. Misuse goes through Fail, after which
 * further writes throw.
 */
#include "engine/io/ValueStreamWriter.h"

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
using detail::ToByte;
using detail::WireTag;

// The width comes from T alone, so the casts at the call sites decide how many bytes are written;
// the caller must have reserved them. A uint16 0x1234 is shifted by 8, then by 0, giving 12 34.
template <class T>
void PutBigEndian(std::uint8_t* at, T number) {
    using U = std::make_unsigned_t<T>;
    const U bits = static_cast<U>(number);
    for (std::size_t i = 0; i < sizeof(T); ++i) {
        at[i] = static_cast<std::uint8_t>(bits >> ((sizeof(T) - 1 - i) * 8));
    }
}

// Must agree with the roles the single-value writes pass to Before, or WriteValue would accept
// other table keys than they do.
bool IsTableKey(ValueKind kind) {
    return kind == ValueKind::Bool || kind == ValueKind::Int32 || kind == ValueKind::Int64 || kind == ValueKind::String;
}

} // namespace

// Bytes already in `out` stay: `start` remembers where they end, and Fail cuts back to there.
ValueStreamWriter::ValueStreamWriter(std::vector<std::uint8_t>& out) : out(out), start(out.size()), used(out.size()) {
    std::uint8_t* header = Grow(detail::CodecHeaderSize);
    std::memcpy(header, detail::CodecMagic, sizeof(detail::CodecMagic));
    PutBigEndian(header + sizeof(detail::CodecMagic), ValueCodec::FormatVersion);
}

// A document left unfinished stays in the buffer, cut after its last written byte; only Fail
// removes it.
ValueStreamWriter::~ValueStreamWriter() {
    Settle();
}

// Grows by a few pages at a time rather than per value. The step stays small: the new bytes are zeroed
// by the resize, and a large step would zero lines that leave the cache before they are written. The
// vector's own capacity still grows geometrically.
void ValueStreamWriter::Widen(std::size_t count) {
    constexpr std::size_t Step = 4096;
    // Measured from `used`, so leftover spare bytes count towards the step: with used at 100 and 9
    // bytes wanted, the size becomes 4196. The resize may move the buffer, so a pointer from Grow
    // must be filled in before the next Grow.
    out.resize(used + std::max(count, Step));
}

void ValueStreamWriter::Fail(const char* what, bool argument) {
    // The state is reset before the throw, so the destructor's Settle later keeps the vector at
    // `start`.
    out.resize(start);
    used = start;
    failed = true;
    open.clear();
    if (argument) {
        throw ArgumentException(std::string("Cannot write the value document: ") + what);
    }
    throw InvalidOperationException(std::string("Cannot write the value document: ") + what);
}

void ValueStreamWriter::CheckUsable() const {
    if (failed) {
        throw InvalidOperationException("The value writer failed earlier and holds no document; start a new one");
    }
}

// The root value; also where a failed writer ends up, as failing empties the stack of open containers.
void ValueStreamWriter::BeforeRoot() {
    // Comes first because a failed writer may have rootWritten set too, and would otherwise report
    // a second root.
    CheckUsable();
    if (rootWritten) {
        Fail("the document already holds its one root value; wrap several values in a list or dictionary", false);
    }
    // Set when the root begins, not when it ends; an open container still keeps the document
    // incomplete.
    rootWritten = true;
}

// Called once Before found this value out of place: fails as the checks there found.
void ValueStreamWriter::Misplaced() {
    // Tested first, as in Before, since depth applies to any container kind. With a limit of 64, a
    // 65th container may open, but a value inside it is refused, so only an empty one can close
    // there.
    if (open.size() > static_cast<std::size_t>(ValueCodec::MaxDepth)) {
        Fail("values nest deeper than the format's 64 levels", true);
    }
    // Fail does not return, so the cases cannot run into each other.
    switch (open.back().kind) {
    case Container::Table:
        Fail("a table key must be a bool, int32, int64 or string", true);
    case Container::StringSet:
        Fail("a string set holds only strings", true);
    default:
        Fail("a dictionary value needs its Key() first", false);
    }
}

void ValueStreamWriter::KeyMisplaced() {
    // A failed writer also lands here, its stack being empty, and should hear of the earlier
    // failure instead.
    CheckUsable();
    Fail("Key() belongs before each value of a dictionary", false);
}

// After the root value, or once the innermost container is full: patches the length of a table or set
// and closes it, then every enclosing one its closing fills. The finished document is cut to size.
void ValueStreamWriter::Close() {
    while (!open.empty()) {
        const Open& top = open.back();
        if (top.kind == Container::Table || top.kind == Container::StringSet) {
            // Skips the four length bytes and the type byte. With the tag at byte 10, lengthAt is
            // 11 and the payload starts at 16; if `used` is 20, the length is 4.
            const std::size_t payload = used - (top.lengthAt + 5);
            if (payload > std::numeric_limits<std::uint32_t>::max()) {
                Fail("a table or set payload beyond 2^32-1 bytes", true);
            }
            PutBigEndian(out.data() + top.lengthAt, static_cast<std::uint32_t>(payload));
        }
        // The closed container is itself one element of its parent, so the parent is counted down
        // and, if now full, closed on the next turn.
        open.pop_back();
        if (!open.empty() && --open.back().left > 0) {
            return;
        }
    }
    Settle();
}

void ValueStreamWriter::Finish() const {
    CheckUsable();
    if (!rootWritten) {
        throw InvalidOperationException("The value document is empty: write its root value before finishing");
    }
    if (!open.empty()) {
        // A table counts keys and values apart: with two entries announced and one key written,
        // this says 3.
        throw InvalidOperationException("The value document is unfinished: a container still expects " +
                                        std::to_string(open.back().left) + " more elements");
    }
}

void ValueStreamWriter::Null() {
    Before(Role::Other);
    Tag(ToByte(WireTag::Nil));
    After();
}

// Int32 beyond the fixints.
void ValueStreamWriter::WideInt32(std::int32_t number) {
    if (number >= std::numeric_limits<std::int8_t>::min() && number <= std::numeric_limits<std::int8_t>::max()) {
        std::uint8_t* at = Grow(2);
        at[0] = ToByte(WireTag::Int8);
        PutBigEndian(at + 1, static_cast<std::int8_t>(number));
    } else if (number >= std::numeric_limits<std::int16_t>::min() &&
               number <= std::numeric_limits<std::int16_t>::max()) {
        std::uint8_t* at = Grow(3);
        at[0] = ToByte(WireTag::Int16);
        PutBigEndian(at + 1, static_cast<std::int16_t>(number));
    } else {
        std::uint8_t* at = Grow(5);
        at[0] = ToByte(WireTag::Int32);
        PutBigEndian(at + 1, number);
    }
}

// Takes nine bytes even for small numbers, so the tag keeps an int64 distinct from an int32.
void ValueStreamWriter::Int64(std::int64_t number) {
    Before(Role::TableKey);
    std::uint8_t* at = Grow(9);
    at[0] = ToByte(WireTag::Int64);
    PutBigEndian(at + 1, number);
    After();
}

void ValueStreamWriter::Double(double number) {
    Before(Role::Other);
    std::uint8_t* at = Grow(9);
    at[0] = ToByte(WireTag::Float64);
    PutBigEndian(at + 1, std::bit_cast<std::uint64_t>(number));
    After();
}

// Picks the shortest header: 200 bytes give Str8 with C8, 300 give Str16 with 01 2C.
void ValueStreamWriter::StringHeader(std::size_t length) {
    if (length <= detail::FixStrMaxLength) {
        Tag(static_cast<std::uint8_t>(ToByte(WireTag::FixStr) | length));
    } else if (length <= 0xff) {
        std::uint8_t* at = Grow(2);
        at[0] = ToByte(WireTag::Str8);
        at[1] = static_cast<std::uint8_t>(length);
    } else if (length <= 0xffff) {
        std::uint8_t* at = Grow(3);
        at[0] = ToByte(WireTag::Str16);
        PutBigEndian(at + 1, static_cast<std::uint16_t>(length));
    } else if (length <= std::numeric_limits<std::uint32_t>::max()) {
        std::uint8_t* at = Grow(5);
        at[0] = ToByte(WireTag::Str32);
        PutBigEndian(at + 1, static_cast<std::uint32_t>(length));
    } else {
        Fail("a string longer than 2^32-1 bytes", true);
    }
}

// A string too long for the one-byte header.
void ValueStreamWriter::LongText(std::string_view text) {
    StringHeader(text.size());
    // The text must not point into `out`, as Grow may move the buffer before the copy.
    std::memcpy(Grow(text.size()), text.data(), text.size());
}

void ValueStreamWriter::Bytes(std::span<const std::uint8_t> bytes) {
    Before(Role::Other);
    const std::size_t length = bytes.size();
    // There is no one-byte form here, so an empty array still takes a Bin8 header with length 0.
    if (length <= 0xff) {
        std::uint8_t* at = Grow(2);
        at[0] = ToByte(WireTag::Bin8);
        at[1] = static_cast<std::uint8_t>(length);
    } else if (length <= 0xffff) {
        std::uint8_t* at = Grow(3);
        at[0] = ToByte(WireTag::Bin16);
        PutBigEndian(at + 1, static_cast<std::uint16_t>(length));
    } else if (length <= std::numeric_limits<std::uint32_t>::max()) {
        std::uint8_t* at = Grow(5);
        at[0] = ToByte(WireTag::Bin32);
        PutBigEndian(at + 1, static_cast<std::uint32_t>(length));
    } else {
        Fail("a byte array longer than 2^32-1 bytes", true);
    }
    // An empty span may hold a null pointer, which memcpy must not be given.
    if (length > 0) {
        std::memcpy(Grow(length), bytes.data(), length);
    }
    After();
}

void ValueStreamWriter::WriteValue(const Engine::Value& value) {
    // Strings get their own role because a set accepts nothing else, while a table key may be any
    // of the four kinds.
    Before(IsTableKey(value.kind()) ? (value.kind() == ValueKind::String ? Role::String : Role::TableKey)
                                    : Role::Other);
    // Without this, spare bytes would end up in the middle of the document.
    Settle(); // the tree writer appends to the buffer itself
    try {
        detail::WriteCodecValue(value, out, static_cast<int>(open.size()));
    } catch (const ArgumentException& error) {
        // Routed through Fail so that a half-written tree is taken out along with the rest of the
        // document.
        Fail(error.what(), true);
    }
    // Must precede After, since Close works out payload lengths from `used`.
    used = out.size();
    After();
}

// For a table, `count` is its entries, not keys plus values. Twenty elements exceed the one-byte
// form and give tag16 with 00 14.
void ValueStreamWriter::CountHeader(std::uint8_t fixTag, std::uint8_t tag16, std::uint8_t tag32, std::size_t count) {
    if (count <= detail::FixContainerMaxCount) {
        Tag(static_cast<std::uint8_t>(fixTag | count));
    } else if (count <= 0xffff) {
        std::uint8_t* at = Grow(3);
        at[0] = tag16;
        PutBigEndian(at + 1, static_cast<std::uint16_t>(count));
    } else if (count <= std::numeric_limits<std::uint32_t>::max()) {
        std::uint8_t* at = Grow(5);
        at[0] = tag32;
        PutBigEndian(at + 1, static_cast<std::uint32_t>(count));
    } else {
        Fail("a container of more than 2^32-1 elements", true);
    }
}

void ValueStreamWriter::Begin(Container kind, std::size_t count) {
    Before(Role::Other);
    // A table of 3 entries waits for 6 elements, though its header says 3.
    Open entry{kind, false, true, kind == Container::Table ? 2 * static_cast<std::uint64_t>(count) : count, 0};
    if (kind == Container::Table || kind == Container::StringSet) {
        // Kept as an offset, since the buffer may move before Close fills in bytes 1 to 4. The
        // widest ext form is used because the payload's size is still unknown.
        entry.lengthAt = used + 1;
        std::uint8_t* at = Grow(6);
        at[0] = ToByte(WireTag::Ext32);
        at[5] = static_cast<std::uint8_t>(kind == Container::Table ? ExtType::Table : ExtType::StringSet);
    }
    const bool map = kind == Container::Dictionary || kind == Container::Table;
    CountHeader(ToByte(map ? WireTag::FixMap : WireTag::FixArray), ToByte(map ? WireTag::Map16 : WireTag::Array16),
                ToByte(map ? WireTag::Map32 : WireTag::Array32), count);
    open.push_back(entry);
    if (count == 0) {
        // After brings the count back to 0 and Close runs as usual, so an empty table or set also
        // gets its length: 1, for the count header alone.
        ++open.back().left; // nothing to wait for: close it as if its last element just came
        After();
    }
}

void ValueStreamWriter::BeginList(std::size_t count) {
    Begin(Container::List, count);
}

void ValueStreamWriter::BeginDictionary(std::size_t count) {
    Begin(Container::Dictionary, count);
}

void ValueStreamWriter::BeginTable(std::size_t count) {
    Begin(Container::Table, count);
}

void ValueStreamWriter::BeginStringSet(std::size_t count) {
    Begin(Container::StringSet, count);
}

} // namespace Engine

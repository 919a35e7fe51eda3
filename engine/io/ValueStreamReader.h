#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Exceptions.h"
#include "engine/io/SerializedRecords.h"
#include "engine/io/ValueCodec.h"
#include "engine/io/detail/ValueCodecTags.h"
#include "engine/io/detail/ValueCodecWire.h"

namespace Engine {

// Reads a ValueCodec document piece by piece straight into the caller's records, with no Value tree in
// between; the counterpart of ValueStreamWriter, and it reads whatever ValueCodec::Encode wrote. A read
// names the kind it expects: any other kind, like damage, truncation or a limit passed, throws
// FormatException naming the source and the byte, as ValueCodec::Decode does. Containers report their
// element count and close by themselves once that many elements were read; a dictionary takes ReadKey()
// before each value, a table a key then its value.
//
// Repeated keys are not looked for here: a record reader knows its fields and rejects a second one with
// Fail(). Reading a value where a key belongs, or finishing early, is a caller's bug and throws
// InvalidOperationException. Returned views point into `bytes` and stay valid as long as they do.
class ValueStreamReader {
public:
    // Checks the size limit and the header as ValueCodec::Decode does.
    ValueStreamReader(std::span<const std::uint8_t> bytes, std::string_view source = "value data",
                      const ValueCodecLimits& limits = {});

    // The kind of the next value, without reading it.
    [[nodiscard]] ValueKind NextKind();

    // The reads a save makes for every record are defined below, inline, each with a fast path for the
    // forms the writer produces; any other form, and every failure, takes the general path.
    void ReadNull();
    bool ReadBool();
    std::int32_t ReadInt32();
    std::int64_t ReadInt64();
    float ReadFloat();
    double ReadDouble();
    std::string_view ReadString();
    std::span<const std::uint8_t> ReadBytes();
    SerializedVector2 ReadVector2();
    SerializedVector3 ReadVector3();
    SerializedVector4 ReadVector4();
    SerializedQuaternion ReadQuaternion();
    SerializedColor ReadColor();
    // Any value as a tree, for the free-form parts of a record.
    Value ReadValue();
    // Reads past the next value (a field this build does not know).
    void Skip() { (void)ReadValue(); }

    // Each returns the element count; a table counts its entries (each a key and a value).
    std::uint32_t BeginList();
    std::uint32_t BeginDictionary();
    std::string_view ReadKey();
    std::uint32_t BeginTable();
    std::uint32_t BeginStringSet();

    // Throws unless the root value was read whole and no bytes follow it.
    void Finish();

    // Throws FormatException "<source>: <what> at byte <n>" at the current position.
    [[noreturn]] void Fail(std::string_view what) const;

private:
    enum class Container : std::uint8_t { List, Dictionary, Table, StringSet };
    struct Open {
        Container kind;
        bool keyed = false;       // dictionary: ReadKey() came, its value is next
        bool atKey = true;        // table: the next element is a key
        std::uint64_t left = 0;   // elements still to come (a table counts keys and values)
        std::size_t end = 0;      // tables and sets: where their record ends
        std::size_t outerEnd = 0; // the bound to restore once the record is read
    };

    [[nodiscard]] std::size_t Left() const { return end - position; }
    [[nodiscard]] bool Has(std::size_t count) const { return count <= end - position; }
    [[nodiscard]] const std::uint8_t* At() const { return bytes.data() + position; }
    static std::uint32_t BigEndian32(const std::uint8_t* at) {
        return static_cast<std::uint32_t>(at[0]) << 24 | static_cast<std::uint32_t>(at[1]) << 16 |
               static_cast<std::uint32_t>(at[2]) << 8 | static_cast<std::uint32_t>(at[3]);
    }
    void Need(std::uint64_t count, const char* what) const {
        if (count > Left()) [[unlikely]] {
            Truncated(count, what);
        }
    }
    [[noreturn]] void Truncated(std::uint64_t count, const char* what) const;
    std::uint8_t Type();
    template <class T>
    T BigEndian();
    float FloatBits() { return std::bit_cast<float>(BigEndian<std::uint32_t>()); }

    void Enter(bool countValue = true);
    [[noreturn]] void SecondRoot() const;
    [[noreturn]] void ValueBeforeKey() const;
    bool EnterElement(Open& top);
    [[noreturn]] void TooDeep() const;
    [[noreturn]] void TooMany() const;
    void Leave() {
        if (!open.empty() && --open.back().left == 0) {
            Close();
        }
    }
    void Close();
    [[noreturn]] void Mismatch(std::string_view expected);
    ValueKind RecordKind(const detail::TagInfo& tag);
    void CheckCount(std::uint64_t count, std::uint64_t minBytes, const char* what) const {
        // count and minBytes are at most 2^32 and 2, so the product cannot wrap.
        if (count * minBytes > Left()) [[unlikely]] {
            CountTooLarge(count, what);
        }
    }
    [[noreturn]] void CountTooLarge(std::uint64_t count, const char* what) const;

    bool ShortText(std::string_view& text);
    std::string_view Text(std::uint64_t length);
    std::string_view StringSlow();
    std::string_view KeySlow();
    bool BoolSlow();
    std::int32_t Int32Slow();
    float FloatSlow();
    std::optional<std::uint32_t> ExtHeader(std::uint8_t type, std::int8_t& extType);
    template <std::size_t N>
    void Floats(detail::ExtType type, float (&into)[N]);
    void FloatsSlow(std::int8_t expected, std::uint32_t count, float* into);
    std::uint32_t BeginPlain(Container kind);
    std::uint32_t BeginSlow(Container kind);
    std::optional<std::uint32_t> ContainerCount(bool map);

    std::span<const std::uint8_t> bytes;
    std::string source;
    ValueCodecLimits limits;
    std::size_t position = 0;
    std::size_t end = 0; // reads stop here: the document's end or the innermost set's or table's
    std::uint64_t valueCount = 0;
    std::vector<Open> open;
    bool rootRead = false;
};

inline ValueKind ValueStreamReader::NextKind() {
    Need(1, "a type byte");
    const detail::TagInfo& tag = detail::TagTable[bytes[position]];
    if (tag.known && tag.extTypeAt == 0) [[likely]] {
        return tag.kind;
    }
    return RecordKind(tag);
}

// Accounts for the value about to be read: its place in the innermost container, the nesting and the
// value count (left to the tree reader when it reads the value itself).
inline void ValueStreamReader::Enter(bool countValue) {
    if (open.empty()) [[unlikely]] {
        if (rootRead) {
            SecondRoot();
        }
        rootRead = true;
    } else {
        Open& top = open.back();
        switch (top.kind) {
        case Container::List:
            break;
        case Container::Dictionary:
            if (!top.keyed) [[unlikely]] {
                ValueBeforeKey();
            }
            top.keyed = false;
            break;
        case Container::Table:
        case Container::StringSet:
            if (!EnterElement(top)) {
                return;
            }
            break;
        }
    }
    if (!countValue) {
        return;
    }
    if (open.size() > static_cast<std::size_t>(limits.maxDepth)) [[unlikely]] {
        TooDeep();
    }
    if (++valueCount > limits.maxValues) [[unlikely]] {
        TooMany();
    }
}

// A string of up to 255 bytes (every key and most values) whose bytes are all there; false leaves the
// position alone for the general path to read or reject.
inline bool ValueStreamReader::ShortText(std::string_view& text) {
    if (!Has(2)) [[unlikely]] {
        return false;
    }
    const std::uint8_t type = bytes[position];
    std::size_t head = 1;
    std::size_t length = 0;
    if ((type & detail::FixStrMask) == detail::ToByte(detail::WireTag::FixStr)) {
        length = type & detail::FixStrLengthMask;
    } else if (type == detail::ToByte(detail::WireTag::Str8)) {
        head = 2;
        length = bytes[position + 1];
    } else {
        return false;
    }
    if (!Has(head + length)) [[unlikely]] {
        return false;
    }
    text = std::string_view(reinterpret_cast<const char*>(At() + head), length);
    position += head + length;
    return true;
}

inline std::string_view ValueStreamReader::ReadString() {
    Enter();
    std::string_view text;
    if (!ShortText(text)) [[unlikely]] {
        text = StringSlow();
    }
    Leave();
    return text;
}

inline std::string_view ValueStreamReader::ReadKey() {
    if (open.empty() || open.back().kind != Container::Dictionary || open.back().keyed) [[unlikely]] {
        throw InvalidOperationException("ReadKey() belongs before each value of a dictionary");
    }
    std::string_view key;
    if (!ShortText(key)) [[unlikely]] {
        key = KeySlow();
    }
    open.back().keyed = true;
    return key;
}

inline bool ValueStreamReader::ReadBool() {
    Enter();
    bool value = false;
    if (Has(1) && (bytes[position] | 1) == detail::ToByte(detail::WireTag::True)) [[likely]] {
        value = bytes[position++] == detail::ToByte(detail::WireTag::True);
    } else {
        value = BoolSlow();
    }
    Leave();
    return value;
}

inline std::int32_t ValueStreamReader::ReadInt32() {
    Enter();
    std::int32_t number = 0;
    const std::uint8_t type = Has(1) ? bytes[position] : detail::ToByte(detail::WireTag::Nil);
    if (type <= detail::ToByte(detail::WireTag::PositiveFixIntLast) ||
        type >= detail::ToByte(detail::WireTag::NegativeFixIntFirst)) {
        number = static_cast<std::int8_t>(type); // both fixint ranges are the byte read as signed
        ++position;
    } else {
        number = Int32Slow();
    }
    Leave();
    return number;
}

inline float ValueStreamReader::ReadFloat() {
    Enter();
    float number = 0.f;
    if (Has(5) && bytes[position] == detail::ToByte(detail::WireTag::Float32)) [[likely]] {
        number = std::bit_cast<float>(BigEndian32(At() + 1));
        position += 5;
    } else {
        number = FloatSlow();
    }
    Leave();
    return number;
}

// An ext record of N big-endian floats in the form the writer gives it (FixExt8, Ext8 of 12 bytes or
// FixExt16), read in one step once all of it is known to be there.
template <std::size_t N>
inline void ValueStreamReader::Floats(detail::ExtType type, float (&into)[N]) {
    static_assert(N >= 2 && N <= 4);
    Enter();
    constexpr std::size_t Size = N * sizeof(float);
    constexpr std::size_t Head = Size == 8 || Size == 16 ? 2 : 3;
    constexpr std::uint8_t Tag = detail::ToByte(Head == 3   ? detail::WireTag::Ext8
                                                : Size == 8 ? detail::WireTag::FixExt8
                                                            : detail::WireTag::FixExt16);
    const std::uint8_t* at = At();
    if (Has(Head + Size) && at[0] == Tag && (Head == 2 || at[1] == Size) &&
        at[Head - 1] == static_cast<std::uint8_t>(type)) [[likely]] {
        for (std::size_t i = 0; i < N; ++i) {
            into[i] = std::bit_cast<float>(BigEndian32(at + Head + 4 * i));
        }
        position += Head + Size;
    } else {
        FloatsSlow(static_cast<std::int8_t>(type), N, into);
    }
    Leave();
}

inline SerializedVector2 ValueStreamReader::ReadVector2() {
    float f[2];
    Floats(detail::ExtType::Vector2, f);
    return {f[0], f[1]};
}

inline SerializedVector3 ValueStreamReader::ReadVector3() {
    float f[3];
    Floats(detail::ExtType::Vector3, f);
    return {f[0], f[1], f[2]};
}

inline SerializedVector4 ValueStreamReader::ReadVector4() {
    float f[4];
    Floats(detail::ExtType::Vector4, f);
    return {f[0], f[1], f[2], f[3]};
}

inline SerializedQuaternion ValueStreamReader::ReadQuaternion() {
    float f[4];
    Floats(detail::ExtType::Quaternion, f);
    return {f[0], f[1], f[2], f[3]};
}

inline SerializedColor ValueStreamReader::ReadColor() {
    float f[4];
    Floats(detail::ExtType::Color, f);
    return {f[0], f[1], f[2], f[3]};
}

// A list or dictionary of up to 15 elements opens here; longer ones and failures take the general path.
inline std::uint32_t ValueStreamReader::BeginPlain(Container kind) {
    Enter();
    const bool map = kind == Container::Dictionary;
    const std::uint8_t fix = detail::ToByte(map ? detail::WireTag::FixMap : detail::WireTag::FixArray);
    if (!Has(1) || (bytes[position] & detail::FixContainerMask) != fix) [[unlikely]] {
        return BeginSlow(kind);
    }
    const std::uint32_t count = bytes[position++] & detail::FixContainerCountMask;
    CheckCount(count, map ? 2 : 1, map ? "a dictionary" : "a list");
    if (count == 0) {
        Leave(); // closes at once, as if its last element had just been read
        return 0;
    }
    Open entry{kind};
    entry.left = count;
    entry.outerEnd = end;
    open.push_back(entry);
    return count;
}

inline std::uint32_t ValueStreamReader::BeginList() {
    return BeginPlain(Container::List);
}

inline std::uint32_t ValueStreamReader::BeginDictionary() {
    return BeginPlain(Container::Dictionary);
}

} // namespace Engine

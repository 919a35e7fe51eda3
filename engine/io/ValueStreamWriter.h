#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string_view>
#include <vector>

#include "engine/io/SerializedRecords.h"
#include "engine/io/ValueCodec.h"
#include "engine/io/detail/ValueCodecWire.h"

namespace Engine {

// Writes one ValueCodec document piece by piece straight from the caller's records, with no Value tree in
// between: the bytes are the ones ValueCodec::Encode writes for the same values, so either reader loads
// them. Containers are announced with their element count and close by themselves once that many
// elements were written; a dictionary takes Key() before each value, a table a key value (bool, int32,
// int64 or string) then its value, a string set only strings.
//
// Misuse (a value where a key belongs, a wrong table key or set element, a second root value, nesting
// deeper than ValueCodec::MaxDepth, a string or container too large for the format) throws
// ArgumentException or InvalidOperationException, takes the unfinished document back out of `out` and
// ends the writer. Keys of one dictionary or table and strings of one set must be distinct (readers
// reject repeats); the writer trusts the records it is given on that.
//
// While a document is being written `out` may hold spare bytes past it (the writer grows the buffer in
// steps rather than per value); they are cut off once the document is complete, when it fails and when
// the writer is destroyed, so `out` holds exactly the document then.
class ValueStreamWriter {
public:
    // Appends the header to `out`, which the writer holds until it is destroyed.
    explicit ValueStreamWriter(std::vector<std::uint8_t>& out);
    ~ValueStreamWriter();
    ValueStreamWriter(const ValueStreamWriter&) = delete;
    ValueStreamWriter& operator=(const ValueStreamWriter&) = delete;

    // The writes a save makes for every record are defined below, inline: a record's fields then cost
    // a few stores each rather than a call.
    void Null();
    void Bool(bool value);
    void Int32(std::int32_t value);
    void Int64(std::int64_t value);
    void Float(float value);
    void Double(double value);
    void String(std::string_view text);
    void Bytes(std::span<const std::uint8_t> bytes);
    void Vector2(SerializedVector2 value) { Floats(detail::ExtType::Vector2, {value.x, value.y}); }
    void Vector3(SerializedVector3 value) { Floats(detail::ExtType::Vector3, {value.x, value.y, value.z}); }
    void Vector4(SerializedVector4 value) { Floats(detail::ExtType::Vector4, {value.x, value.y, value.z, value.w}); }
    void Quaternion(SerializedQuaternion value) {
        Floats(detail::ExtType::Quaternion, {value.x, value.y, value.z, value.w});
    }
    void Color(SerializedColor value) { Floats(detail::ExtType::Color, {value.r, value.g, value.b, value.a}); }
    // Any value as a whole, for the parts of a record that are free-form.
    void WriteValue(const Engine::Value& value);

    void BeginList(std::size_t count);
    void BeginDictionary(std::size_t count);
    void Key(std::string_view key);
    void BeginTable(std::size_t count);
    void BeginStringSet(std::size_t count);

    // True once the one root value and everything its containers announced have been written.
    [[nodiscard]] bool Complete() const { return rootWritten && open.empty() && !failed; }
    // Throws InvalidOperationException unless Complete.
    void Finish() const;

private:
    enum class Container : std::uint8_t { List, Dictionary, Table, StringSet };
    // Set in full by Begin; no defaults, so that the writer's stack of them costs nothing to make.
    struct Open {
        Container kind;
        bool keyed;           // dictionary: Key() came, its value is next
        bool atKey;           // table: the next element is a key
        std::uint64_t left;   // elements still to come (a table counts keys and values)
        std::size_t lengthAt; // tables and sets: where the ext record's length goes
    };
    // The containers being written, innermost last. The format bounds the nesting, so they live in the
    // writer itself: writing a document allocates nothing but its bytes.
    class OpenStack {
    public:
        [[nodiscard]] bool empty() const { return count == 0; }
        [[nodiscard]] std::size_t size() const { return count; }
        Open& back() { return entries[count - 1]; }
        [[nodiscard]] const Open& back() const { return entries[count - 1]; }
        void push_back(const Open& entry) { entries[count++] = entry; }
        void pop_back() { --count; }
        void clear() { count = 0; }

    private:
        // Before refuses a value inside MaxDepth + 1 open containers, so no more are ever pushed.
        std::array<Open, static_cast<std::size_t>(ValueCodec::MaxDepth) + 1> entries;
        std::size_t count = 0;
    };
    enum class Role : std::uint8_t { Other, TableKey, String };

    void Before(Role role);
    void BeforeRoot();
    [[noreturn]] void Misplaced();
    [[noreturn]] void KeyMisplaced();
    void After();
    void Close();
    void Begin(Container kind, std::size_t count);
    [[noreturn]] void Fail(const char* what, bool argument);
    void CheckUsable() const;
    // `count` bytes at the end of the document, to be filled in at once.
    std::uint8_t* Grow(std::size_t count) {
        if (out.size() - used < count) [[unlikely]] {
            Widen(count);
        }
        std::uint8_t* at = out.data() + used;
        used += count;
        return at;
    }
    void Widen(std::size_t count);
    // Cuts the spare bytes off `out`.
    void Settle() { out.resize(used); }
    void Tag(std::uint8_t tag) { *Grow(1) = tag; }
    static void PutUInt32(std::uint8_t* at, std::uint32_t bits) {
        at[0] = static_cast<std::uint8_t>(bits >> 24);
        at[1] = static_cast<std::uint8_t>(bits >> 16);
        at[2] = static_cast<std::uint8_t>(bits >> 8);
        at[3] = static_cast<std::uint8_t>(bits);
    }
    void Text(std::string_view text);
    void LongText(std::string_view text);
    void StringHeader(std::size_t length);
    void CountHeader(std::uint8_t fixTag, std::uint8_t tag16, std::uint8_t tag32, std::size_t count);
    template <std::size_t N>
    void Floats(detail::ExtType type, const float (&values)[N]);
    void WideInt32(std::int32_t number);

    std::vector<std::uint8_t>& out;
    std::size_t start;
    std::size_t used; // the document ends here; out.size() may be larger while it is being written
    OpenStack open;
    bool rootWritten = false;
    bool failed = false;
};

// Checks that a value may come here and accounts for it as a key, a set element or a plain element.
inline void ValueStreamWriter::Before(Role role) {
    if (open.empty()) [[unlikely]] {
        BeforeRoot();
        return;
    }
    if (open.size() > static_cast<std::size_t>(ValueCodec::MaxDepth)) [[unlikely]] {
        Misplaced();
    }
    Open& top = open.back();
    switch (top.kind) {
    case Container::Dictionary:
        if (!top.keyed) [[unlikely]] {
            Misplaced();
        }
        top.keyed = false;
        break;
    case Container::Table:
        if (top.atKey && role == Role::Other) [[unlikely]] {
            Misplaced();
        }
        top.atKey = !top.atKey;
        break;
    case Container::StringSet:
        if (role != Role::String) [[unlikely]] {
            Misplaced();
        }
        break;
    case Container::List:
        break;
    }
}

// One element of the innermost container is done; closes every container that is now full.
inline void ValueStreamWriter::After() {
    if (open.empty() || --open.back().left == 0) [[unlikely]] {
        Close();
    }
}

// A string's header and bytes; short ones (every key and most values) in one step.
inline void ValueStreamWriter::Text(std::string_view text) {
    const std::size_t length = text.size();
    if (length > detail::FixStrMaxLength) [[unlikely]] {
        LongText(text);
        return;
    }
    std::uint8_t* at = Grow(1 + length);
    *at = static_cast<std::uint8_t>(detail::ToByte(detail::WireTag::FixStr) | length);
    if (length > 0) {
        std::memcpy(at + 1, text.data(), length);
    }
}

inline void ValueStreamWriter::Key(std::string_view key) {
    if (open.empty() || open.back().kind != Container::Dictionary || open.back().keyed) [[unlikely]] {
        KeyMisplaced();
    }
    Text(key);
    open.back().keyed = true;
}

inline void ValueStreamWriter::String(std::string_view text) {
    Before(Role::String);
    Text(text);
    After();
}

inline void ValueStreamWriter::Bool(bool value) {
    Before(Role::TableKey);
    Tag(detail::ToByte(value ? detail::WireTag::True : detail::WireTag::False));
    After();
}

inline void ValueStreamWriter::Int32(std::int32_t number) {
    Before(Role::TableKey);
    if (number >= -32 && number <= 127) {
        Tag(static_cast<std::uint8_t>(number)); // positive and negative fixints
    } else {
        WideInt32(number);
    }
    After();
}

inline void ValueStreamWriter::Float(float number) {
    Before(Role::Other);
    std::uint8_t* at = Grow(5);
    at[0] = detail::ToByte(detail::WireTag::Float32);
    PutUInt32(at + 1, std::bit_cast<std::uint32_t>(number));
    After();
}

// An ext record of N big-endian floats (the maths records).
template <std::size_t N>
inline void ValueStreamWriter::Floats(detail::ExtType type, const float (&values)[N]) {
    static_assert(N >= 2 && N <= 4);
    Before(Role::Other);
    constexpr std::size_t Size = N * sizeof(float);
    constexpr std::size_t Head = Size == 8 || Size == 16 ? 2 : 3;
    std::uint8_t* at = Grow(Head + Size);
    if constexpr (Head == 2) {
        *at++ = detail::ToByte(Size == 8 ? detail::WireTag::FixExt8 : detail::WireTag::FixExt16);
    } else {
        *at++ = detail::ToByte(detail::WireTag::Ext8);
        *at++ = static_cast<std::uint8_t>(Size);
    }
    *at++ = static_cast<std::uint8_t>(type);
    for (const float value : values) {
        PutUInt32(at, std::bit_cast<std::uint32_t>(value));
        at += 4;
    }
    After();
}

} // namespace Engine

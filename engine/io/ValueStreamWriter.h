#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "engine/io/SerializedRecords.h"
#include "engine/io/ValueCodec.h"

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
class ValueStreamWriter {
public:
    // Appends the header to `out`, which the writer holds until it is destroyed.
    explicit ValueStreamWriter(std::vector<std::uint8_t>& out);

    void Null();
    void Bool(bool value);
    void Int32(std::int32_t value);
    void Int64(std::int64_t value);
    void Float(float value);
    void Double(double value);
    void String(std::string_view text);
    void Bytes(std::span<const std::uint8_t> bytes);
    void Vector2(SerializedVector2 value);
    void Vector3(SerializedVector3 value);
    void Vector4(SerializedVector4 value);
    void Quaternion(SerializedQuaternion value);
    void Color(SerializedColor value);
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
    struct Open {
        Container kind;
        bool keyed = false;       // dictionary: Key() came, its value is next
        bool atKey = true;        // table: the next element is a key
        std::uint64_t left = 0;   // elements still to come (a table counts keys and values)
        std::size_t lengthAt = 0; // tables and sets: where the ext record's length goes
    };
    enum class Role : std::uint8_t { Other, TableKey, String };

    void Before(Role role);
    void After();
    void Begin(Container kind, std::size_t count);
    [[noreturn]] void Fail(const char* what, bool argument);
    void CheckUsable() const;
    std::uint8_t* Grow(std::size_t count) {
        const std::size_t at = out.size();
        out.resize(at + count);
        return out.data() + at;
    }
    void Tag(std::uint8_t tag) { out.push_back(tag); }
    void StringHeader(std::size_t length);
    void CountHeader(std::uint8_t fixTag, std::uint8_t tag16, std::uint8_t tag32, std::size_t count);
    void Floats(std::int8_t type, std::initializer_list<float> values);

    std::vector<std::uint8_t>& out;
    std::size_t start;
    std::vector<Open> open;
    bool rootWritten = false;
    bool failed = false;
};

} // namespace Engine

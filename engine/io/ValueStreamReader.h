#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/io/SerializedRecords.h"
#include "engine/io/ValueCodec.h"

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
    void Need(std::uint64_t count, const char* what) const;
    std::uint8_t Type();
    template <class T>
    T BigEndian();
    float FloatBits() { return std::bit_cast<float>(BigEndian<std::uint32_t>()); }
    void Enter(bool countValue);
    void Leave();
    [[noreturn]] void Mismatch(std::string_view expected);
    void CheckCount(std::uint64_t count, std::uint64_t minBytes, const char* what) const;
    std::string_view Text(std::uint64_t length);
    std::optional<std::uint32_t> ExtHeader(std::uint8_t type, std::int8_t& extType);
    void Floats(std::int8_t expected, std::uint32_t count, float* into);
    std::uint32_t Begin(Container kind);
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

} // namespace Engine

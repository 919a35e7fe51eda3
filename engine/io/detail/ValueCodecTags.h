/*
 * Sorts type bytes into the value kinds they start, so that a lookup replaces a chain of tests.
 * ClassifyTag holds the rules, built on the tags and masks of ValueCodecWire.h, and TagTable
 * stores its answer for each of the 256 byte values at compile time.
 */
#pragma once

#include <array>
#include <cstdint>

#include "engine/io/Value.h"
#include "engine/io/detail/ValueCodecWire.h"

// What each type byte of ValueCodec says about the value it starts, looked up in one step.
namespace Engine::detail {

struct TagInfo {
    ValueKind kind = ValueKind::Null;
    // Ext records: the offset from the type byte to the ext type, which names the kind; 0 for the rest.
    std::uint8_t extTypeAt = 0;
    // False for the bytes this format never writes.
    bool known = false;
};

// Fix forms are tested by range or mask before the switch, because their low bits vary and the
// switch matches exact bytes only. 0xa5 & 0xe0 gives 0xa0, so 0xa5 starts a string.
[[nodiscard]] constexpr TagInfo ClassifyTag(std::uint8_t type) {
    if (type <= ToByte(WireTag::PositiveFixIntLast) || type >= ToByte(WireTag::NegativeFixIntFirst)) {
        return {ValueKind::Int32, 0, true};
    }
    if ((type & FixStrMask) == ToByte(WireTag::FixStr)) {
        return {ValueKind::String, 0, true};
    }
    if ((type & FixContainerMask) == ToByte(WireTag::FixArray)) {
        return {ValueKind::List, 0, true};
    }
    if ((type & FixContainerMask) == ToByte(WireTag::FixMap)) {
        return {ValueKind::Dictionary, 0, true};
    }
    switch (static_cast<WireTag>(type)) {
    case WireTag::Nil:
        return {ValueKind::Null, 0, true};
    case WireTag::False:
    case WireTag::True:
        return {ValueKind::Bool, 0, true};
    case WireTag::Bin8:
    case WireTag::Bin16:
    case WireTag::Bin32:
        return {ValueKind::Bytes, 0, true};
    case WireTag::Float32:
        return {ValueKind::Float, 0, true};
    case WireTag::Float64:
        return {ValueKind::Double, 0, true};
    case WireTag::UInt8:
    case WireTag::UInt16:
    case WireTag::UInt32:
    case WireTag::Int8:
    case WireTag::Int16:
    case WireTag::Int32:
        return {ValueKind::Int32, 0, true};
    case WireTag::Int64:
        return {ValueKind::Int64, 0, true};
    case WireTag::Str8:
    case WireTag::Str16:
    case WireTag::Str32:
        return {ValueKind::String, 0, true};
    case WireTag::Array16:
    case WireTag::Array32:
        return {ValueKind::List, 0, true};
    case WireTag::Map16:
    case WireTag::Map32:
        return {ValueKind::Dictionary, 0, true};
    // Null is a placeholder kind here. A FixExt length is implied by the tag, so the ext type
    // follows at offset 1; Ext8, Ext16 and Ext32 put 1, 2 or 4 length bytes before it, giving 2, 3
    // and 5.
    case WireTag::FixExt1:
    case WireTag::FixExt2:
    case WireTag::FixExt4:
    case WireTag::FixExt8:
    case WireTag::FixExt16:
        return {ValueKind::Null, 1, true};
    case WireTag::Ext8:
        return {ValueKind::Null, 2, true};
    case WireTag::Ext16:
        return {ValueKind::Null, 3, true};
    case WireTag::Ext32:
        return {ValueKind::Null, 5, true};
    default:
        // Reached by 0xc1 and 0xcf. The kind is Null here as it is for Nil, so `known` has to be
        // tested to tell them apart.
        return {};
    }
}

inline constexpr std::array<TagInfo, 256> TagTable = [] {
    std::array<TagInfo, 256> table{};
    // The counter is wider than a byte because a std::uint8_t would wrap from 255 to 0 and the
    // loop would not end.
    for (std::size_t type = 0; type < table.size(); ++type) {
        table[type] = ClassifyTag(static_cast<std::uint8_t>(type));
    }
    return table;
}();

} // namespace Engine::detail

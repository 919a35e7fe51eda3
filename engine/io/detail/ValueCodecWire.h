#pragma once

#include <cstddef>
#include <cstdint>

// The wire vocabulary of ValueCodec, shared by its writer and reader so that the two cannot drift apart.
namespace Engine::detail {

inline constexpr std::uint8_t CodecMagic[4] = {'K', '7', 'V', 'C'};
inline constexpr std::size_t CodecHeaderSize = 6; // magic, then the 16-bit big-endian format version

// MessagePack type bytes. The "Fix" forms carry a small length or value in their low bits: FixMap and
// FixArray up to 15 elements, FixStr up to 31 bytes; positive fixints are 0x00..0x7f and negative
// ones 0xe0..0xff.
enum class WireTag : std::uint8_t {
    PositiveFixIntLast = 0x7f,
    FixMap = 0x80,
    FixArray = 0x90,
    FixStr = 0xa0,
    Nil = 0xc0,
    False = 0xc2,
    True = 0xc3,
    Bin8 = 0xc4,
    Bin16 = 0xc5,
    Bin32 = 0xc6,
    Ext8 = 0xc7,
    Ext16 = 0xc8,
    Ext32 = 0xc9,
    Float32 = 0xca,
    Float64 = 0xcb,
    UInt8 = 0xcc,
    UInt16 = 0xcd,
    UInt32 = 0xce,
    Int8 = 0xd0,
    Int16 = 0xd1,
    Int32 = 0xd2,
    Int64 = 0xd3,
    FixExt1 = 0xd4,
    FixExt2 = 0xd5,
    FixExt4 = 0xd6,
    FixExt8 = 0xd7,
    FixExt16 = 0xd8,
    Str8 = 0xd9,
    Str16 = 0xda,
    Str32 = 0xdb,
    Array16 = 0xdc,
    Array32 = 0xdd,
    Map16 = 0xde,
    Map32 = 0xdf,
    NegativeFixIntFirst = 0xe0,
};

// The mask that separates a Fix form's tag from the length in its low bits.
inline constexpr std::uint8_t FixStrMask = 0xe0;
inline constexpr std::uint8_t FixContainerMask = 0xf0;
inline constexpr std::uint8_t FixStrLengthMask = 0x1f;
inline constexpr std::uint8_t FixContainerCountMask = 0x0f;
inline constexpr std::uint32_t FixStrMaxLength = FixStrLengthMask;
inline constexpr std::uint32_t FixContainerMaxCount = FixContainerCountMask;

[[nodiscard]] constexpr std::uint8_t ToByte(WireTag tag) {
    return static_cast<std::uint8_t>(tag);
}

// The ext record types of the engine's own value kinds.
enum class ExtType : std::int8_t {
    Vector2 = 1,
    Vector3 = 2,
    Vector4 = 3,
    Quaternion = 4,
    Color = 5,
    StringSet = 16,
    Table = 17,
};

} // namespace Engine::detail

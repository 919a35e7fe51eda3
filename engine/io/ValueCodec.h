#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "engine/io/Value.h"

namespace Engine {

// Bounds the decoder keeps to, so that a damaged or hostile file fails cleanly instead of exhausting
// memory or the stack.
struct ValueCodecLimits {
    // The encoder's fixed limit, and the decoder's unless a caller asks for less.
    static constexpr int DefaultMaxDepth = 64;

    std::uint64_t maxBytes = 64ull << 20; // whole encoded document, header included
    int maxDepth = DefaultMaxDepth;       // nesting of lists, maps and sets
    // Decoded values cost about 40 to 150 bytes each in memory, so this bounds the memory a hostile file
    // can claim; a large city save holds a few hundred thousand.
    std::uint64_t maxValues = 4ull << 20;
};

// The binary form of save and profile files: a 4-byte magic "K7VC", a 16-bit big-endian format version,
// then exactly one value in MessagePack framing. Scalars, strings, bytes, lists and dictionaries use
// plain MessagePack (int32 in the shortest signed form, int64 always as a full 64-bit integer, float
// and double by their bits); vectors, quaternions and colours are fixed-size ext records; string sets
// and mixed-key tables are ext records holding an array or map. No type names are stored.
class ValueCodec {
public:
    static constexpr std::uint16_t FormatVersion = 1;
    static constexpr int MaxDepth = ValueCodecLimits::DefaultMaxDepth;

    // Throws ArgumentException when the value nests deeper than MaxDepth or holds a string, byte array or
    // container too large for the format: a file is never written that could not be read back.
    [[nodiscard]] static std::vector<std::uint8_t> Encode(const Value& value);
    static void EncodeTo(const Value& value, std::vector<std::uint8_t>& out);

    // Throws FormatException naming `source` (a file name or "save data") and the byte offset when the
    // data is truncated, malformed, of another format version, or beyond the limits.
    [[nodiscard]] static Value Decode(std::span<const std::uint8_t> bytes, std::string_view source = "value data",
                                      const ValueCodecLimits& limits = {});
};

} // namespace Engine

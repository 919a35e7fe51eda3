#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "engine/io/ValueCodec.h"

// The tree writer and reader of ValueCodec, for the streaming writer and reader to hand a whole value to.
namespace Engine::detail {

// Appends `value` as it would sit at nesting `depth` (throws as ValueCodec::Encode does).
void WriteCodecValue(const Value& value, std::vector<std::uint8_t>& out, int depth);

// Reads one value at `position` of `bytes` (whose first byte is byte `base` of the document) at nesting
// `depth`, counting it and its contents in `valueCount`; moves `position` past it. Throws as Decode does.
Value ReadCodecValue(std::span<const std::uint8_t> bytes, std::size_t& position, std::size_t base,
                     std::string_view source, const ValueCodecLimits& limits, std::uint64_t& valueCount, int depth);

} // namespace Engine::detail

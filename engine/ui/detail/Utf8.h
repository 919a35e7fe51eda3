#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace Engine::detail {

// Byte length of the UTF-8 sequence starting with `lead`, or 0 for a byte that cannot start one.
[[nodiscard]] inline std::size_t Utf8SequenceLength(unsigned char lead) {
    if (lead < 0x80) {
        return 1;
    }
    if ((lead & 0xE0) == 0xC0) {
        return lead >= 0xC2 ? 2 : 0;
    }
    if ((lead & 0xF0) == 0xE0) {
        return 3;
    }
    if ((lead & 0xF8) == 0xF0) {
        return lead <= 0xF4 ? 4 : 0;
    }
    return 0;
}

// The well-formed code points of `text` in order, each as its bytes; malformed bytes are dropped.
template <class Visit>
void ForEachCodePoint(std::string_view text, Visit visit) {
    std::size_t i = 0;
    while (i < text.size()) {
        const std::size_t length = Utf8SequenceLength(static_cast<unsigned char>(text[i]));
        bool valid = length != 0 && i + length <= text.size();
        for (std::size_t k = 1; valid && k < length; ++k) {
            valid = (static_cast<unsigned char>(text[i + k]) & 0xC0) == 0x80;
        }
        if (!valid) {
            ++i;
            continue;
        }
        visit(text.substr(i, length));
        i += length;
    }
}

// Number of code points in well-formed UTF-8.
[[nodiscard]] inline std::size_t CodePointCount(std::string_view text) {
    std::size_t count = 0;
    ForEachCodePoint(text, [&count](std::string_view) { ++count; });
    return count;
}

// Byte offset of code point `index` (the end when beyond it) in well-formed UTF-8.
[[nodiscard]] inline std::size_t ByteOffsetOf(std::string_view text, std::size_t index) {
    std::size_t offset = 0;
    std::size_t seen = 0;
    ForEachCodePoint(text, [&](std::string_view cp) {
        if (seen < index) {
            offset += cp.size();
            ++seen;
        }
    });
    return offset;
}

} // namespace Engine::detail

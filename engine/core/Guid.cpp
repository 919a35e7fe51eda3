#include "engine/core/Guid.h"

#include <algorithm>
#include <cerrno>
#include <random>
#include <sys/random.h>

#include "engine/core/Exceptions.h"

namespace Engine {

namespace {

constexpr std::string_view HexDigits = "0123456789abcdef";
constexpr std::size_t CanonicalLength = 36;

// Position of each byte's two hex digits in the canonical text, in storage order (Data1..3 reversed).
constexpr std::array<std::size_t, 16> TextOffsetOfByte = {6, 4, 2, 0, 11, 9, 16, 14, 19, 21, 24, 26, 28, 30, 32, 34};

int HexValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

bool IsDashPosition(std::size_t i) {
    return i == 8 || i == 13 || i == 18 || i == 23;
}

void FillRandom(std::span<std::uint8_t> out) {
    std::size_t filled = 0;
    while (filled < out.size()) {
        const ssize_t got = getrandom(out.data() + filled, out.size() - filled, 0);
        if (got > 0) {
            filled += static_cast<std::size_t>(got);
        } else if (got < 0 && errno != EINTR) {
            break;
        }
    }
    if (filled < out.size()) {
        std::random_device device; // getrandom unavailable (old kernel, seccomp): the library's source
        for (; filled < out.size(); ++filled) {
            out[filled] = static_cast<std::uint8_t>(device());
        }
    }
}

} // namespace

Guid::Guid(std::span<const std::uint8_t, 16> bytes) {
    std::copy(bytes.begin(), bytes.end(), data.begin());
}

Guid Guid::NewGuid() {
    Guid guid;
    FillRandom(guid.data);
    guid.data[7] = static_cast<std::uint8_t>((guid.data[7] & 0x0F) | 0x40); // version 4 (high nibble of Data3)
    guid.data[8] = static_cast<std::uint8_t>((guid.data[8] & 0x3F) | 0x80); // RFC 4122 variant
    return guid;
}

bool Guid::TryParse(std::string_view text, Guid& result) {
    if (text.size() == CanonicalLength + 2 && text.front() == '{' && text.back() == '}') {
        text = text.substr(1, CanonicalLength);
    }
    if (text.size() != CanonicalLength) {
        return false;
    }
    for (std::size_t i = 0; i < CanonicalLength; ++i) {
        if (IsDashPosition(i) ? text[i] != '-' : HexValue(text[i]) < 0) {
            return false;
        }
    }
    for (std::size_t byte = 0; byte < 16; ++byte) {
        const std::size_t at = TextOffsetOfByte[byte];
        result.data[byte] = static_cast<std::uint8_t>(HexValue(text[at]) << 4 | HexValue(text[at + 1]));
    }
    return true;
}

Guid Guid::Parse(std::string_view text) {
    Guid guid;
    if (!TryParse(text, guid)) {
        constexpr std::size_t Shown = 48;
        const std::string shown = text.size() > Shown ? std::string(text.substr(0, Shown)) + "..." : std::string(text);
        throw FormatException("Guid text '" + shown +
                              "' is not of the form xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx (optionally in braces).");
    }
    return guid;
}

std::string Guid::ToString() const {
    std::string text(CanonicalLength, '-');
    for (std::size_t byte = 0; byte < 16; ++byte) {
        const std::size_t at = TextOffsetOfByte[byte];
        text[at] = HexDigits[data[byte] >> 4];
        text[at + 1] = HexDigits[data[byte] & 0x0F];
    }
    return text;
}

std::strong_ordering Guid::operator<=>(const Guid& other) const {
    // Comparing the bytes in text order compares Data1..3 as unsigned numbers, then Data4.
    for (const std::size_t byte : {3, 2, 1, 0, 5, 4, 7, 6, 8, 9, 10, 11, 12, 13, 14, 15}) {
        if (data[byte] != other.data[byte]) {
            return data[byte] <=> other.data[byte];
        }
    }
    return std::strong_ordering::equal;
}

} // namespace Engine

#include "engine/core/Guid.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <pthread.h>
#include <random>
#include <sys/random.h>

#include "engine/core/Exceptions.h"

namespace Engine {

namespace {

constexpr std::string_view HexDigits = "0123456789abcdef";
constexpr std::size_t CanonicalLength = 36;

// Position of each byte's two hex digits in the canonical text, in storage order (Data1..3 reversed).
constexpr std::array<std::size_t, 16> TextOffsetOfByte = {6, 4, 2, 0, 11, 9, 16, 14, 19, 21, 24, 26, 28, 30, 32, 34};

// The value of each hex digit by character, -1 for anything else.
constexpr std::array<std::int8_t, 256> HexValues = [] {
    std::array<std::int8_t, 256> values{};
    values.fill(-1);
    for (int i = 0; i < 10; ++i) {
        values[static_cast<std::size_t>('0' + i)] = static_cast<std::int8_t>(i);
    }
    for (int i = 0; i < 6; ++i) {
        values[static_cast<std::size_t>('a' + i)] = values[static_cast<std::size_t>('A' + i)] =
            static_cast<std::int8_t>(10 + i);
    }
    return values;
}();

int HexValue(char c) {
    return HexValues[static_cast<unsigned char>(c)];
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

// Bumped in a forked child, whose copies of the threads' random bytes its parent hands out as well.
std::atomic<unsigned> forkGeneration{0};

// The operating system's random bytes, fetched a block at a time per thread: a city makes thousands of
// ids at once, and one system call for each cost more than making the rest of the id. Bytes are handed
// out once and wiped as they go, so no id can be read back from the buffer.
class RandomBytes {
public:
    RandomBytes() {
        static const int registered = pthread_atfork(nullptr, nullptr, [] { ++forkGeneration; });
        static_cast<void>(registered);
    }

    void Take(std::span<std::uint8_t> out) {
        if (used + out.size() > block.size() || generation != forkGeneration.load(std::memory_order_relaxed)) {
            FillRandom(block);
            used = 0;
            generation = forkGeneration.load(std::memory_order_relaxed);
        }
        const auto from = block.begin() + static_cast<std::ptrdiff_t>(used);
        std::copy_n(from, out.size(), out.begin());
        std::fill_n(from, out.size(), std::uint8_t{0});
        used += out.size();
    }

private:
    std::array<std::uint8_t, 4096> block{};
    std::size_t used = block.size();
    unsigned generation = 0;
};

} // namespace

Guid::Guid(std::span<const std::uint8_t, 16> bytes) {
    std::copy(bytes.begin(), bytes.end(), data.begin());
}

Guid Guid::NewGuid() {
    Guid guid;
    thread_local RandomBytes random;
    random.Take(guid.data);
    guid.data[7] = static_cast<std::uint8_t>((guid.data[7] & 0x0F) | 0x40); // version 4 (high nibble of Data3)
    guid.data[8] = static_cast<std::uint8_t>((guid.data[8] & 0x3F) | 0x80); // RFC 4122 variant
    return guid;
}

bool Guid::TryParse(std::string_view text, Guid& result) {
    if (text.size() == CanonicalLength + 2 && text.front() == '{' && text.back() == '}') {
        text = text.substr(1, CanonicalLength);
    }
    if (text.size() != CanonicalLength || text[8] != '-' || text[13] != '-' || text[18] != '-' || text[23] != '-') {
        return false;
    }
    // The byte offsets cover every other position, so each is checked once as it is read.
    Guid parsed;
    for (std::size_t byte = 0; byte < 16; ++byte) {
        const std::size_t at = TextOffsetOfByte[byte];
        const int high = HexValue(text[at]);
        const int low = HexValue(text[at + 1]);
        if (high < 0 || low < 0) {
            return false;
        }
        parsed.data[byte] = static_cast<std::uint8_t>(high << 4 | low);
    }
    result = parsed;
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

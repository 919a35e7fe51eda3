#pragma once

#include <array>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "engine/core/Hash.h"

namespace Engine {

// A 128-bit globally unique id with the platform's byte layout: Data1 (4 bytes, little-endian),
// Data2 (2 bytes, little-endian), Data3 (2 bytes, little-endian), Data4 (8 bytes in text order).
// So "00112233-4455-6677-8899-aabbccddeeff" is stored as 33 22 11 00 55 44 77 66 88 99 aa bb cc dd ee ff.
class Guid {
public:
    static const Guid Empty; // all zero

    constexpr Guid() = default;
    // The 16 bytes in the layout above (as the platform's ToByteArray gives them).
    explicit Guid(std::span<const std::uint8_t, 16> bytes);

    // A random version 4 id from the operating system's entropy source; never from the seeded
    // game generator, so seeding the game does not repeat ids.
    [[nodiscard]] static Guid NewGuid();

    // Accepts "xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx" and the braced "{...}" form, hex digits in either
    // case. Parse throws FormatException on anything else; TryParse returns false and leaves `result`.
    [[nodiscard]] static Guid Parse(std::string_view text);
    static bool TryParse(std::string_view text, Guid& result);

    // Canonical lowercase "xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx".
    [[nodiscard]] std::string ToString() const;

    // The xor of the four 32-bit words read little-endian from the 16 bytes: stable across runs and
    // builds, used as the id's seed hash and as its hash in ordered containers.
    [[nodiscard]] constexpr int GetHashCode() const {
        std::uint32_t hash = 0;
        for (std::size_t word = 0; word < 4; ++word) {
            hash ^= static_cast<std::uint32_t>(data[word * 4]) | static_cast<std::uint32_t>(data[word * 4 + 1]) << 8 |
                    static_cast<std::uint32_t>(data[word * 4 + 2]) << 16 |
                    static_cast<std::uint32_t>(data[word * 4 + 3]) << 24;
        }
        return static_cast<int>(hash);
    }

    [[nodiscard]] constexpr const std::array<std::uint8_t, 16>& ToByteArray() const { return data; }

    constexpr bool operator==(const Guid&) const = default;
    // The platform's order: Data1, Data2, Data3 as unsigned numbers, then the Data4 bytes; this is
    // also the order of the canonical texts.
    [[nodiscard]] std::strong_ordering operator<=>(const Guid& other) const;

private:
    std::array<std::uint8_t, 16> data{};
};

inline constexpr Guid Guid::Empty{};

template <>
struct StableHash<Guid> {
    [[nodiscard]] constexpr std::uint64_t operator()(const Guid& guid) const {
        return static_cast<std::uint32_t>(guid.GetHashCode());
    }
};

} // namespace Engine

// Only for unordered containers inside one run; anything that seeds or is stored uses GetHashCode.
template <>
struct std::hash<Engine::Guid> {
    std::size_t operator()(const Engine::Guid& guid) const noexcept {
        return static_cast<std::uint32_t>(guid.GetHashCode());
    }
};

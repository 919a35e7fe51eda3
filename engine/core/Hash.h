#pragma once

#include <concepts>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

namespace Engine {

// Stable hashes for anything that seeds a generator or is written to disk: the same input gives the
// same value on every run, build and compiler. std::hash promises none of that, so never use it there.
class Hash {
public:
    static constexpr std::uint32_t Fnv32Offset = 2166136261u;
    static constexpr std::uint32_t Fnv32Prime = 16777619u;
    static constexpr std::uint64_t Fnv64Offset = 14695981039346656037ull;
    static constexpr std::uint64_t Fnv64Prime = 1099511628211ull;

    // FNV-1a over the bytes of the text (UTF-8 as given; no normalisation).
    [[nodiscard]] static constexpr std::uint32_t Fnv1a32(std::string_view text) {
        std::uint32_t hash = Fnv32Offset;
        for (const char c : text) {
            hash ^= static_cast<std::uint8_t>(c);
            hash *= Fnv32Prime;
        }
        return hash;
    }

    [[nodiscard]] static constexpr std::uint64_t Fnv1a64(std::string_view text) {
        std::uint64_t hash = Fnv64Offset;
        for (const char c : text) {
            hash ^= static_cast<std::uint8_t>(c);
            hash *= Fnv64Prime;
        }
        return hash;
    }

    // The 32-bit FNV-1a hash reinterpreted as a signed int, the form seeds take (Random::InitState).
    [[nodiscard]] static constexpr int Seed(std::string_view text) { return static_cast<int>(Fnv1a32(text)); }
};

// Stable hasher for keys of the ordered containers and anything else that must hash the same on every
// run. Specialised for text and integers here; other key types (Guid) add their own specialisation.
template <typename T>
struct StableHash;

template <>
struct StableHash<std::string_view> {
    [[nodiscard]] constexpr std::uint64_t operator()(std::string_view text) const { return Hash::Fnv1a64(text); }
};

template <>
struct StableHash<std::string> {
    [[nodiscard]] constexpr std::uint64_t operator()(std::string_view text) const { return Hash::Fnv1a64(text); }
};

template <std::integral T>
requires(!std::same_as<T, bool>) struct StableHash<T> {
    [[nodiscard]] constexpr std::uint64_t operator()(T value) const {
        return static_cast<std::uint64_t>(static_cast<std::make_unsigned_t<T>>(value));
    }
};

template <typename T>
requires std::is_enum_v<T>
struct StableHash<T> {
    [[nodiscard]] constexpr std::uint64_t operator()(T value) const {
        return StableHash<std::underlying_type_t<T>>{}(static_cast<std::underlying_type_t<T>>(value));
    }
};

} // namespace Engine

#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <typeinfo>

#include "engine/core/Hash.h"

namespace Ostrane::Kavi7::App {

// An entry of a name-keyed registry; its identity is its name (ordinal, an absent name equals an absent
// name). A derived entry type never equals its base, so two registries of different kinds never mix.
class NamedEntry {
public:
    NamedEntry() = default;
    explicit NamedEntry(std::optional<std::string> name, const void* value = nullptr)
        : entryName(std::move(name)), entryValue(value) {}
    virtual ~NamedEntry() = default;

    [[nodiscard]] const std::optional<std::string>& name() const { return entryName; }
    [[nodiscard]] const void* value() const { return entryValue; }

    [[nodiscard]] bool Equals(const NamedEntry* other) const {
        if (other == nullptr) {
            return false;
        }
        if (other == this) {
            return true;
        }
        return typeid(*this) == typeid(*other) && entryName == other->entryName;
    }
    // 0 without a name; a stable hash of the name otherwise (never std::hash: registries may store it).
    [[nodiscard]] std::uint32_t Hash() const { return entryName ? Engine::Hash::Fnv1a32(*entryName) : 0u; }

    friend bool operator==(const NamedEntry& a, const NamedEntry& b) { return a.Equals(&b); }

private:
    std::optional<std::string> entryName;
    const void* entryValue = nullptr;
};

// An absent entry has no name, so it differs from every text.
[[nodiscard]] inline bool NameDiffers(const NamedEntry* entry, std::string_view text) {
    return entry == nullptr || !entry->name() || *entry->name() != text;
}

} // namespace Ostrane::Kavi7::App

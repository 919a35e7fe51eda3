#pragma once

#include <optional>
#include <string>

#include "engine/core/Exceptions.h"
#include "engine/core/Hash.h"

namespace Ostran::Core {

// Wraps the text that seeds a session's randomness (the session name).
class SeedKey {
public:
    SeedKey() = default;
    explicit SeedKey(std::string key) : key(std::move(key)) {}

    [[nodiscard]] const std::optional<std::string>& Key() const { return key; }
    // The stable hash of the key text: the same text gives the same seed on every run.
    // Throws Engine::NullReferenceException without a key.
    [[nodiscard]] int GetSeed() const {
        if (!key) {
            throw Engine::NullReferenceException("SeedKey has no key to make a seed from.");
        }
        return Engine::Hash::Seed(*key);
    }

private:
    std::optional<std::string> key;
};

} // namespace Ostran::Core

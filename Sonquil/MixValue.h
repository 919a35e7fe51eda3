#pragma once

#include <functional>
#include <string>

#include "Sonquil/GainValue.h"

namespace Sonquil {

// A one-off gain passed by value with a play (a randomised volume, say). Unclamped; compared and hashed
// by value only, the name is a label.
struct MixValue final : IGainSource {
    static constexpr const char* DefaultName = "Mix";

    float value = 1.0f;
    std::string name = DefaultName;

    MixValue() = default;
    MixValue(float gain, std::string label) : value(gain), name(std::move(label)) {}
    // NOLINTNEXTLINE(google-explicit-constructor): a float is a mix value under the default name
    MixValue(float gain) : value(gain) {}

    [[nodiscard]] float GainFactor() const override { return value; }
    [[nodiscard]] int CompareTo(const MixValue& other) const { return CompareGains(value, other.value); }

    friend bool operator==(const MixValue& a, const MixValue& b) { return a.CompareTo(b) == 0; }
    friend bool operator<(const MixValue& a, const MixValue& b) { return a.CompareTo(b) < 0; }
    friend bool operator>(const MixValue& a, const MixValue& b) { return a.CompareTo(b) > 0; }
    friend bool operator<=(const MixValue& a, const MixValue& b) { return a.CompareTo(b) <= 0; }
    friend bool operator>=(const MixValue& a, const MixValue& b) { return a.CompareTo(b) >= 0; }
};

} // namespace Sonquil

template <>
struct std::hash<Sonquil::MixValue> {
    std::size_t operator()(const Sonquil::MixValue& mix) const noexcept {
        // Every NaN hashes alike, since every NaN is equal.
        return mix.value != mix.value ? 0x7fc00000u : std::hash<float>{}(mix.value);
    }
};

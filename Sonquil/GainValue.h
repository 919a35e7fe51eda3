#pragma once

#include <string>

#include "engine/core/Object.h"

namespace Sonquil {

// Anything whose current value multiplies a voice's volume.
class IGainSource {
public:
    virtual ~IGainSource() = default;
    [[nodiscard]] virtual float GainFactor() const = 0;
};

// A named gain owned by the hub or a route and read through Ref by every voice routed through it, so a
// new value reaches them all at their next gain computation. Equal only to itself.
class GainValue final : public Engine::Object, public IGainSource {
public:
    // Clamped into 0..1 here only; later writes store what they are given.
    explicit GainValue(float value = 1.0f, std::string name = "Gain");

    [[nodiscard]] float initial() const { return initialValue; }
    [[nodiscard]] float current() const { return currentValue; }
    void SetCurrent(float value) { currentValue = value; }
    [[nodiscard]] float GainFactor() const override { return currentValue; }

    // 1 against none; otherwise the total order of the two current values (NaN below every number and
    // equal to itself).
    [[nodiscard]] int CompareTo(const GainValue* other) const;

private:
    float initialValue;
    float currentValue;
};

// Against none, a gain is greater (and greater or equal), never less.
[[nodiscard]] inline bool operator>(const GainValue& a, const GainValue* b) {
    return a.CompareTo(b) > 0;
}
[[nodiscard]] inline bool operator>=(const GainValue& a, const GainValue* b) {
    return a.CompareTo(b) >= 0;
}
[[nodiscard]] inline bool operator<(const GainValue& a, const GainValue* b) {
    return b != nullptr && a.CompareTo(b) < 0;
}
[[nodiscard]] inline bool operator<=(const GainValue& a, const GainValue* b) {
    return b != nullptr && a.CompareTo(b) <= 0;
}

// The total order on floats used by gain comparisons: NaN sorts below every number and equals itself.
[[nodiscard]] int CompareGains(float a, float b);

} // namespace Sonquil

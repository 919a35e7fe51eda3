/*
 * Builds gains and orders them by their current values, with NaN given a fixed place.
 */
#include "Sonquil/GainValue.h"

#include <algorithm>
#include <cmath>

namespace Sonquil {

int CompareGains(float a, float b) {
    const bool aNan = std::isnan(a);
    const bool bNan = std::isnan(b);
    // Plain comparisons with NaN are all false, which would make it equal to every number.
    if (aNan || bNan) {
        return aNan == bNan ? 0 : (aNan ? -1 : 1);
    }
    return a < b ? -1 : (a > b ? 1 : 0);
}

GainValue::GainValue(float value, std::string name)
    : Engine::Object(std::move(name)), initialValue(std::clamp(value, 0.0f, 1.0f)), currentValue(initialValue) {}

int GainValue::CompareTo(const GainValue* other) const {
    return other == nullptr ? 1 : CompareGains(currentValue, other->currentValue);
}

} // namespace Sonquil

#pragma once

#include <variant>

#include "Sonquil/GainValue.h"
#include "Sonquil/MixValue.h"
#include "engine/core/Ref.h"

namespace Sonquil {

// One factor of a voice's volume: a shared gain read live through a Ref (a dead one counts as 1), or a
// one-off value carried by the play.
using GainSlot = std::variant<Engine::Ref<GainValue>, MixValue>;

[[nodiscard]] inline float GainOf(const GainSlot& slot) {
    if (const auto* shared = std::get_if<Engine::Ref<GainValue>>(&slot)) {
        const GainValue* gain = shared->get();
        return gain != nullptr ? gain->current() : 1.0f;
    }
    return std::get<MixValue>(slot).value;
}

// The same shared gain object, or one-off values that compare equal.
[[nodiscard]] inline bool SameGain(const GainSlot& a, const GainSlot& b) {
    if (a.index() != b.index()) {
        return false;
    }
    if (const auto* shared = std::get_if<Engine::Ref<GainValue>>(&a)) {
        return std::get<Engine::Ref<GainValue>>(b).get() == shared->get();
    }
    return std::get<MixValue>(a) == std::get<MixValue>(b);
}

} // namespace Sonquil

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

} // namespace Sonquil

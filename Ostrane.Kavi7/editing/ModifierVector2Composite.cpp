/*
 * Gates a two-axis input behind a button. The part fields are filled through DeclareParts and
 * later handed to the binding context in ReadValue, which builds the vector afresh on each call
 * and keeps no state between reads.
 */
#include "Ostrane.Kavi7/editing/ModifierVector2Composite.h"

#include <cmath>
#include <string>

#include "engine/core/Exceptions.h"
#include "engine/input/InputSystem.h"

namespace Ostrane::Kavi7::Editing {

void ModifierVector2Composite::Register() {
    Engine::InputSystem::RegisterBindingComposite<ModifierVector2Composite>(RegisteredName);
}

void ModifierVector2Composite::DeclareParts(Engine::InputCompositeParts& parts) {
    parts.Add("button", button);
    parts.Add("x", x);
    parts.Add("y", y);
}

// Rejects vector parts because ReadValue reads both axes as single floats. The message counts
// parts from 1, so index 0 is reported as part 1.
Engine::InputValueType ModifierVector2Composite::ValueType(std::span<const Engine::InputValueType> partTypes) const {
    for (size_t i = 0; i < partTypes.size(); ++i) {
        if (!Engine::IsFloatType(partTypes[i])) {
            throw Engine::ArgumentException(std::string(RegisteredName) +
                                            " reads a button and two axes, not a vector, in its part " +
                                            std::to_string(i + 1));
        }
    }
    return Engine::InputValueType::Vector2;
}

Engine::InputValue ModifierVector2Composite::ReadValue(const Engine::InputBindingCompositeContext& context) const {
    const bool held = context.ReadValueAsButton(button);
    const Engine::Vector2 value(context.ReadValue<float>(x), context.ReadValue<float>(y));
    // A NaN axis fails this comparison too, so it reads as the zero vector.
    const bool moving = std::sqrt(value.x * value.x + value.y * value.y) > 0.0f;
    return Engine::InputValue::Vector(held && moving ? value : Engine::Vector2{});
}

} // namespace Ostrane::Kavi7::Editing

/*
 * Combines several bound inputs into one value: four directions into a vector, or one binding let
 * through while its modifiers are held. DeclareParts pairs part names with the composite's int
 * fields, and ReadValue passes those fields to the context to fetch each part. ValueType rejects
 * part types that do not fit and reports the type of the result. The two parse functions turn
 * parameter text into values and throw ArgumentException for text they cannot use in full.
 */
#include "engine/input/BuiltinComposites.h"

#include <charconv>
#include <cmath>
#include <string>

#include "engine/core/Exceptions.h"

namespace Engine {

namespace {

// Checks only the first `count` parts, so a composite can demand float modifiers and leave its
// binding free. The message counts parts from 1.
void RequireFloatParts(std::span<const InputValueType> partTypes, size_t count, std::string_view composite) {
    for (size_t i = 0; i < count && i < partTypes.size(); ++i) {
        if (!IsFloatType(partTypes[i])) {
            throw ArgumentException(std::string(composite) + " reads buttons or axes, not vectors, in its part " +
                                    std::to_string(i + 1));
        }
    }
}

// Keeps the kind of the value, so a vector binding yields a zero vector, not a float, while its
// modifier is up.
InputValue ZeroLike(InputValue value) {
    return value.vector ? InputValue::Vector({}) : InputValue::Float(0.0f);
}

} // namespace

float ParseInputParameterFloat(std::string_view name, std::string_view value) {
    float result = 0.0f;
    const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), result);
    // from_chars stops at the first character it cannot use, so the end check is what rejects
    // "0.5s". It also accepts "inf" and "nan", which isfinite then turns away.
    if (error != std::errc() || end != value.data() + value.size() || !std::isfinite(result)) {
        throw ArgumentException("parameter '" + std::string(name) + "' needs a number, got '" + std::string(value) +
                                "'");
    }
    return result;
}

bool ParseInputParameterBool(std::string_view name, std::string_view value) {
    if (value == "true") {
        return true;
    }
    if (value == "false") {
        return false;
    }
    throw ArgumentException("parameter '" + std::string(name) + "' needs true or false, got '" + std::string(value) +
                            "'");
}

void Vector2Composite::DeclareParts(InputCompositeParts& parts) {
    parts.Add("up", up, false);
    parts.Add("down", down, false);
    parts.Add("left", left, false);
    parts.Add("right", right, false);
}

void Vector2Composite::SetParameter(std::string_view name, std::string_view value) {
    if (name != "mode") {
        InputBindingComposite::SetParameter(name, value);
    }
    // Matched exactly, case included; a bad value throws before `mode` changes.
    if (value == "Digital") {
        mode = Mode::Digital;
    } else if (value == "DigitalNormalized") {
        mode = Mode::DigitalNormalized;
    } else if (value == "Analog") {
        mode = Mode::Analog;
    } else {
        throw ArgumentException("parameter 'mode' is Digital, DigitalNormalized or Analog, not '" + std::string(value) +
                                "'");
    }
}

InputValueType Vector2Composite::ValueType(std::span<const InputValueType> partTypes) const {
    RequireFloatParts(partTypes, partTypes.size(), "2DVector");
    return InputValueType::Vector2;
}

InputValue Vector2Composite::ReadValue(const InputBindingCompositeContext& context) const {
    // In the digital modes the button test decides, so a part counts as exactly 0 or 1 however far
    // it is pushed.
    const auto read = [&](int part) {
        return mode == Mode::Analog ? context.ReadValue<float>(part) : (context.ReadValueAsButton(part) ? 1.0f : 0.0f);
    };
    Vector2 v(read(right) - read(left), read(up) - read(down));
    if (mode == Mode::DigitalNormalized) {
        const float length = std::sqrt(v.x * v.x + v.y * v.y);
        // With nothing held, or opposites cancelling, the length is 0 and dividing would give NaN.
        // For up and right, (1, 1) has length 1.414 and becomes about (0.707, 0.707).
        if (length > 0.0f) {
            v = Vector2(v.x / length, v.y / length);
        }
    }
    return InputValue::Vector(v);
}

void OneModifierComposite::DeclareParts(InputCompositeParts& parts) {
    parts.Add("modifier", modifier);
    parts.Add("binding", binding);
}

InputValueType OneModifierComposite::ValueType(std::span<const InputValueType> partTypes) const {
    RequireFloatParts(partTypes, 1, "OneModifier");
    // Index 1 is the binding because DeclareParts adds it second; the two must change together.
    // The span has to hold both parts.
    return partTypes[1];
}

InputValue OneModifierComposite::ReadValue(const InputBindingCompositeContext& context) const {
    // Read even while the modifier is up, since ZeroLike needs to know whether it is a vector.
    const InputValue value = context.ReadValueAsObject(binding);
    return context.ReadValueAsButton(modifier) ? value : ZeroLike(value);
}

void TwoModifiersComposite::DeclareParts(InputCompositeParts& parts) {
    parts.Add("modifier1", modifier1);
    parts.Add("modifier2", modifier2);
    parts.Add("binding", binding);
}

InputValueType TwoModifiersComposite::ValueType(std::span<const InputValueType> partTypes) const {
    // The two modifiers are declared first, so checking 2 parts leaves the binding at index 2 free
    // to be of any type.
    RequireFloatParts(partTypes, 2, "TwoModifiers");
    return partTypes[2];
}

InputValue TwoModifiersComposite::ReadValue(const InputBindingCompositeContext& context) const {
    const InputValue value = context.ReadValueAsObject(binding);
    const bool held = context.ReadValueAsButton(modifier1) && context.ReadValueAsButton(modifier2);
    return held ? value : ZeroLike(value);
}

} // namespace Engine

#pragma once

#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/input/InputValue.h"

namespace Engine {

namespace detail {
struct BindingState;
}

// The parts a composite reads, declared once per binding: each name gets a part number (from 1, in
// declaration order) written into the composite's field, which ReadValue then passes to the context.
class InputCompositeParts {
public:
    // `required` parts must have at least one path in the data file.
    void Add(std::string_view name, int& partNumber, bool required = true);

    struct Part {
        std::string name;
        bool required = true;
    };
    [[nodiscard]] const std::vector<Part>& parts() const { return declared; }

private:
    std::vector<Part> declared;
};

// What a composite sees of its parts while it computes the binding's value.
class InputBindingCompositeContext {
public:
    explicit InputBindingCompositeContext(const detail::BindingState& binding) : binding(binding) {}

    // The part's value: of its controls, the one actuated most (the first on ties); zero when the part
    // has no control. float for button and axis parts, Vector2 for vector parts; the wrong type throws
    // InvalidOperationException.
    template <class T>
    [[nodiscard]] T ReadValue(int part) const;
    [[nodiscard]] InputValue ReadValueAsObject(int part) const;
    // True when one of the part's controls is actuated at or past the press point.
    [[nodiscard]] bool ReadValueAsButton(int part) const;

private:
    const detail::BindingState& binding;
};

// A binding that makes one value out of several parts (four keys into a 2D vector, a key that counts
// only while a modifier is held). Register a type with InputSystem::RegisterBindingComposite so the data
// file can name it; every binding gets its own instance.
class InputBindingComposite {
public:
    virtual ~InputBindingComposite() = default;

    virtual void DeclareParts(InputCompositeParts& parts) = 0;
    // A parameter from the data file; the default knows none. Throw ArgumentException for an unknown
    // name or a bad value (the loader reports it with the file and the action).
    virtual void SetParameter(std::string_view name, std::string_view value);
    // The type of the value from the types of the parts (index = part number - 1; Button for a part
    // without controls). Throw ArgumentException when the parts cannot make a value.
    [[nodiscard]] virtual InputValueType ValueType(std::span<const InputValueType> partTypes) const = 0;
    [[nodiscard]] virtual InputValue ReadValue(const InputBindingCompositeContext& context) const = 0;
    // How far the binding is actuated; by default the magnitude of ReadValue.
    [[nodiscard]] virtual float EvaluateMagnitude(const InputBindingCompositeContext& context) const {
        return ReadValue(context).magnitude();
    }
};

template <class T>
T InputBindingCompositeContext::ReadValue(int part) const {
    const InputValue value = ReadValueAsObject(part);
    if constexpr (std::is_same_v<T, float>) {
        return value.vector ? value.magnitude() : value.value.x;
    } else {
        static_assert(std::is_same_v<T, Vector2>, "composite parts read as float or Vector2");
        return value.vector ? value.value : Vector2(value.value.x, 0.0f);
    }
}

// Parses a parameter value as a finite float; throws ArgumentException naming the parameter.
[[nodiscard]] float ParseInputParameterFloat(std::string_view name, std::string_view value);
// "true"/"false"; throws ArgumentException naming the parameter.
[[nodiscard]] bool ParseInputParameterBool(std::string_view name, std::string_view value);

} // namespace Engine

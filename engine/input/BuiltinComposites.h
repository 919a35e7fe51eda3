#pragma once

#include "engine/input/InputBindingComposite.h"

namespace Engine {

// "2DVector": four directions into a vector, x = right − left, y = up − down, so opposite keys cancel.
// Parameter "mode": "Digital" (default: each part counts as pressed or not, a diagonal is (1, 1)),
// "DigitalNormalized" (the same, scaled to length 1) or "Analog" (the parts' own values).
class Vector2Composite final : public InputBindingComposite {
public:
    enum class Mode { Digital, DigitalNormalized, Analog };

    void DeclareParts(InputCompositeParts& parts) override;
    void SetParameter(std::string_view name, std::string_view value) override;
    [[nodiscard]] InputValueType ValueType(std::span<const InputValueType> partTypes) const override;
    [[nodiscard]] InputValue ReadValue(const InputBindingCompositeContext& context) const override;

    int up = 0;
    int down = 0;
    int left = 0;
    int right = 0;
    Mode mode = Mode::Digital;
};

// "OneModifier": the "binding" part's value while the "modifier" part is held (Ctrl+Z), else zero.
class OneModifierComposite final : public InputBindingComposite {
public:
    void DeclareParts(InputCompositeParts& parts) override;
    [[nodiscard]] InputValueType ValueType(std::span<const InputValueType> partTypes) const override;
    [[nodiscard]] InputValue ReadValue(const InputBindingCompositeContext& context) const override;

    int modifier = 0;
    int binding = 0;
};

// "TwoModifiers": the "binding" part's value while both "modifier1" and "modifier2" are held.
class TwoModifiersComposite final : public InputBindingComposite {
public:
    void DeclareParts(InputCompositeParts& parts) override;
    [[nodiscard]] InputValueType ValueType(std::span<const InputValueType> partTypes) const override;
    [[nodiscard]] InputValue ReadValue(const InputBindingCompositeContext& context) const override;

    int modifier1 = 0;
    int modifier2 = 0;
    int binding = 0;
};

} // namespace Engine

#pragma once

#include "engine/input/InputBindingComposite.h"

namespace Ostrane::Kavi7::Editing {

// "ModifierVector2": a 2D value from two axis parts that counts only while the button part is held (a
// pointer delta while a mouse button is down). Parts: "button", "x", "y".
class ModifierVector2Composite final : public Engine::InputBindingComposite {
public:
    static constexpr const char* RegisteredName = "ModifierVector2";
    // Makes the name usable in action files; doing it again changes nothing.
    static void Register();

    void DeclareParts(Engine::InputCompositeParts& parts) override;
    [[nodiscard]] Engine::InputValueType ValueType(std::span<const Engine::InputValueType> partTypes) const override;
    [[nodiscard]] Engine::InputValue ReadValue(const Engine::InputBindingCompositeContext& context) const override;

    int button = 0;
    int x = 0;
    int y = 0;
};

} // namespace Ostrane::Kavi7::Editing

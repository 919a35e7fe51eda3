#pragma once

#include "engine/core/Ref.h"
#include "engine/input/InputAction.h"

namespace Engine {

// Names one action of an asset for a component's settings. Null once the asset (and so the action) is
// gone; copying it copies the reference.
class InputActionReference {
public:
    InputActionReference() = default;
    explicit InputActionReference(InputAction* action) : target(action) {}
    [[nodiscard]] static InputActionReference Create(InputAction* action) { return InputActionReference(action); }

    [[nodiscard]] InputAction* action() const { return target.get(); }
    explicit operator bool() const { return target.get() != nullptr; }

private:
    Ref<InputAction> target;
};

} // namespace Engine

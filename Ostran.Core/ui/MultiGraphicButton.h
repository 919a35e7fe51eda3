#pragma once

#include <optional>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/ui/Selectable.h"

namespace Engine {
class Graphic;
}

namespace Ostran::Core {

// Parameterless state callbacks; each event below is multicast.
using ButtonDisabledHandler = Engine::Event<>;
using ButtonHighlightedHandler = Engine::Event<>;
using ButtonNormalHandler = Engine::Event<>;
using ButtonPressedHandler = Engine::Event<>;
using ButtonStateHandler = Engine::Event<>;

// A selectable that tints every graphic of its MultiGraphicTargets to the colour block's colour of the
// new state (the multiplier left out, unknown states white), fading over the block's duration of real
// time, then raises the state's event. The selectable's own tint is not used.
class MultiGraphicButton final : public Engine::Selectable {
public:
    // Takes the targets from the MultiGraphicTargets on the same object; without one it throws
    // NullReferenceException (and the button never tints).
    void Awake() override;

    // Tints the targets and raises the state's event. Throws NullReferenceException at a missing graphic
    // (those before it are tinted, no event) and ArgumentOutOfRangeException for a state outside 0..4
    // (after the white tint).
    void DoStateTransition(SelectionState state, bool instant) override;
    void InvokeStateEvent(SelectionState state);

    [[nodiscard]] ButtonDisabledHandler& onDisabled() { return disabled; }
    [[nodiscard]] ButtonHighlightedHandler& onHighlighted() { return highlighted; }
    [[nodiscard]] ButtonNormalHandler& onNormal() { return normal; }
    [[nodiscard]] ButtonPressedHandler& onPressed() { return pressed; }
    [[nodiscard]] ButtonPressedHandler& onSelected() { return selected; }

    Engine::Component* CloneInto(Engine::GameObject& target, Engine::CloneMap& map) const override;

private:
    std::optional<std::vector<Engine::Ref<Engine::Graphic>>> targets;
    ButtonDisabledHandler disabled;
    ButtonHighlightedHandler highlighted;
    ButtonNormalHandler normal;
    ButtonPressedHandler pressed;
    ButtonPressedHandler selected;
};

} // namespace Ostran::Core

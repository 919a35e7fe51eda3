#pragma once

#include "Ostrane.Kavi7/editing/IHoverTarget.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Transform.h"

namespace Ostrane::Kavi7::Editing {

// The target that does nothing: the default pointer, no cell highlight, always lets go. Fills the tool
// slots and the dispatchers' default places where no edit happens.
class IdleHoverTarget final : public Engine::Behaviour, public IHoverTarget {
public:
    void OnEnter(IHoverTarget*) override {}
    void OnExit(IHoverTarget*) override {}
    void OnPointer(PointerHit, PointerHit) override {}
    [[nodiscard]] Ostran::Core::CursorKind GetCursor() override { return Ostran::Core::CursorKind::System; }
    [[nodiscard]] bool WantsCellHighlight() override { return false; }
    [[nodiscard]] Engine::Vector3 Position() override { return transform().position(); }
    [[nodiscard]] bool CanRelease() override { return true; }
};

} // namespace Ostrane::Kavi7::Editing

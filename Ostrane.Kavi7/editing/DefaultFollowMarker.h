#pragma once

#include "Ostrane.Kavi7/editing/IHoverTarget.h"
#include "engine/scene/Behaviour.h"

namespace Ostrane::Kavi7::Editing {

// The follow marker with the select cursor and the cell highlight: follows the masked hit and, on
// entering, jumps to where the previous target was.
class DefaultFollowMarker final : public Engine::Behaviour, public IHoverTarget {
public:
    void OnEnter(IHoverTarget* previous) override;
    void OnExit(IHoverTarget*) override {}
    void OnPointer(PointerHit all, PointerHit masked) override;
    [[nodiscard]] Ostran::Core::CursorKind GetCursor() override { return Ostran::Core::CursorKind::Select; }
    [[nodiscard]] bool WantsCellHighlight() override { return true; }
    [[nodiscard]] Engine::Vector3 Position() override;
    [[nodiscard]] bool CanRelease() override { return true; }
};

} // namespace Ostrane::Kavi7::Editing

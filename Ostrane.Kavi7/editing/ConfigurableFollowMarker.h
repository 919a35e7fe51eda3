#pragma once

#include "Ostrane.Kavi7/editing/IHoverTarget.h"
#include "engine/scene/Behaviour.h"

namespace Ostrane::Kavi7::Editing {

// A marker that follows the masked hit (so objects outside the pick mask do not catch it); on entering
// it first jumps to where the previous target was. Cursor and cell highlight are configured.
//
// A masked miss carries the zero point, so the marker then sits at the origin: it only shows where the
// pointer is and edits nothing.
class ConfigurableFollowMarker final : public Engine::Behaviour, public IHoverTarget {
public:
    void SetCursor(Ostran::Core::CursorKind value) { cursor = value; }
    void SetWantsCellHighlight(bool value) { cellHighlight = value; }

    void OnEnter(IHoverTarget* previous) override;
    void OnExit(IHoverTarget*) override {}
    void OnPointer(PointerHit all, PointerHit masked) override;
    [[nodiscard]] Ostran::Core::CursorKind GetCursor() override { return cursor; }
    [[nodiscard]] bool WantsCellHighlight() override { return cellHighlight; }
    [[nodiscard]] Engine::Vector3 Position() override;
    [[nodiscard]] bool CanRelease() override { return true; }

private:
    Ostran::Core::CursorKind cursor = Ostran::Core::CursorKind::System;
    bool cellHighlight = false;
};

} // namespace Ostrane::Kavi7::Editing

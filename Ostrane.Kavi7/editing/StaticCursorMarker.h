#pragma once

#include "Ostrane.Kavi7/editing/IHoverTarget.h"
#include "engine/scene/Behaviour.h"

namespace Ostrane::Kavi7::Editing {

// A marker that stays where the scene put it and is visible only while its slot is active; asks for
// the paint cursor and the cell highlight.
class StaticCursorMarker final : public Engine::Behaviour, public IHoverTarget {
public:
    // Hidden until entered.
    void Awake() override;

    void OnEnter(IHoverTarget* previous) override;
    void OnExit(IHoverTarget* next) override;
    void OnPointer(PointerHit, PointerHit) override {}
    [[nodiscard]] Ostran::Core::CursorKind GetCursor() override { return Ostran::Core::CursorKind::Paint; }
    [[nodiscard]] bool WantsCellHighlight() override { return true; }
    [[nodiscard]] Engine::Vector3 Position() override;
    [[nodiscard]] bool CanRelease() override { return true; }
};

} // namespace Ostrane::Kavi7::Editing

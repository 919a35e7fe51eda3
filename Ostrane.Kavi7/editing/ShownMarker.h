#pragma once

#include "Ostrane.Kavi7/editing/IHoverTarget.h"
#include "engine/scene/Behaviour.h"

namespace Ostrane::Kavi7::Editing {

// A marker shown while its slot is active and placed by whoever owns the slot (SetPosition), not by the
// pointer. Default pointer; the cell highlight is configured.
class ShownMarker final : public Engine::Behaviour, public IHoverTarget {
public:
    // Hidden until entered.
    void Awake() override;

    void SetPosition(Engine::Vector3 position);
    void SetWantsCellHighlight(bool value) { cellHighlight = value; }

    void OnEnter(IHoverTarget* previous) override;
    void OnExit(IHoverTarget* next) override;
    void OnPointer(PointerHit, PointerHit) override {}
    [[nodiscard]] Ostran::Core::CursorKind GetCursor() override { return Ostran::Core::CursorKind::System; }
    [[nodiscard]] bool WantsCellHighlight() override { return cellHighlight; }
    [[nodiscard]] Engine::Vector3 Position() override;
    [[nodiscard]] bool CanRelease() override { return true; }

private:
    bool cellHighlight = false;
};

} // namespace Ostrane::Kavi7::Editing

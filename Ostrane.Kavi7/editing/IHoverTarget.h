#pragma once

#include "Ostran.Core/records/IInteractable.h"
#include "Ostrane.Kavi7/editing/PointerHit.h"
#include "engine/math/Vector3.h"

namespace Ostrane::Kavi7::Editing {

// Every editing tool, and everything inside a tool that reacts to the pointer. One target is active per
// ToolHoverTracker; it gets both ray results of each frame and may hold on to the pointer (a drag) by
// answering false to CanRelease.
class IHoverTarget {
public:
    virtual ~IHoverTarget() = default;

    // This target became the active one; `previous` was active before (null for none).
    virtual void OnEnter(IHoverTarget* previous) = 0;
    // This target stops being active; `next` replaces it (null for none).
    virtual void OnExit(IHoverTarget* next) = 0;
    // The frame's ray over all layers and the one over the pick mask.
    virtual void OnPointer(PointerHit all, PointerHit masked) = 0;
    [[nodiscard]] virtual Ostran::Core::CursorKind GetCursor() = 0;
    // Whether the grid highlights the cell under the masked hit.
    [[nodiscard]] virtual bool WantsCellHighlight() = 0;
    [[nodiscard]] virtual Engine::Vector3 Position() = 0;
    // False while the target holds the pointer; the tracker will not switch away then.
    [[nodiscard]] virtual bool CanRelease() = 0;
};

} // namespace Ostrane::Kavi7::Editing

#pragma once

#include "Ostrane.Kavi7/editing/IHoverTarget.h"

namespace Ostrane::Kavi7::Editing {

// Holds the active hover target and switches it. Targets are owned elsewhere (scene components) and
// must outlive the tracker's use of them.
class ToolHoverTracker {
public:
    // A non-null first target is entered at once (with no previous one).
    explicit ToolHoverTracker(IHoverTarget* first = nullptr);

    [[nodiscard]] IHoverTarget* Current() const { return current; }

    // Switches to `target`: the old one hears OnExit(new), then the new one OnEnter(old). Setting the
    // current target again does nothing; while the current one cannot release, the request is dropped
    // (not queued), so the caller asks again on a later frame.
    void SetTarget(IHoverTarget* target);
    void ForwardPointer(const PointerHit& all, const PointerHit& masked);
    // True without a target, else the target's CanRelease.
    [[nodiscard]] bool CanChangeTarget() const;

private:
    IHoverTarget* current = nullptr; // not owned
};

} // namespace Ostrane::Kavi7::Editing

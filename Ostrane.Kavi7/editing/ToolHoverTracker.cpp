/*
 * Keeps one hover target current and passes pointer hits to it; a switch goes through only if the
 * current target agrees to be released.
 */
#include "Ostrane.Kavi7/editing/ToolHoverTracker.h"

namespace Ostrane::Kavi7::Editing {

ToolHoverTracker::ToolHoverTracker(IHoverTarget* first) : current(first) {
    if (current != nullptr) {
        current->OnEnter(nullptr);
    }
}

void ToolHoverTracker::SetTarget(IHoverTarget* target) {
    if (target == current) {
        return;
    }
    IHoverTarget* previous = current;
    if (previous != nullptr) {
        if (!previous->CanRelease()) {
            return;
        }
        previous->OnExit(target);
    }
    if (target != nullptr) {
        target->OnEnter(previous);
    }
    // Assigned last, so during OnExit and OnEnter Current() still returns the previous target.
    current = target;
}

void ToolHoverTracker::ForwardPointer(const PointerHit& all, const PointerHit& masked) {
    if (current != nullptr) {
        current->OnPointer(all, masked);
    }
}

bool ToolHoverTracker::CanChangeTarget() const {
    return current == nullptr || current->CanRelease();
}

} // namespace Ostrane::Kavi7::Editing

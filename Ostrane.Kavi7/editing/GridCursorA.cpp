/*
 * Corrects the pointer's ground hit on each pointer call and passes it to whichever of two
 * sub-tools the edit mode picks. Init supplies the tools, controller and grid; after that,
 * entering and each pointer call reselect the target through Refresh before the tracker is used,
 * and exit releases it. Cursor queries go to the tracker's current tool.
 */
#include "Ostrane.Kavi7/editing/GridCursorA.h"

#include <string>

#include "Ostrane.Kavi7/city/WorldGrid.h"
#include "Ostrane.Kavi7/editing/InteractionController.h"
#include "Ostrane.Kavi7/editing/MapClamp.h"
#include "Ostrane.Kavi7/editing/ToolBehaviour.h"
#include "engine/core/Exceptions.h"
#include "engine/scene/Transform.h"

namespace Ostrane::Kavi7::Editing {

void GridCursorA::Init(const Setup& setup) {
    buildTool = setup.buildTool;
    partsTool = setup.partsTool;
    controller = Engine::Ref<InteractionController>(setup.controller);
    grid = Engine::Ref<City::WorldGrid>(setup.grid);
}

// Without a live controller the build tool is chosen.
void GridCursorA::Refresh() {
    auto* owner = controller.get();
    const int mode = owner != nullptr ? owner->EditMode() : EditMode::Build;
    if (mode == EditMode::Build) {
        tracker.SetTarget(buildTool);
    } else if (mode == EditMode::Parts) {
        tracker.SetTarget(partsTool);
    } else {
        throw Engine::ArgumentOutOfRangeException("The grid cursor serves edit modes 0 and 2, not " +
                                                  std::to_string(mode) +
                                                  "; the controller routes the ground here only in those modes");
    }
}

void GridCursorA::OnEnter(IHoverTarget*) {
    Refresh();
}

void GridCursorA::OnExit(IHoverTarget*) {
    ToolBehaviour::ReleaseSubTool(tracker);
}

void GridCursorA::OnPointer(PointerHit all, PointerHit masked) {
    Refresh();
    auto* owner = controller.get();
    const bool snap = owner != nullptr && owner->SnapEnabled();
    Engine::Vector3 point = snap ? masked.roundedPoint : masked.point;
    // The grid brings the point inside its map bounds; with no grid only the height is flattened
    // to 0, leaving x and z untouched.
    if (auto* world = grid.get()) {
        point = MapClamp::OntoGroundInside(world->mapBounds(), point);
    } else {
        point.y = 0.0f;
    }
    // Only the masked hit is moved; `all` reaches the sub-tool as it came.
    MapClamp::MoveHit(masked, point);
    tracker.ForwardPointer(all, masked);
    transform().SetPosition(point);
}

Ostran::Core::CursorKind GridCursorA::GetCursor() {
    IHoverTarget* current = tracker.Current();
    return current != nullptr ? current->GetCursor() : Ostran::Core::CursorKind::System;
}

Engine::Vector3 GridCursorA::Position() {
    return transform().position();
}

} // namespace Ostrane::Kavi7::Editing

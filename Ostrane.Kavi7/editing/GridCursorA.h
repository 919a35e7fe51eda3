#pragma once

#include "Ostrane.Kavi7/editing/IHoverTarget.h"
#include "Ostrane.Kavi7/editing/ToolHoverTracker.h"
#include "engine/core/Ref.h"
#include "engine/scene/Behaviour.h"

namespace Ostrane::Kavi7::City {
class WorldGrid;
}

namespace Ostrane::Kavi7::Editing {

class InteractionController;

// The ground tool: puts the pointer's ground point onto the map (snapped or raw, one unit inside the
// edge, at height 0) and hands it to the ground tool of the edit mode, the build-mode one or the
// parts-mode one. The sub-tool follows the mode on every enter and every frame; while the current one
// holds the pointer, a mode change waits until it lets go.
class GridCursorA final : public Engine::Behaviour, public IHoverTarget {
public:
    // The sub-tools are scene components that outlive the cursor; either may be null (no tool then).
    struct Setup {
        IHoverTarget* buildTool = nullptr;
        IHoverTarget* partsTool = nullptr;
        InteractionController* controller = nullptr;
        City::WorldGrid* grid = nullptr;
    };
    void Init(const Setup& setup);

    // Selects the sub-tool of the current edit mode. The ground is only routed here in the build and
    // parts modes, so any other mode throws Engine::ArgumentOutOfRangeException.
    void Refresh();

    void OnEnter(IHoverTarget* previous) override;
    void OnExit(IHoverTarget* next) override;
    void OnPointer(PointerHit all, PointerHit masked) override;
    [[nodiscard]] Ostran::Core::CursorKind GetCursor() override;
    [[nodiscard]] bool WantsCellHighlight() override { return true; }
    [[nodiscard]] Engine::Vector3 Position() override;
    [[nodiscard]] bool CanRelease() override { return tracker.CanChangeTarget(); }

    [[nodiscard]] IHoverTarget* CurrentTool() const { return tracker.Current(); }

private:
    IHoverTarget* buildTool = nullptr; // not owned
    IHoverTarget* partsTool = nullptr; // not owned
    Engine::Ref<InteractionController> controller;
    Engine::Ref<City::WorldGrid> grid;
    ToolHoverTracker tracker;
};

} // namespace Ostrane::Kavi7::Editing

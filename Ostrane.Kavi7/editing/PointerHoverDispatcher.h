#pragma once

#include <memory>
#include <optional>

#include "Ostrane.Kavi7/editing/IHoverTarget.h"
#include "Ostrane.Kavi7/editing/ToolHoverTracker.h"
#include "engine/core/Ref.h"
#include "engine/scene/Behaviour.h"

namespace Engine {
class GameObject;
}

namespace Ostrane::Kavi7::City {
class Building;
class WorldGrid;
} // namespace Ostrane::Kavi7::City

namespace Ostrane::Kavi7::Editing {

class ClickEditToolB;
class HeightTool;
class InteractionController;
class MoveHandleTool;
class RotateToolB;

// The tool for buildings: where the pointer touches a building decides the handle. In build mode the
// lower third moves it, the top band raises it and the rest turns it; in parts mode the building remover
// takes over; other modes show the default tool. The masked hit reaches the handles on the ground, one
// unit inside the map. A handle that holds the pointer keeps it; another building always passes through
// the default tool first.
//
// A frame whose masked ray hits nothing hands the handles the last ground point again, so a drag that
// crosses a gap in the pick mask holds still instead of pulling the building towards the origin.
class PointerHoverDispatcher final : public Engine::Behaviour, public IHoverTarget {
public:
    // Scene components that outlive the dispatcher; any handle may be null (never chosen then).
    struct Setup {
        IHoverTarget* defaultTool = nullptr;
        MoveHandleTool* moveHandle = nullptr;
        RotateToolB* rotateTool = nullptr;
        HeightTool* heightTool = nullptr;
        ClickEditToolB* remover = nullptr;
        City::WorldGrid* grid = nullptr;
        InteractionController* controller = nullptr;
    };
    // Makes the default tool the first sub-tool (entered at once) and puts the move handle into its idle
    // state.
    void Init(const Setup& setup);

    void OnEnter(IHoverTarget* previous) override;
    void OnExit(IHoverTarget* next) override;
    void OnPointer(PointerHit all, PointerHit masked) override;
    [[nodiscard]] Ostran::Core::CursorKind GetCursor() override;
    [[nodiscard]] bool WantsCellHighlight() override { return true; }
    [[nodiscard]] Engine::Vector3 Position() override;
    [[nodiscard]] bool CanRelease() override { return !tracker || tracker->CanChangeTarget(); }

    [[nodiscard]] IHoverTarget* CurrentTool() const { return tracker ? tracker->Current() : nullptr; }

private:
    void OntoGround(PointerHit& masked);
    void Select(const PointerHit& all);
    [[nodiscard]] IHoverTarget* ChooseHandle(City::Building& building, Engine::Vector3 point);

    IHoverTarget* defaultTool = nullptr; // not owned, nor the handles
    MoveHandleTool* moveHandle = nullptr;
    RotateToolB* rotateTool = nullptr;
    HeightTool* heightTool = nullptr;
    ClickEditToolB* remover = nullptr;
    Engine::Ref<City::WorldGrid> grid;
    Engine::Ref<InteractionController> controller;
    std::unique_ptr<ToolHoverTracker> tracker;
    Engine::Ref<Engine::GameObject> lastHovered;
    std::optional<PointerHit> lastGround;
};

} // namespace Ostrane::Kavi7::Editing

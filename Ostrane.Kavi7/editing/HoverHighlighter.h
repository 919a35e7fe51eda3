#pragma once

#include <memory>

#include "Ostrane.Kavi7/editing/IHoverTarget.h"
#include "Ostrane.Kavi7/editing/ToolHoverTracker.h"
#include "engine/core/Ref.h"
#include "engine/math/Color.h"
#include "engine/math/Vector3.h"
#include "engine/scene/Behaviour.h"

namespace Engine {
class InputAction;
class Material;
class MeshFilter;
} // namespace Engine

namespace Ostrane::Kavi7::City {
class BuildingPart;
}

namespace Ostrane::Kavi7::Screens {
class IWorldAnchoredPopup;
}

namespace Ostrane::Kavi7::Editing {

class InteractionController;
class RotateToolA;

// Shows the hovered part: a ghost of its model and a popup over it with the part's texts. Short clicks
// of the secondary and tertiary actions (press and release less than ClickDistance apart) run the
// part's first and second option; a part that can turn gets the part rotate tool as sub-tool.
//
// The sub-tool sees every frame, also one whose pointer hits nothing, so a turn let go of over empty
// space still ends (and becomes an edit). A part that cannot turn lets the rotate tool go, so its gizmo
// never stays on the part before. A click leaves no press point behind: a later release that was not
// pressed over the part runs nothing.
class HoverHighlighter final : public Engine::Behaviour, public IHoverTarget {
public:
    static constexpr float ClickDistance = 0.25f;
    static constexpr int PopupMode = 0;

    // The ghost belongs to the highlighter's own object tree (without one it makes its own see-through
    // ghost); the rest are scene objects that outlive it.
    struct Setup {
        Engine::MeshFilter* ghost = nullptr;
        RotateToolA* rotateTool = nullptr; // for parts that can turn; may be null
        InteractionController* controller = nullptr;
        Screens::IWorldAnchoredPopup* popup = nullptr; // may be null
        Engine::Color popupColour = Engine::Color(1, 1, 1, 1);
    };
    void Init(const Setup& setup);

    // Hidden until entered.
    void Awake() override;
    ~HoverHighlighter() override;

    // Shows `part` (nothing happens for the part already shown).
    void Show(City::BuildingPart& part);

    void OnEnter(IHoverTarget* previous) override;
    void OnExit(IHoverTarget* next) override;
    void OnPointer(PointerHit all, PointerHit masked) override;
    [[nodiscard]] Ostran::Core::CursorKind GetCursor() override { return cursor; }
    void SetCursor(Ostran::Core::CursorKind value) { cursor = value; }
    [[nodiscard]] bool WantsCellHighlight() override { return false; }
    [[nodiscard]] Engine::Vector3 Position() override;
    [[nodiscard]] bool CanRelease() override { return tracker.CanChangeTarget(); }

    // The part shown, null when idle or once it is gone.
    [[nodiscard]] City::BuildingPart* shownPart() const;
    [[nodiscard]] IHoverTarget* CurrentTool() const { return tracker.Current(); }

private:
    [[nodiscard]] City::BuildingPart* LivePart() const;
    void Follow(City::BuildingPart& part);
    // True when `action` ended a short click this frame at `point`; every press starts a new click.
    bool ShortClick(Engine::InputAction* action, Engine::Vector3 point);
    void HidePopup();

    Engine::Ref<Engine::MeshFilter> ghost;
    std::unique_ptr<Engine::Material> ghostMaterial; // of its own ghost
    RotateToolA* rotateTool = nullptr;               // not owned
    Engine::Ref<InteractionController> controller;
    Screens::IWorldAnchoredPopup* popup = nullptr; // not owned
    Engine::Color popupColour;
    Engine::Ref<City::BuildingPart> shown;
    ToolHoverTracker tracker;
    Engine::Vector3 pressPoint = Engine::Vector3::positiveInfinity;
    Ostran::Core::CursorKind cursor = Ostran::Core::CursorKind::System;
};

} // namespace Ostrane::Kavi7::Editing

#pragma once

#include <string>

#include "Ostrane.Kavi7/app/GameSignals.h"
#include "Ostrane.Kavi7/editing/BuildingCommands.h"
#include "Ostrane.Kavi7/editing/GizmoShapes.h"
#include "Ostrane.Kavi7/editing/IHoverTarget.h"
#include "Ostrane.Kavi7/editing/ToolBehaviour.h"
#include "Ostrane.Kavi7/editing/ToolServices.h"
#include "engine/core/Ref.h"
#include "engine/math/Color.h"
#include "engine/scene/Behaviour.h"

namespace Ostrane::Kavi7::City {
class Building;
class PlacementProbe;
} // namespace Ostrane::Kavi7::City

namespace Ostrane::Kavi7::Editing {

// Drags a building across the ground by its move handle. The building dispatcher attaches it while the
// pointer is over a building's lower part; a press on the handle and a drag past a quarter unit move
// the building live through its placement probe, and the release records one move.
//
// Only a press made while the tool was active starts a drag: a hold that began elsewhere (on the
// ground, on another tool) and slid onto the building does nothing until it is released. A frame whose
// pointer ray finds nothing leaves the building where the last good frame put it.
class MoveHandleTool final : public Engine::Behaviour, public IHoverTarget {
public:
    static constexpr const char* DefaultCue = "tool_attach";
    // How far the pointer has to travel from the building before a held press becomes a drag.
    static constexpr float DragThreshold = 0.25f;

    struct Settings {
        std::string cue = DefaultCue;
        Engine::Color highlight{1.f, 0.78f, 0.2f, 1.f};
    };

    // The factory is the scene's and outlives the tool.
    void Setup(const ToolServices& value, MoveBuildingCommand::Factory* moveFactory);
    [[nodiscard]] const Settings& settings() const { return config; }
    void SetSettings(Settings value) { config = std::move(value); }
    // The shapes whose colour follows press and release; the default handle is built on Awake when none
    // were given.
    [[nodiscard]] GizmoShapeSet& shapes() { return gizmo; }

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    // Called by the building dispatcher when this tool is not already its sub-tool.
    void Attach(City::Building& building, City::PlacementProbe& probe);

    void OnEnter(IHoverTarget* previous) override;
    void OnExit(IHoverTarget* next) override;
    void OnPointer(PointerHit all, PointerHit masked) override;
    [[nodiscard]] Ostran::Core::CursorKind GetCursor() override { return Ostran::Core::CursorKind::System; }
    [[nodiscard]] bool WantsCellHighlight() override { return true; }
    // The handle's place on the ground while attached.
    [[nodiscard]] Engine::Vector3 Position() override;
    [[nodiscard]] bool CanRelease() override { return releasable; }
    void SetCanRelease(bool value) { releasable = value; }

    [[nodiscard]] City::Building* building() const;
    [[nodiscard]] City::PlacementProbe* probe() const;
    [[nodiscard]] bool dragging() const { return pressedHere && moved; }

private:
    void BuildDefaultGizmo();
    void Release(City::PlacementProbe& target);
    void FollowProbe();

    Settings config;
    ToolServices services;
    MoveBuildingCommand::Factory* factory = nullptr;
    GizmoShapeSet gizmo;
    ToolBehaviour::GizmoColour colour{[this] { return gizmo.color(); }, [this](Engine::Color c) { gizmo.SetColor(c); }};
    ToolBehaviour::FirstUse<App::MoveToolHintSignal> firstUse;
    Engine::Vector3 startPosition;
    Engine::Ref<City::PlacementProbe> heldProbe;
    Engine::Ref<City::Building> heldBuilding;
    Engine::Vector3 grabOffset;
    bool entered = false; // between OnEnter and OnExit
    bool moved = false;
    bool pressedHere = false;
    bool releasable = true;
};

} // namespace Ostrane::Kavi7::Editing

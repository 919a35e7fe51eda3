#pragma once

#include <optional>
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

namespace Engine {
class Disc;
class GameObject;
} // namespace Engine

namespace Ostrane::Kavi7::City {
class Building;
class HeightController;
} // namespace Ostrane::Kavi7::City

namespace Ostrane::Kavi7::Editing {

// Raises and lowers a building by a handle on its top. The building dispatcher attaches it while the
// pointer is over a building's top band; a press on the handle and a drag up or down over an upright
// plane facing the camera set the height live, and the release records one height change. A gauge
// round the handle shows the building's level, and an indicator which of "at the top" or "room to grow".
//
// Only a press made while the tool was active drives the height: a hold that began elsewhere does
// nothing. A frame whose pointer ray misses the plane keeps the height of the last good frame.
class HeightTool final : public Engine::Behaviour, public IHoverTarget {
public:
    static constexpr const char* DefaultCue = "tool_attach";
    // Smaller differences are not worth an undo step.
    static constexpr float MinimumChange = 0.01f;

    struct Settings {
        std::string cue = DefaultCue;
        Engine::Color highlight{0.3f, 0.85f, 1.f, 1.f};
    };
    // The authored parts of the handle; built on Awake when none were given.
    struct Visuals {
        Engine::Ref<Engine::GameObject> maximumIndicator;
        Engine::Ref<Engine::GameObject> belowMaximumIndicator;
        Engine::Ref<Engine::Disc> gauge; // its arc end (radians) shows the level
        GizmoShapeSet colourShapes;      // follow press and release
    };

    void Setup(const ToolServices& value, SetBuildingHeightCommand::Factory* heightFactory);
    [[nodiscard]] const Settings& settings() const { return config; }
    void SetSettings(Settings value) { config = std::move(value); }
    [[nodiscard]] Visuals& visuals() { return parts; }
    void SetVisuals(Visuals value) { parts = std::move(value); }

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    // Called by the building dispatcher when this tool is not already its sub-tool.
    void Attach(City::Building& building, City::HeightController& controller);

    void OnEnter(IHoverTarget* previous) override;
    void OnExit(IHoverTarget* next) override;
    // Works from its own pointer ray; both hits are ignored.
    void OnPointer(PointerHit all, PointerHit masked) override;
    [[nodiscard]] Ostran::Core::CursorKind GetCursor() override { return Ostran::Core::CursorKind::System; }
    [[nodiscard]] bool WantsCellHighlight() override { return false; }
    [[nodiscard]] Engine::Vector3 Position() override { return transform().position(); }
    [[nodiscard]] bool CanRelease() override { return releasable; }
    void SetCanRelease(bool value) { releasable = value; }

    [[nodiscard]] City::Building* building() const;
    [[nodiscard]] City::HeightController* controller() const;
    [[nodiscard]] float startHeight() const { return start; }

private:
    struct Target {
        Engine::Vector3 point;
        float height = 0.f;
    };

    void BuildDefaultVisuals();
    // The point on the building's vertical axis under the pointer, snapped and kept in the building's
    // height range; none when the ray misses the plane.
    [[nodiscard]] std::optional<Target> ComputeTarget(City::HeightController& height, bool snap) const;
    void RefreshGauge(float height);
    void Drag(City::HeightController& height, const std::optional<Target>& target);
    void Submit(City::HeightController& height);
    void Idle(City::HeightController& height);

    Settings config;
    Visuals parts;
    ToolServices services;
    SetBuildingHeightCommand::Factory* factory = nullptr;
    ToolBehaviour::GizmoColour colour{[this] { return parts.colourShapes.color(); },
                                      [this](Engine::Color c) { parts.colourShapes.SetColor(c); }};
    ToolBehaviour::FirstUse<App::HeightToolHintSignal> firstUse;
    Engine::Ref<City::HeightController> heldController;
    Engine::Ref<City::Building> heldBuilding;
    float start = 0.f;
    Target last; // the last good frame of the current drag
    bool pressedHere = false;
    bool releasable = true;
};

} // namespace Ostrane::Kavi7::Editing

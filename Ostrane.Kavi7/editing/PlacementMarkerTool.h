#pragma once

#include <memory>
#include <string>

#include "Ostrane.Kavi7/app/GameSignals.h"
#include "Ostrane.Kavi7/editing/BuildingCommands.h"
#include "Ostrane.Kavi7/editing/IPlacementTool.h"
#include "Ostrane.Kavi7/editing/ToolBehaviour.h"
#include "Ostrane.Kavi7/editing/ToolServices.h"
#include "engine/core/Ref.h"
#include "engine/scene/Behaviour.h"

namespace Engine {
class Material;
class MeshFilter;
class MeshRenderer;
} // namespace Engine

namespace Ostrane::Kavi7::Screens {
class IToolbar;
}

namespace Ostrane::Kavi7::Editing {

// Places a building the player picked: the building's model follows the pointer over the map as a
// see-through marker, and a press places the building there. The controller hands the record over and
// makes the tool active; the tool holds the pointer until the press that placed is released, so one
// pick places one building. The toolbar is hidden while the tool is active.
class PlacementMarkerTool final : public Engine::Behaviour, public IPlacementTool {
public:
    static constexpr const char* DefaultCue = "building_place";
    static constexpr float MapMargin = 1.f;

    struct Settings {
        std::string cue = DefaultCue;
        Engine::Color markerColour{0.55f, 0.85f, 1.f, 0.55f};
    };
    // The marker the model is shown with; a child marker is made on Awake when none was given.
    struct Marker {
        Engine::Ref<Engine::MeshRenderer> renderer;
        Engine::Ref<Engine::MeshFilter> filter;
    };

    PlacementMarkerTool();
    ~PlacementMarkerTool() override;

    // The services' grid clamps the marker into the map and holds the catalog the model comes from; the
    // toolbar may be missing. All belong to the editing scene and outlive the tool.
    void Setup(const ToolServices& value, PlaceBuildingCommand::Factory* placeFactory, Screens::IToolbar* toolbar);
    [[nodiscard]] const Settings& settings() const { return config; }
    void SetSettings(Settings value);
    [[nodiscard]] const Marker& marker() const { return markerParts; }
    void SetMarker(Marker value) { markerParts = std::move(value); }

    void Awake() override;
    void Start() override;

    // Keeps the record (until it is placed or the tool is left) and shows its model (the level 0 pick of its selector).
    // A record without a selector, or whose model is missing, is logged; the tool then lets go at once and places
    // nothing.
    void SetSource(std::shared_ptr<City::BuildingRecord> record) override;

    void OnEnter(IHoverTarget* previous) override;
    void OnExit(IHoverTarget* next) override;
    void OnPointer(PointerHit all, PointerHit masked) override;
    [[nodiscard]] Ostran::Core::CursorKind GetCursor() override { return Ostran::Core::CursorKind::System; }
    [[nodiscard]] bool WantsCellHighlight() override { return true; }
    [[nodiscard]] Engine::Vector3 Position() override { return transform().position(); }
    [[nodiscard]] bool CanRelease() override { return releasable; }
    void SetCanRelease(bool value) { releasable = value; }

    [[nodiscard]] const std::shared_ptr<City::BuildingRecord>& record() const { return held; }

private:
    void BuildDefaultMarker();
    void ShowMarker(bool visible);
    void Place(Engine::Vector3 point);

    Settings config;
    Marker markerParts;
    std::unique_ptr<Engine::Material> markerMaterial;
    ToolServices services;
    PlaceBuildingCommand::Factory* factory = nullptr;
    Screens::IToolbar* toolbarPanel = nullptr;
    std::shared_ptr<City::BuildingRecord> held;
    ToolBehaviour::FirstUse<App::PlacementHintSignal> firstUse;
    bool releasable = false;
};

} // namespace Ostrane::Kavi7::Editing

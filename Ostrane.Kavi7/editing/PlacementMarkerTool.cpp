/*
 * Shows the picked building's collision mesh at the pointer and turns a press into a place
 * command. The held record links the steps: SetSource fills it, Place gives it to the command
 * factory and empties it, and OnExit drops whatever is left. SetSource has to come before OnEnter,
 * which works out from the held record whether the tool may be released at once.
 */
#include "Ostrane.Kavi7/editing/PlacementMarkerTool.h"

#include "Ostrane.Kavi7/app/IStatsTracker.h"
#include "Ostrane.Kavi7/city/BuildingRecord.h"
#include "Ostrane.Kavi7/city/PartModelDetails.h"
#include "Ostrane.Kavi7/city/PrefabCatalog.h"
#include "Ostrane.Kavi7/city/WorldGrid.h"
#include "Ostrane.Kavi7/editing/CommandHistory.h"
#include "Ostrane.Kavi7/editing/InteractionController.h"
#include "Ostrane.Kavi7/screens/IToolbar.h"
#include "engine/core/Debug.h"
#include "engine/physics/MeshCollider.h"
#include "engine/render/Material.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Prefab.h"
#include "engine/scene/Transform.h"

namespace Ostrane::Kavi7::Editing {

PlacementMarkerTool::PlacementMarkerTool() = default;
// Defined here because destroying the marker material needs the full Material type, which the
// header only forward-declares.
PlacementMarkerTool::~PlacementMarkerTool() = default;

void PlacementMarkerTool::Setup(const ToolServices& value, PlaceBuildingCommand::Factory* placeFactory,
                                Screens::IToolbar* toolbar) {
    services = value;
    factory = placeFactory;
    toolbarPanel = toolbar;
}

void PlacementMarkerTool::SetSettings(Settings value) {
    config = std::move(value);
    // The material exists only once the default marker is built. Before that the colour is just
    // stored for BuildDefaultMarker; a marker given from outside keeps its own colour.
    if (markerMaterial) {
        markerMaterial->SetColor(config.markerColour);
    }
}

void PlacementMarkerTool::Awake() {
    // Both parts are needed: a marker with only a renderer or only a filter is replaced as a
    // whole. SetMarker therefore has to be called before Awake to avoid the default.
    if (!markerParts.renderer || !markerParts.filter) {
        BuildDefaultMarker();
    }
}

void PlacementMarkerTool::Start() {
    gameObject().SetActive(false);
}

void PlacementMarkerTool::BuildDefaultMarker() {
    // Made as a child of the tool, so moving the tool's transform in OnPointer moves the marker
    // too.
    Engine::GameObject& object = *Engine::GameObject::Create("PlacementMarker", &transform());
    markerMaterial = std::make_unique<Engine::Material>(Engine::Shader::Find("Lit/Transparent"));
    markerMaterial->SetName("placement marker");
    markerMaterial->SetColor(config.markerColour);
    auto* filter = object.AddComponent<Engine::MeshFilter>();
    auto* renderer = object.AddComponent<Engine::MeshRenderer>();
    renderer->SetSharedMaterial(markerMaterial.get());
    renderer->SetEnabled(false);
    markerParts = Marker{Engine::Ref<Engine::MeshRenderer>(renderer), Engine::Ref<Engine::MeshFilter>(filter)};
}

void PlacementMarkerTool::SetSource(std::shared_ptr<City::BuildingRecord> record) {
    held = std::move(record);
    Engine::MeshFilter* filter = markerParts.filter.get();
    if (filter != nullptr) {
        // Cleared before the checks, so a refused record doesn't leave the previous building's
        // shape in the marker.
        filter->SetSharedMesh(static_cast<Engine::Mesh*>(nullptr));
    }
    City::WorldGrid* grid = services.grid.get();
    if (!held || !held->selector || grid == nullptr) {
        Engine::Debug::LogWarning("The placement tool got no building it can show, so it places nothing", this);
        held.reset();
        // Set here as well as in OnEnter, so a record refused while the tool is already active
        // also lets go.
        releasable = true;
        return;
    }
    const std::string& prefabId = held->selector->Pick(0.f);
    const std::shared_ptr<Engine::Prefab> prefab = grid->catalog().LoadPrefab(prefabId);
    // A prefab that failed to load, one without details and one without a collision mesh all end
    // in the same error below.
    const auto* details = prefab ? prefab->Template().GetComponent<City::PartModelDetails>() : nullptr;
    const Engine::MeshCollider* collider = details != nullptr ? details->meshCollider() : nullptr;
    if (collider == nullptr || collider->sharedMesh() == nullptr) {
        Engine::Debug::LogError("The building model '" + prefabId + "' is missing or has no collision mesh to show",
                                this);
        held.reset();
        releasable = true;
        return;
    }
    Engine::Debug::Log("Placing " + prefabId, this);
    if (filter != nullptr) {
        filter->SetSharedMesh(collider->sharedMesh());
    }
}

void PlacementMarkerTool::OnEnter(IHoverTarget* previous) {
    static_cast<void>(previous);
    if (toolbarPanel != nullptr) {
        toolbarPanel->Hide(false);
    }
    // A source that could not be shown has already let go.
    releasable = !held;
    gameObject().SetActive(true);
}

void PlacementMarkerTool::OnExit(IHoverTarget* next) {
    static_cast<void>(next);
    if (toolbarPanel != nullptr) {
        toolbarPanel->Show(false);
    }
    // Coming back to the tool takes a new SetSource first; without one OnEnter finds no record and
    // the tool can be released at once.
    held.reset();
    ShowMarker(false);
    gameObject().SetActive(false);
}

void PlacementMarkerTool::OnPointer(PointerHit all, PointerHit masked) {
    if (const InteractionController* owner = services.controller.get(); owner != nullptr && owner->EditingSuspended()) {
        return;
    }
    // Off the map (or over nothing the map's pick finds) there is no place to show or place the building.
    if (all.gameObject() == nullptr || masked.gameObject() == nullptr) {
        ShowMarker(false);
        return;
    }
    // After a placement no record is held, so the marker stays hidden while the button is still
    // down.
    ShowMarker(held != nullptr);
    Engine::Vector3 point = services.SnapEnabled() ? masked.roundedPoint : masked.point;
    // Clamping follows rounding because rounding can carry a point over a limit: with a limit of
    // 9.7, a point at 9.6 would round to 10.
    if (City::WorldGrid* grid = services.grid.get()) {
        (void)grid->ClampToBounds(point, MapMargin, true);
    }
    transform().SetPosition(point);
    const PrimaryInput primary = services.Primary();
    // The press is handled before the release. When both arrive in one frame, Place clears the
    // release flag and the test below sets it again; in the other order the tool would keep the
    // pointer.
    if (primary.pressed && held) {
        Place(point);
    }
    if (primary.released) {
        ShowMarker(false);
        releasable = true;
    }
}

void PlacementMarkerTool::Place(Engine::Vector3 point) {
    // Written before the command is created, because the command receives this same shared record.
    held->position = point;
    if (CommandHistory* history = services.History(); history != nullptr && factory != nullptr) {
        history->Execute(factory->Create(held));
    }
    ToolBehaviour::PlayCue(services.cues, config.cue);
    firstUse.Fire(services.signals);
    releasable = false;
    // The record now belongs to the placed building: a second press before the controller moves on
    // must not place it again.
    held.reset();
}

void PlacementMarkerTool::ShowMarker(bool visible) {
    // Only the renderer is switched, so the mesh stays set and can be shown again without another
    // SetSource.
    if (Engine::MeshRenderer* renderer = markerParts.renderer.get()) {
        renderer->SetEnabled(visible);
    }
}

} // namespace Ostrane::Kavi7::Editing

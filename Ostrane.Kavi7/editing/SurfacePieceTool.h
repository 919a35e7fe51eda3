#pragma once

#include <memory>
#include <string>

#include "Ostrane.Kavi7/app/GameSignals.h"
#include "Ostrane.Kavi7/editing/IHoverTarget.h"
#include "Ostrane.Kavi7/editing/PartCommands.h"
#include "Ostrane.Kavi7/editing/ToolBehaviour.h"
#include "Ostrane.Kavi7/editing/ToolServices.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector3.h"
#include "engine/runtime/Coroutine.h"
#include "engine/scene/Behaviour.h"

namespace Engine {
class Material;
class MeshFilter;
class Renderer;
class SignalBus;
class Transform;
} // namespace Engine

namespace Ostrane::Kavi7::App {
class IAudioCuePlayer;
}

namespace Ostrane::Kavi7::City {
class AttachSocket;
class WorldGrid;
struct ItemDefinition;
} // namespace Ostrane::Kavi7::City

namespace Ostrane::Kavi7::Editing {

class InteractionController;

// Places pieces (parts) on the surfaces of buildings and of the ground. A preview of the piece follows
// the pointer, turned to fit the surface and coloured by whether the piece may stand there; a primary
// click where it may places it as one command, mounted on the building when it was clicked on one.
// The piece is the selected item, or for the random item a random one that a short secondary click
// steps to the next.
//
// Call Setup before the first frame; the tool hides its object in Start and shows it while active.
class SurfacePieceTool final : public Engine::Behaviour, public IHoverTarget {
public:
    // A secondary press and release closer than this is a click (world units).
    static constexpr float ClickDistance = 0.25f;
    static constexpr float ReleaseDelaySeconds = 0.1f;

    // Authored with the scene; every reference may be left empty.
    struct Settings {
        Engine::Ref<Engine::Transform> marker;
        Engine::Ref<Engine::GameObject> validIndicator;
        Engine::Ref<Engine::GameObject> invalidIndicator;
        std::string placedCue = "piece_placed";
        std::string cycledCue = "piece_cycled";
        Engine::Ref<Engine::Transform> previewHolder; // takes the placement rotation
        Engine::Ref<Engine::MeshFilter> previewMesh;
        Engine::Ref<Engine::Renderer> previewRenderer;
        Engine::Ref<Engine::Material> validMaterial;
        Engine::Ref<Engine::Material> invalidMaterial;
    };

    // The factory and, of the services, the controller (actions, selected item, history) and the grid
    // (its catalog) are required; the signal bus and the cue player may be null. The factory is the
    // scene's and outlives the tool.
    void Setup(const ToolServices& services, PlacePartCommand::Factory* partFactory, Settings settings);

    void Start() override;

    // Shows the tool, then picks the piece again unless the selected item is still the one it picked for.
    void OnEnter(IHoverTarget* previous) override;
    void OnExit(IHoverTarget* next) override;
    void OnPointer(PointerHit all, PointerHit masked) override;
    [[nodiscard]] Ostran::Core::CursorKind GetCursor() override { return Ostran::Core::CursorKind::System; }
    [[nodiscard]] bool WantsCellHighlight() override { return true; }
    [[nodiscard]] Engine::Vector3 Position() override;
    [[nodiscard]] bool CanRelease() override { return releasable; }
    void SetCanRelease(bool value) { releasable = value; }

    void Refresh();
    // By the selected item's kind: the item itself, or a random one of the catalog's items. Throws
    // Engine::ArgumentOutOfRangeException for any other kind.
    void PickDefinition();
    // Shows the picked definition's model in the preview; without a definition, logs an error.
    void ApplyModel();

    [[nodiscard]] const std::shared_ptr<const City::ItemDefinition>& pickedDefinition() const { return picked; }
    [[nodiscard]] City::AttachSocket* model() const { return socket.get(); }

private:
    [[nodiscard]] Engine::Coroutine ReleaseRoutine();
    void HandleSecondaryClick(const PointerHit& masked);
    void ShowValidity(bool valid);
    void Place(const PointerHit& hit, Engine::Quaternion rotation);

    Engine::Ref<InteractionController> controller;
    Engine::Ref<City::WorldGrid> grid;
    PlacePartCommand::Factory* factory = nullptr; // the scene's, which outlives its tools
    Engine::SignalBus* signals = nullptr;
    App::IAudioCuePlayer* cues = nullptr;
    Settings settings;
    ToolBehaviour::FirstUse<App::SurfacePieceHintSignal> firstUse;
    std::shared_ptr<const City::ItemDefinition> picked;
    std::shared_ptr<const City::ItemDefinition> lastSelection;
    Engine::Ref<City::AttachSocket> socket;
    Engine::Vector3 pressPoint = Engine::Vector3::positiveInfinity;
    bool releasable = true;
};

} // namespace Ostrane::Kavi7::Editing

/*
 * Turns pointer hits on surfaces into placed pieces. Entering the slot calls Refresh, which picks
 * a definition when needed and lets ApplyModel look up its socket model. OnPointer then asks that
 * model whether the piece fits the hit, updates the preview and hands a valid primary press to
 * Place, which runs a command through the controller's history. An empty socket switches off both
 * the validity display and placing. Setup must come before the first OnEnter, and an item must be
 * selected by then.
 */
#include "Ostrane.Kavi7/editing/SurfacePieceTool.h"

#include "Ostrane.Kavi7/app/IStatsTracker.h"
#include "Ostrane.Kavi7/app/IWindowService.h"
#include "Ostrane.Kavi7/city/AttachSocket.h"
#include "Ostrane.Kavi7/city/Building.h"
#include "Ostrane.Kavi7/city/BuildingPart.h"
#include "Ostrane.Kavi7/city/BuildingRecord.h"
#include "Ostrane.Kavi7/city/ItemDefinition.h"
#include "Ostrane.Kavi7/city/PlacedItemRecord.h"
#include "Ostrane.Kavi7/city/PrefabCatalog.h"
#include "Ostrane.Kavi7/city/WorldGrid.h"
#include "Ostrane.Kavi7/editing/CommandHistory.h"
#include "Ostrane.Kavi7/editing/ICityEditor.h"
#include "Ostrane.Kavi7/editing/InteractionController.h"
#include "engine/core/Debug.h"
#include "engine/core/Exceptions.h"
#include "engine/input/InputAction.h"
#include "engine/render/Material.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/Renderer.h"
#include "engine/runtime/YieldInstructions.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace Ostrane::Kavi7::Editing {

namespace {

// Values expected in an item's extraValue; the error text in PickDefinition spells out both
// numbers, so change them together.
constexpr int PickThisItem = 0;
constexpr int PickRandomItem = 1;

// A missing action reads as not pressed, so an unbound button disables its gesture instead of
// failing.
bool Pressed(const Engine::InputAction* action) {
    return action != nullptr && action->WasPressedThisFrame();
}
bool Released(const Engine::InputAction* action) {
    return action != nullptr && action->WasReleasedThisFrame();
}

// The item's selection kind: pick it, or pick a random item of the catalog.
int KindOf(const City::ItemDefinition& item) {
    return item.extraValue;
}

} // namespace

void SurfacePieceTool::Setup(const ToolServices& services, PlacePartCommand::Factory* partFactory, Settings value) {
    // Checked before the first assignment, so a Setup that throws leaves the earlier configuration
    // untouched.
    if (!services.controller || !services.grid || partFactory == nullptr) {
        throw Engine::ArgumentNullException(
            "The surface piece tool needs the interaction controller, the world grid and the part factory");
    }
    controller = services.controller;
    grid = services.grid;
    factory = partFactory;
    signals = services.signals;
    cues = services.cues;
    settings = std::move(value);
}

void SurfacePieceTool::Start() {
    gameObject().SetActive(false);
}

void SurfacePieceTool::OnEnter(IHoverTarget*) {
    gameObject().SetActive(true);
    Refresh();
}

void SurfacePieceTool::OnExit(IHoverTarget*) {
    gameObject().SetActive(false);
}

Engine::Vector3 SurfacePieceTool::Position() {
    return transform().position();
}

void SurfacePieceTool::Refresh() {
    const InteractionController* owner = controller.get();
    const auto& selected = owner != nullptr ? owner->SelectedItem() : nullptr;
    // Compares the selection with the item last picked for, not with the picked piece, which
    // differs for a random pick; this keeps a cycled piece when the tool is entered again. A null
    // pick fails the test, so picking is retried.
    if (lastSelection && picked && selected && selected->identifier == lastSelection->identifier) {
        return;
    }
    PickDefinition();
}

void SurfacePieceTool::PickDefinition() {
    const InteractionController* owner = controller.get();
    City::WorldGrid* world = grid.get();
    if (owner == nullptr || world == nullptr || !owner->SelectedItem()) {
        throw Engine::InvalidOperationException("The surface piece tool picks only after Setup, with an item selected");
    }
    lastSelection = owner->SelectedItem();
    switch (const int kind = KindOf(*lastSelection)) {
    case PickThisItem:
        picked = lastSelection;
        break;
    case PickRandomItem:
        // A null result is not an error here: ApplyModel logs it and empties the socket.
        picked = world->catalog().RandomItem();
        break;
    default:
        throw Engine::ArgumentOutOfRangeException("The selected item '" + lastSelection->identifier +
                                                  "' has selection kind " + std::to_string(kind) +
                                                  "; the surface piece tool knows 0 (this item) and 1 (random)");
    }
    ApplyModel();
}

void SurfacePieceTool::ApplyModel() {
    City::WorldGrid* world = grid.get();
    if (!picked || world == nullptr) {
        // Dropping the old model stops OnPointer from placing a piece that is no longer picked.
        socket = {};
        Engine::Debug::LogError("The surface piece tool has no piece to show: nothing is picked", this);
        return;
    }
    City::AttachSocket* found = world->catalog().GetModel(picked->prefabPath);
    // Stored before the preview is checked, because placing needs the model even when the scene
    // has no preview mesh.
    socket = Engine::Ref<City::AttachSocket>(found);
    Engine::MeshFilter* preview = settings.previewMesh.get();
    if (found == nullptr || preview == nullptr) {
        return;
    }
    const Engine::MeshFilter* modelMesh = found->settings().mesh.get();
    // A model without a mesh clears the preview, so the previous piece's shape does not linger.
    preview->SetSharedMesh(modelMesh != nullptr ? modelMesh->sharedMesh() : nullptr);
    if (modelMesh != nullptr) {
        const Engine::Transform& from = modelMesh->transform();
        Engine::Transform& to = preview->transform();
        to.SetLocalPosition(from.localRotation() * from.localPosition());
        to.SetLocalScale(from.localScale());
    }
}

void SurfacePieceTool::OnPointer(PointerHit all, PointerHit masked) {
    InteractionController* owner = controller.get();
    if (owner == nullptr) {
        return;
    }
    if (Engine::GameObject* object = all.gameObject()) {
        // This return skips the release handling at the end, which is why the flag is set here as
        // well.
        if (object->GetComponent<City::BuildingPart>() != nullptr) {
            // Pieces are not placed on parts.
            releasable = true;
            gameObject().SetActive(false);
            return;
        }
        // Undoes the hiding that an earlier call did over a part.
        gameObject().SetActive(true);
        // Comes before the validity test so that a piece cycled in this call is the one tested,
        // shown and possibly placed.
        HandleSecondaryClick(masked);
        transform().SetPosition(all.point);
        if (Engine::Transform* marker = settings.marker.get()) {
            marker->SetPosition(all.point);
        }
        if (const City::AttachSocket* model = socket.get()) {
            // Starting from identity gives the preview a defined rotation even if TryGetPlacement
            // writes none.
            Engine::Quaternion rotation = Engine::Quaternion::identity;
            const bool valid = model->TryGetPlacement(all.normal, all.point.y, rotation);
            ShowValidity(valid);
            if (Engine::Transform* marker = settings.marker.get()) {
                marker->SetRotation(Engine::Quaternion::FromToRotation(Engine::Vector3::up, all.normal));
            }
            if (Engine::Transform* holder = settings.previewHolder.get()) {
                const Engine::MeshFilter* modelMesh = model->settings().mesh.get();
                // The mesh's own local rotation is added here because ApplyModel copies only
                // position and scale to the preview.
                holder->SetRotation(rotation * (modelMesh != nullptr ? modelMesh->transform().localRotation()
                                                                     : Engine::Quaternion::identity));
            }
            if (valid && Pressed(owner->PrimaryAction())) {
                Place(all, rotation);
            }
        }
    }
    // Also on a miss, so the flag never stays false.
    if (Released(owner->PrimaryAction())) {
        if (gameObject().activeInHierarchy()) {
            (void)StartCoroutine(ReleaseRoutine());
        }
        releasable = true;
    }
}

// Dereferences the controller unchecked, so call it only after a null check, as OnPointer does. It
// steps the piece only while the selected item is of the random kind.
void SurfacePieceTool::HandleSecondaryClick(const PointerHit& masked) {
    const InteractionController& owner = *controller.get();
    if (Pressed(owner.SecondaryAction())) {
        pressPoint = masked.point;
    }
    // The limit itself is already a drag: a press at x = 2.0 released at x = 2.25 is 0.25 apart
    // and is ignored. The initial infinite pressPoint fails this test too.
    if (!Released(owner.SecondaryAction()) || Engine::Vector3::Distance(masked.point, pressPoint) >= ClickDistance) {
        return;
    }
    const auto& selected = owner.SelectedItem();
    City::WorldGrid* world = grid.get();
    if (!selected || KindOf(*selected) != PickRandomItem || !picked || world == nullptr) {
        return;
    }
    // A later release without a new press never counts as a click.
    pressPoint = Engine::Vector3::positiveInfinity;
    // Steps from the piece on show, not from the selected item, so repeated clicks move on through
    // the catalog.
    picked = world->catalog().NextItem(picked->listIndex);
    ApplyModel();
    ToolBehaviour::PlayCue(cues, settings.cycledCue);
}

void SurfacePieceTool::ShowValidity(bool valid) {
    if (Engine::GameObject* indicator = settings.validIndicator.get()) {
        indicator->SetActive(valid);
    }
    if (Engine::GameObject* indicator = settings.invalidIndicator.get()) {
        indicator->SetActive(!valid);
    }
    if (Engine::Renderer* renderer = settings.previewRenderer.get()) {
        renderer->SetMaterial(valid ? settings.validMaterial.get() : settings.invalidMaterial.get());
    }
}

// Needs a hit with a game object, which the OnPointer branch guarantees. The rotation is the bare
// placement rotation, without the mesh's local one used for the preview.
void SurfacePieceTool::Place(const PointerHit& hit, Engine::Quaternion rotation) {
    auto record = std::make_shared<City::PlacedItemRecord>(hit.point, rotation, picked);
    std::unique_ptr<Command> command = factory->Create(record);
    // The command holds this same record, so it places the piece on the building.
    if (const auto* building = hit.gameObject()->GetComponent<City::Building>()) {
        // On the ground, or on a building without a record, parentId keeps its default. It has to
        // be set before Execute runs the command.
        if (building->record()) {
            record->parentId = building->record()->id;
        }
    }
    if (CommandHistory* history = controller->History()) {
        history->Execute(std::move(command));
    }
    ToolBehaviour::PlayCue(cues, settings.placedCue);
    firstUse.Fire(signals);
    // Keeps CanRelease false after a placement until OnPointer sees the primary release or a part.
    releasable = false;
}

Engine::Coroutine SurfacePieceTool::ReleaseRoutine() {
    co_await Engine::WaitForSeconds{ReleaseDelaySeconds};
    releasable = true;
}

} // namespace Ostrane::Kavi7::Editing

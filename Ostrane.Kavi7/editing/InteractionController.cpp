/*
 * Decides each frame which editing tool gets the pointer and whether the editing actions are live.
 * Update settles the input state first, handles snapping and undo, casts one ray over all layers
 * and one over the pick mask, then chooses a tool from the first hit and the edit mode and
 * forwards both hits to it. A tool that holds the pointer blocks the choice until it lets go.
 * Awake must run before Update, which uses the tracker without a test. Suspend, Resume and the
 * toolbar act through the input state that the next Update works out.
 */
#include "Ostrane.Kavi7/editing/InteractionController.h"

#include "Ostrane.Kavi7/city/BuildingRecord.h"
#include "Ostrane.Kavi7/city/ItemDefinition.h"
#include "Ostrane.Kavi7/editing/CommandHistory.h"
#include "Ostrane.Kavi7/editing/ICityView.h"
#include "Ostrane.Kavi7/editing/IPlacementTool.h"
#include "Ostrane.Kavi7/editing/ISessionControls.h"
#include "Ostrane.Kavi7/editing/IWindowStack.h"
#include "Ostrane.Kavi7/screens/IToolbarPointer.h"
#include "engine/di/DiContainer.h"
#include "engine/input/InputAction.h"
#include "engine/input/Mouse.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RaycastHit.h"
#include "engine/scene/Transform.h"

namespace Ostrane::Kavi7::Editing {

namespace {

// The default item sorts before every catalog entry.
constexpr int DefaultItemSortValue = -999;

// A reference without an action is skipped, so an unassigned binding is allowed.
void Switch(const Engine::InputActionReference& reference, bool enable) {
    if (Engine::InputAction* action = reference.action()) {
        enable ? action->Enable() : action->Disable();
    }
}

bool WasPressed(const Engine::InputActionReference& reference) {
    const Engine::InputAction* action = reference.action();
    return action != nullptr && action->WasPressedThisFrame();
}

bool WasReleased(const Engine::InputActionReference& reference) {
    const Engine::InputAction* action = reference.action();
    return action != nullptr && action->WasReleasedThisFrame();
}

// Viewport coordinates run from 0 to 1 across the camera's view, and the edges count as inside: x
// = 1.0 is in, x = 1.01 is out.
bool OutsideViewport(Engine::Vector3 viewport) {
    return viewport.x < 0.0f || viewport.x > 1.0f || viewport.y < 0.0f || viewport.y > 1.0f;
}

} // namespace

// Replaces the whole set, so services left null in the value are cleared too.
void InteractionController::Setup(const InteractionServices& value) {
    services = value;
}

// History and window stack are required. Toolbar, session and city are optional, and their users
// test for null. A camera given through Setup is kept; otherwise the main camera is taken.
void InteractionController::Inject(Engine::DiContainer& container) {
    services.history = &container.Resolve<CommandHistory>();
    services.windowStack = &container.Resolve<IWindowStack>();
    services.toolbar = container.TryResolve<Screens::IToolbarPointer>();
    services.session = container.TryResolve<ISessionControls>();
    services.city = container.TryResolve<ICityView>();
    if (!services.camera) {
        services.camera = Engine::Ref<Engine::Camera>(Engine::Camera::main());
    }
}

// Builds the fallbacks that the two selection setters return to, and starts with them selected, so
// readers of the selection find an item from here on.
void InteractionController::Awake() {
    tracker = std::make_unique<ToolHoverTracker>(references.idleTool);
    auto item = std::make_shared<City::ItemDefinition>();
    item->identifier = "default";
    item->sortValue = DefaultItemSortValue;
    defaultItem = std::move(item);
    defaultPalette = PaletteEntry{{}, PaletteEntry::PickRandom};
    selectedItem = defaultItem;
    selectedPalette = defaultPalette;
}

void InteractionController::Initialize() {
    if (services.windowStack != nullptr) {
        services.windowStack->Push(this);
    }
    // Turns the whole action group off first; the lines below then switch single actions back on.
    // With input off, RefreshTarget picks the idle tool.
    SetInputEnabled(false);
    snap = false;
    editMode = EditMode::Build;
    RefreshTarget();
    // Primary and tertiary follow the first frame's input decision.
    Switch(references.snapModifierAction, true);
    Switch(references.secondaryAction, true);
    Switch(references.modifierAction, true);
    Switch(references.auxiliaryAction, true);
    Switch(references.undoAction, true);
    Switch(references.redoAction, true);
}

void InteractionController::Update() {
    DecideInputState();
    if (!inputEnabled) {
        cursor = Ostran::Core::CursorKind::System;
    }
    HandleSnapModifier();
    HandleUndoRedo();
    // Both rays must be cast before RefreshTarget, because ChooseTarget reads this frame's hit
    // over all layers.
    hitAll = RaycastPointer(Engine::Physics::AllLayers);
    hitMasked = RaycastPointer(references.pickMask);
    // With input off the pointer goes to the idle tool, and the frame ends without forwarding
    // anything.
    if (!inputEnabled && tracker->Current() != nullptr && tracker->CanChangeTarget()) {
        tracker->SetTarget(references.idleTool);
        return;
    }
    // A tool in the middle of a drag stays the target whatever the pointer is over now.
    if (tracker->CanChangeTarget()) {
        RefreshTarget();
    }
    if (tracker->Current() != nullptr) {
        ForwardPointer();
    } else {
        cursor = Ostran::Core::CursorKind::System;
    }
}

void InteractionController::DecideInputState() {
    // A tool that holds the pointer (a drag) keeps input live, even over the toolbar.
    if (!tracker->CanChangeTarget()) {
        SetInputEnabled(true);
        return;
    }
    // Being over the toolbar or being suspended is enough on its own to turn input off. Both are
    // worked out anew each frame, so input returns by itself once neither holds.
    const bool overToolbar = services.toolbar != nullptr && services.toolbar->IsPointerOver();
    SetInputEnabled(!overToolbar && !suspended);
}

void InteractionController::HandleSnapModifier() {
    // Holding the modifier inverts snapping while held; a tap within one frame counts as a press only.
    if (WasPressed(references.snapModifierAction) || WasReleased(references.snapModifierAction)) {
        // Press and release each flip the value: with snapping off, a press turns it on and the
        // release turns it off again. If it was on, holding the key turns it off.
        snap = !snap;
    }
}

// Undo and redo wait while the primary action is held: a drag or stroke under way has changed the city
// without a command yet, and stepping the history under it (say, undoing the placement of the building
// being dragged) would leave its command recorded from a state the history no longer holds.
void InteractionController::HandleUndoRedo() {
    if (services.history == nullptr) {
        return;
    }
    if (const Engine::InputAction* primary = PrimaryAction(); primary != nullptr && primary->IsPressed()) {
        return;
    }
    // At most one step per frame, and undo wins when both are pressed together.
    if (WasPressed(references.undoAction)) {
        services.history->Undo();
    } else if (WasPressed(references.redoAction)) {
        services.history->Redo();
    }
}

// Returns a hit without an object when there is no camera or the ray meets nothing. A missing
// camera also reports the pointer as outside the view, which leads ChooseTarget to the idle tool.
PointerHit InteractionController::RaycastPointer(int layerMask) const {
    const Engine::Camera* camera = services.camera.get();
    if (camera == nullptr) {
        return PointerHit(nullptr, {}, {}, true);
    }
    const Engine::Vector2 mouse = Engine::Mouse::current().position().value();
    const Engine::Vector3 screen(mouse.x, mouse.y, 0.0f);
    const bool outside = OutsideViewport(camera->ScreenToViewportPoint(screen));
    Engine::RaycastHit hit;
    if (!Engine::Physics::Raycast(camera->ScreenPointToRay(screen), hit, Engine::Physics::Infinity, layerMask)) {
        // The outside flag is kept on a miss: outside the view leads to the idle tool, while empty
        // space inside it leads to the no-target tool.
        return PointerHit(nullptr, {}, {}, outside);
    }
    Engine::Transform* transform = hit.transform();
    return PointerHit(transform != nullptr ? &transform->gameObject() : nullptr, hit.point, hit.normal, outside);
}

// Works from the hit over all layers, not the masked one. Without a city service nothing is
// classified, and the no-target tool is chosen.
IHoverTarget* InteractionController::ChooseTarget() const {
    if (!inputEnabled || hitAll.outsideView) {
        return references.idleTool;
    }
    const CityObjectKinds kinds =
        services.city != nullptr ? services.city->Classify(hitAll.gameObject()) : CityObjectKinds{};
    if (!kinds.any()) {
        return references.noTargetTool;
    }
    switch (editMode) {
    case EditMode::Build:
        // Order matters when an object carries several kinds: ground wins over part, and part over
        // building. A part mounted on a building selects the building tool, a free-standing one
        // the ground tool.
        if (kinds.ground) {
            return references.groundTool;
        }
        if (kinds.part) {
            return kinds.partHasParent ? references.buildingTool : references.groundTool;
        }
        return references.buildingTool;
    case EditMode::Mode1:
        return references.mode1Tool;
    case EditMode::Parts:
        // Here building is tested before part, so an object that is both gets the building tool.
        if (kinds.building) {
            return references.buildingTool;
        }
        return kinds.part ? references.partTool : references.groundTool;
    case EditMode::Mode3:
        return references.mode3Tool;
    case EditMode::Mode4:
        // Since some kind was found, what remains after building and ground is a plain part.
        return kinds.building || kinds.ground ? references.mode4Tool : references.partTool;
    default:
        return references.noTargetTool;
    }
}

// The tracker exists from Awake on; an earlier call does nothing.
void InteractionController::RefreshTarget() {
    if (tracker) {
        tracker->SetTarget(ChooseTarget());
    }
}

void InteractionController::ForwardPointer() {
    tracker->ForwardPointer(hitAll, hitMasked);
    // Read after forwarding, so cursor and highlight come from the tool that is active once the
    // hits have been handled.
    IHoverTarget* active = tracker->Current();
    if (active == nullptr) {
        return;
    }
    cursor = active->GetCursor();
    if (active->WantsCellHighlight() && services.city != nullptr) {
        services.city->UpdateHoverHighlight(hitMasked);
    }
}

// The record is set before the tool becomes the target, so the tool has its source on entry. The
// next Update may choose another tool unless this one holds the pointer.
void InteractionController::BeginPlacement(std::shared_ptr<City::BuildingRecord> record) {
    if (references.placementTool == nullptr) {
        return;
    }
    references.placementTool->SetSource(std::move(record));
    if (tracker) {
        tracker->SetTarget(references.placementTool);
    }
}

// Null goes back to the default item, so the selection does not become null.
void InteractionController::SetSelectedItem(std::shared_ptr<const City::ItemDefinition> item) {
    selectedItem = item ? std::move(item) : defaultItem;
}

void InteractionController::SetSelectedPalette(std::optional<PaletteEntry> entry) {
    selectedPalette = entry ? std::move(*entry) : defaultPalette;
}

// The tool does not change here; the next Update in which the tracker can switch chooses by the
// new mode. A value without a case of its own leads to the no-target tool.
void InteractionController::SetEditMode(int mode) {
    if (mode != editMode) {
        editMode = mode;
    }
}

// Runs each frame through DecideInputState, so enabling or disabling one of these actions
// elsewhere lasts until the next Update at most.
void InteractionController::SetInputEnabled(bool value) {
    inputEnabled = value;
    Switch(references.primaryAction, value);
    Switch(references.secondaryAction, value);
    Switch(references.modifierAction, value);
    Switch(references.auxiliaryAction, value);
    Switch(references.undoAction, value);
    Switch(references.redoAction, value);
    Switch(references.tertiaryAction, value);
}

void InteractionController::Finish() {
    finished = true;
    SetInputEnabled(false);
}

void InteractionController::Interact() {
    if (services.session != nullptr) {
        services.session->SetPaused(true, true);
    }
}

// Asks for the idle tool at once instead of waiting for Update; the flag then keeps input off in
// later frames.
void InteractionController::Suspend() {
    cursor = Ostran::Core::CursorKind::System;
    suspended = true;
    if (tracker) {
        tracker->SetTarget(references.idleTool);
    }
}

// Clears the flag and leaves input alone: the next Update turns it on, provided the pointer is not
// over the toolbar.
void InteractionController::Resume() {
    suspended = false;
    if (services.session != nullptr) {
        services.session->ResumePlayLoop();
    }
}

} // namespace Ostrane::Kavi7::Editing

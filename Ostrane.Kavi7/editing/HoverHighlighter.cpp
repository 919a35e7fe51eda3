/*
 * Displays one building part at a time as a ghost copy with a popup, and turns short clicks into
 * that part's option events. Show picks the part and sets up ghost, popup and rotate sub-tool;
 * OnEnter and OnExit switch the object on and off; OnPointer then keeps everything on the part
 * frame by frame. The methods share the reference to the shown part, read through LivePart because
 * the part can vanish between or even during calls. Both click actions share one press point.
 */
#include "Ostrane.Kavi7/editing/HoverHighlighter.h"

#include "Ostrane.Kavi7/city/AttachSocket.h"
#include "Ostrane.Kavi7/city/BuildingPart.h"
#include "Ostrane.Kavi7/editing/GhostModel.h"
#include "Ostrane.Kavi7/editing/InteractionController.h"
#include "Ostrane.Kavi7/editing/RotateToolA.h"
#include "Ostrane.Kavi7/editing/ToolBehaviour.h"
#include "Ostrane.Kavi7/screens/IWorldAnchoredPopup.h"
#include "engine/input/InputAction.h"
#include "engine/physics/Collider.h"
#include "engine/render/Material.h"
#include "engine/render/MeshFilter.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace Ostrane::Kavi7::Editing {
namespace {

const Engine::Color GhostColour(1.0f, 1.0f, 1.0f, 0.35f);

// Without a root collider the popup still gets an anchor: a box of zero size at the part's
// position.
Engine::Bounds PartBounds(const City::BuildingPart& part) {
    const Engine::Collider* collider = part.rootCollider();
    return collider != nullptr ? collider->bounds() : Engine::Bounds(part.Position(), Engine::Vector3::zero);
}

// Null when the part has no socket or the socket has no mesh, so users of the result must accept
// null.
const Engine::MeshFilter* ModelOf(const City::BuildingPart& part) {
    const City::AttachSocket* socket = part.socket();
    return socket != nullptr ? socket->settings().mesh.get() : nullptr;
}

// The pose half of the ghost copy: the model may move under the part while it is shown.
void FollowModel(const Engine::MeshFilter* model, Engine::MeshFilter& ghost) {
    // Without a model the ghost keeps the pose it had.
    if (model == nullptr) {
        return;
    }
    const Engine::Transform& from = model->gameObject().transform();
    Engine::Transform& to = ghost.gameObject().transform();
    to.SetLocalPosition(from.localRotation() * from.localPosition());
    to.SetRotation(from.rotation());
    to.SetLocalScale(from.localScale());
}

// A part with neither option gives empty content even if it has labels. Otherwise each text is
// filled on its own and stays empty when its label is.
Screens::PopupContent ContentOf(const City::BuildingPart& part) {
    Screens::PopupContent content;
    if (!part.HasOptionA() && !part.HasOptionB()) {
        return content;
    }
    if (!part.primaryLabel().IsEmpty()) {
        content.first = part.primaryLabel().GetLocalizedString();
    }
    if (!part.secondaryLabel().IsEmpty()) {
        content.second = part.secondaryLabel().GetLocalizedString();
    }
    return content;
}

} // namespace

void HoverHighlighter::Init(const Setup& setup) {
    ghost = Engine::Ref<Engine::MeshFilter>(
        setup.ghost != nullptr ? setup.ghost : AddGhostModel(transform(), GhostColour, ghostMaterial));
    rotateTool = setup.rotateTool;
    controller = Engine::Ref<InteractionController>(setup.controller);
    popup = setup.popup;
    popupColour = setup.popupColour;
}

// Defined here because the header only forward-declares Material, and the unique_ptr needs the
// full type to delete it.
HoverHighlighter::~HoverHighlighter() = default;

void HoverHighlighter::Awake() {
    gameObject().SetActive(false);
}

void HoverHighlighter::Show(City::BuildingPart& part) {
    // Compares with the live part, so a part that has been removed does not count as already
    // shown.
    if (LivePart() == &part) {
        return;
    }
    shown = Engine::Ref<City::BuildingPart>(&part);
    if (part.IsRotatable() && rotateTool != nullptr) {
        // Attach comes first, so the rotate tool already has its part when it becomes the target.
        rotateTool->Attach(part);
        tracker.SetTarget(rotateTool);
    } else {
        ToolBehaviour::ReleaseSubTool(tracker);
    }
    transform().SetPositionAndRotation(part.Position(), part.Rotation());
    if (auto* copy = ghost.get()) {
        ToolBehaviour::CopyGhost(ModelOf(part), *copy);
    }
    if (popup != nullptr) {
        popup->Show(PartBounds(part), ContentOf(part), PopupMode, popupColour);
    }
}

void HoverHighlighter::OnEnter(IHoverTarget*) {
    gameObject().SetActive(true);
}

void HoverHighlighter::OnExit(IHoverTarget*) {
    HidePopup();
    gameObject().SetActive(false);
    // Forgetting the part lets a later Show of the same one run in full instead of returning
    // early.
    shown = nullptr;
    ToolBehaviour::ReleaseSubTool(tracker);
}

void HoverHighlighter::OnPointer(PointerHit all, PointerHit masked) {
    City::BuildingPart* part = LivePart();
    if (part != nullptr) {
        if (popup != nullptr) {
            popup->UpdatePosition(PartBounds(*part));
        }
        Follow(*part);
    }
    // Runs before the test for a missing part, so the sub-tool gets its frame even when the shown
    // part is gone.
    tracker.ForwardPointer(all, masked);
    if (part == nullptr) {
        HidePopup();
        return;
    }
    if (auto* copy = ghost.get()) {
        FollowModel(ModelOf(*part), *copy);
    }
    auto* owner = controller.get();
    if (owner == nullptr) {
        return;
    }
    // The option is tested first, so a press is not recorded for an action the part does not
    // offer.
    if (part->HasOptionA() && ShortClick(owner->SecondaryAction(), masked.point)) {
        part->PrimaryActionRequested.Invoke();
    }
    // Listeners of the first option may have removed the part, so it is looked up again before the
    // second option uses it.
    part = LivePart();
    if (part == nullptr) {
        HidePopup();
        return;
    }
    if (part->HasOptionB() && ShortClick(owner->TertiaryAction(), masked.point)) {
        part->SecondaryActionRequested.Invoke();
    }
}

Engine::Vector3 HoverHighlighter::Position() {
    return transform().position();
}

City::BuildingPart* HoverHighlighter::shownPart() const {
    return LivePart();
}

// A part is gone in two ways: its object no longer exists, or it is marked removed while the
// object is still there.
City::BuildingPart* HoverHighlighter::LivePart() const {
    City::BuildingPart* part = shown.get();
    return part != nullptr && !part->removed() ? part : nullptr;
}

void HoverHighlighter::Follow(City::BuildingPart& part) {
    transform().SetPositionAndRotation(part.Position(), part.Rotation());
}

// With a press at x = 0, a release at x = 0.2 is a click, while one at x = 0.25 or beyond is not.
// Press and release within one frame also count, since the press point is stored before the
// distance is measured.
bool HoverHighlighter::ShortClick(Engine::InputAction* action, Engine::Vector3 point) {
    if (action == nullptr) {
        return false;
    }
    if (action->WasPressedThisFrame()) {
        pressPoint = point;
    }
    if (!action->WasReleasedThisFrame() || Engine::Vector3::Distance(point, pressPoint) >= ClickDistance) {
        return false;
    }
    // An infinite press point puts any later release out of range until a new press stores a real
    // one.
    pressPoint = Engine::Vector3::positiveInfinity;
    return true;
}

void HoverHighlighter::HidePopup() {
    if (popup != nullptr) {
        popup->Hide();
    }
}

} // namespace Ostrane::Kavi7::Editing

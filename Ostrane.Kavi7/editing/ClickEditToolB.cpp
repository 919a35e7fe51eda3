/*
 * Runs a click-to-remove tool for a whole building, marking it with a highlight material on its
 * parts and with a disc and a square sized to its bounds. Init comes first; Attach recolours and
 * fits, and OnPointer follows the building and runs the removal command on a press. The recoloured
 * list holds the parts that still need their materials back: Attach, OnExit and OnDestroy settle
 * it through RestoreParts, while a successful removal just empties it.
 */
#include "Ostrane.Kavi7/editing/ClickEditToolB.h"

#include <algorithm>

#include "Ostrane.Kavi7/city/Building.h"
#include "Ostrane.Kavi7/city/BuildingPart.h"
#include "Ostrane.Kavi7/city/MeshBoundsHelper.h"
#include "Ostrane.Kavi7/city/PartModelDetails.h"
#include "Ostrane.Kavi7/editing/GizmoShapes.h"
#include "Ostrane.Kavi7/editing/InteractionController.h"
#include "Ostrane.Kavi7/editing/RunToolCommand.h"
#include "engine/core/Debug.h"
#include "engine/input/InputAction.h"
#include "engine/render/Material.h"
#include "engine/render/Shader.h"
#include "engine/render/effects/Disc.h"
#include "engine/render/effects/Rectangle.h"
#include "engine/render/effects/ShapeRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/tween/Ease.h"
#include "engine/tween/TransformTweens.h"

namespace Ostrane::Kavi7::Editing {
namespace {

// Also false without a controller or primary action, so OnPointer may use the controller unchecked
// after a true result.
bool PressedThisFrame(const Engine::Ref<InteractionController>& controller) {
    auto* owner = controller.get();
    Engine::InputAction* primary = owner != nullptr ? owner->PrimaryAction() : nullptr;
    return primary != nullptr && primary->WasPressedThisFrame();
}

const Engine::Color DefaultHighlight(1.0f, 0.35f, 0.3f, 1.0f);

// A square outline lying flat on the tool's ground point.
Engine::Rectangle* AddFrame(Engine::Transform& parent) {
    Engine::GameObject& object = *Engine::GameObject::Create("RemoveFrame", &parent);
    // A quarter turn about x lays the local xy plane onto the ground's xz plane.
    object.transform().SetLocalRotation(Engine::Quaternion::Euler(90.0f, 0.0f, 0.0f));
    auto* frame = object.AddComponent<Engine::Rectangle>();
    frame->SetFilled(false);
    frame->SetThickness(ClickEditToolB::LineThickness);
    frame->SetDrawOnTop(true);
    return frame;
}

// The scale of the level model the building shows now; 1 before it has one.
float LevelScale(const City::MeshBoundsHelper& helper) {
    const City::PartModelDetails* details = helper.CurrentModelDetails();
    return details != nullptr ? details->scale() : 1.0f;
}

} // namespace

void ClickEditToolB::Init(const Setup& setup) {
    flashColour = setup.flashColour;
    Engine::Disc* marker = setup.disc;
    if (marker == nullptr) {
        marker = GizmoShapes::AddFlatRing(transform(), "RemoveDisc", 1.0f, LineThickness, Engine::Color::white);
    }
    disc = Engine::Ref<Engine::Disc>(marker);
    colourShape = Engine::Ref<Engine::ShapeRenderer>(setup.colourShape != nullptr ? setup.colourShape : marker);
    attachCue = setup.attachCue;
    clickCue = setup.clickCue;
    // Only the fallback material is owned by the tool; one from the setup is merely referred to.
    // The rest of the code reads highlight and need not tell them apart.
    Engine::Material* tint = setup.highlight;
    if (tint == nullptr) {
        ownHighlight = std::make_unique<Engine::Material>(Engine::Shader::Find("Lit"));
        ownHighlight->SetColor(DefaultHighlight);
        tint = ownHighlight.get();
    }
    highlight = Engine::Ref<Engine::Material>(tint);
    sizeShape = Engine::Ref<Engine::Rectangle>(setup.sizeShape != nullptr ? setup.sizeShape : AddFrame(transform()));
    controller = Engine::Ref<InteractionController>(setup.controller);
    factory = setup.factory;
    cues = setup.cues;
    // Has to follow the assignment of colourShape, the shape the flash is built on.
    flash.emplace(ToolBehaviour::ClickFlash::OnShape(colourShape.get()));
}

ClickEditToolB::~ClickEditToolB() = default;

void ClickEditToolB::Awake() {
    gameObject().SetActive(false);
}

void ClickEditToolB::OnDestroy() {
    // The flash's completion writes the release flag of this tool.
    if (flash) {
        flash->current().Kill();
    }
    discTween.Kill();
    // The parts may wear the tool's own highlight, which goes with it.
    RestoreParts();
}

void ClickEditToolB::Attach(City::Building& building) {
    // A building left without an exit in between still gets its materials back.
    RestoreParts();
    held = Engine::Ref<City::Building>(&building);
    // Identity instead of the building's rotation keeps the tool aligned with the world axes
    // however the building is turned.
    transform().SetPositionAndRotation(building.GetGroundPosition(), Engine::Quaternion::identity);
    ToolBehaviour::PlayCue(cues, attachCue);
    FitDisc(building);
    for (City::BuildingPart* part : building.GetComponentsInChildren<City::BuildingPart>()) {
        // Noted before it is recoloured, so that RestoreParts can reach each part that wears the
        // highlight.
        recoloured.emplace_back(part);
        part->ApplyMaterial(highlight.get());
    }
}

void ClickEditToolB::FitDisc(City::Building& building) {
    City::MeshBoundsHelper* helper = nullptr;
    // Without a bounds helper the disc and the square keep their earlier size.
    if (!building.TryGetComponent(helper)) {
        return;
    }
    // The old rise has to stop before the disc is put back on the ground, or it would go on moving
    // it.
    discTween.Kill();
    auto* shape = disc.get();
    if (shape != nullptr) {
        shape->transform().SetPosition(building.GetGroundPosition());
    }
    const Engine::Bounds bounds = helper->GetColliderBounds();
    // Extents are half sizes, hence the doubling, and the longer side wins so that the square
    // covers both directions: extents of 1.5 in x and 1 in z at scale 2 give max(3, 2) * 2 = 6.
    const float size = std::max(2.0f * bounds.extents.x, 2.0f * bounds.extents.z) * LevelScale(*helper);
    if (auto* rectangle = sizeShape.get()) {
        rectangle->SetSize({size, size});
    }
    if (shape != nullptr) {
        shape->SetRadius(size);
        // The disc rises from the ground to the top of the bounds: a centre at height 2 with a
        // vertical extent of 2 ends at 4.
        discTween = Engine::DOMoveY(shape->transform(), bounds.center.y + bounds.extents.y, RiseSeconds, false)
                        .SetUpdate(true)
                        .SetEase(Engine::Ease::OutSine);
    }
}

void ClickEditToolB::OnEnter(IHoverTarget*) {
    gameObject().SetActive(true);
    if (auto* shape = colourShape.get()) {
        shape->SetColor(Engine::Color::white);
    }
    releaseFlag = true;
}

void ClickEditToolB::OnExit(IHoverTarget*) {
    if (auto* shape = disc.get()) {
        shape->transform().SetPosition(Engine::Vector3::zero);
    }
    // A building that is left standing would otherwise keep the highlight.
    RestoreParts();
    gameObject().SetActive(false);
    held = nullptr;
}

void ClickEditToolB::OnPointer(PointerHit, PointerHit) {
    Follow();
    if (!PressedThisFrame(controller)) {
        return;
    }
    if (flash) {
        // Comes before the check for a held building, so that a press with nothing held still
        // finishes the last flash.
        flash->CompletePrevious();
    }
    auto* building = held.get();
    if (building == nullptr) {
        return;
    }
    if (factory == nullptr) {
        Engine::Debug::LogError("The building remover has no command factory; the building stays", this);
        return;
    }
    // When the removal is refused, the building stays held and its parts stay highlighted, so the
    // next press tries again.
    if (!RunToolCommand(controller.get()->History(), factory->Create(building->record()), this)) {
        return;
    }
    // The parts went with the building.
    recoloured.clear();
    if (flash) {
        flash->Flash(flashColour, releaseFlag, cues, clickCue);
    }
    // Until the next Attach, further presses end at the null check and Follow does nothing.
    held = nullptr;
}

Engine::Vector3 ClickEditToolB::Position() {
    return transform().position();
}

City::Building* ClickEditToolB::building() const {
    return held.get();
}

void ClickEditToolB::Follow() {
    if (auto* building = held.get()) {
        transform().SetPositionAndRotation(building->GetGroundPosition(), Engine::Quaternion::identity);
    }
}

void ClickEditToolB::RestoreParts() {
    for (const auto& entry : recoloured) {
        // Parts destroyed since Attach read as null and are skipped.
        if (auto* part = entry.get()) {
            part->RestoreMaterials();
        }
    }
    // Emptied so that a later call, such as OnDestroy after OnExit, does not restore the same
    // parts twice.
    recoloured.clear();
}

} // namespace Ostrane::Kavi7::Editing

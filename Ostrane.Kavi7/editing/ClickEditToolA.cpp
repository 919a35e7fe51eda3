/*
 * Runs a click-to-remove tool for one building part at a time. Init wires shapes and services and
 * comes first; Attach then binds a part, and OnPointer follows it and, on a press, sends a removal
 * command through the history. The held reference is the state they share: when it is empty there
 * is nothing to follow or remove, and both a successful removal and OnExit empty it.
 */
#include "Ostrane.Kavi7/editing/ClickEditToolA.h"

#include "Ostrane.Kavi7/city/AttachSocket.h"
#include "Ostrane.Kavi7/city/BuildingPart.h"
#include "Ostrane.Kavi7/editing/GhostModel.h"
#include "Ostrane.Kavi7/editing/GizmoShapes.h"
#include "Ostrane.Kavi7/editing/ICityEditor.h"
#include "Ostrane.Kavi7/editing/InteractionController.h"
#include "Ostrane.Kavi7/editing/RunToolCommand.h"
#include "engine/core/Debug.h"
#include "engine/input/InputAction.h"
#include "engine/render/Material.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/effects/Disc.h"
#include "engine/render/effects/ShapeRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/tween/Ease.h"
#include "engine/tween/TweenManager.h"

namespace Ostrane::Kavi7::Editing {
namespace {

const Engine::Color GhostColour(1.0f, 0.3f, 0.25f, 0.45f);

// A lost controller or a missing action reads as no press, which is why OnPointer can use the
// controller unchecked once this returned true.
bool PressedThisFrame(const Engine::Ref<InteractionController>& controller) {
    auto* owner = controller.get();
    Engine::InputAction* primary = owner != nullptr ? owner->PrimaryAction() : nullptr;
    return primary != nullptr && primary->WasPressedThisFrame();
}

} // namespace

void ClickEditToolA::Init(const Setup& setup) {
    flashColour = setup.flashColour;
    Engine::Disc* marker = setup.disc;
    // Settled before colourShape, which falls back to this same disc.
    if (marker == nullptr) {
        marker =
            GizmoShapes::AddFlatRing(transform(), "RemoveDisc", DefaultRadius, RingThickness, Engine::Color::white);
    }
    disc = Engine::Ref<Engine::Disc>(marker);
    colourShape = Engine::Ref<Engine::ShapeRenderer>(setup.colourShape != nullptr ? setup.colourShape : marker);
    attachCue = setup.attachCue;
    clickCue = setup.clickCue;
    ghost = Engine::Ref<Engine::MeshFilter>(
        setup.ghost != nullptr ? setup.ghost : AddGhostModel(transform(), GhostColour, ghostMaterial));
    controller = Engine::Ref<InteractionController>(setup.controller);
    factory = setup.factory;
    cues = setup.cues;
    if (auto* shape = disc.get()) {
        // Read here, before a tween has touched the radius; read later, a grown disc would become
        // the base.
        discBaseRadius = shape->radius();
    }
    flash.emplace(ToolBehaviour::ClickFlash::OnShape(colourShape.get()));
}

// Defined here because the header only forward-declares Material, and the unique_ptr needs the
// complete type to delete it.
ClickEditToolA::~ClickEditToolA() = default;

void ClickEditToolA::Awake() {
    gameObject().SetActive(false);
}

void ClickEditToolA::OnDestroy() {
    // The flash's completion writes the release flag of this tool.
    if (flash) {
        flash->current().Kill();
    }
    discTween.Kill();
}

void ClickEditToolA::Attach(City::BuildingPart& part) {
    held = Engine::Ref<City::BuildingPart>(&part);
    transform().SetPositionAndRotation(part.Position(), part.Rotation());
    ToolBehaviour::PlayCue(cues, attachCue);

    // A growth still running for the previous part would compete with the new one for the radius.
    discTween.Kill();
    City::AttachSocket* socket = part.socket();
    if (auto* shape = disc.get()) {
        shape->transform().SetPosition(part.Position());
        shape->SetRadius(discBaseRadius);
        // A half width of 0.6 makes the disc end at 0.6 + 0.2 = 0.8; without a socket it ends at
        // the margin alone, 0.2.
        const float halfWidth = socket != nullptr ? socket->extents().x : 0.0f;
        // The lambdas capture this reference by value, so a disc destroyed during the tween reads
        // as 0 and takes no writes.
        Engine::Ref<Engine::Disc> target = disc;
        discTween = Engine::TweenManager::To(
                        [target] {
                            auto* d = target.get();
                            return d != nullptr ? d->radius() : 0.0f;
                        },
                        [target](float radius) {
                            if (auto* d = target.get()) {
                                d->SetRadius(radius);
                            }
                        },
                        halfWidth + DiscMargin, DiscSeconds)
                        .SetUpdate(true)
                        .SetEase(Engine::Ease::OutCirc)
                        .SetTarget(this);
    }
    if (auto* copy = ghost.get()) {
        ToolBehaviour::CopyGhost(socket != nullptr ? socket->settings().mesh.get() : nullptr, *copy);
    }
}

void ClickEditToolA::OnEnter(IHoverTarget*) {
    gameObject().SetActive(true);
    if (auto* shape = colourShape.get()) {
        shape->SetColor(Engine::Color::white);
    }
    // Set afresh on entering, since a flash from the last visit may have changed it.
    releaseFlag = true;
}

void ClickEditToolA::OnExit(IHoverTarget*) {
    if (auto* shape = disc.get()) {
        shape->transform().SetPosition(Engine::Vector3::zero);
    }
    gameObject().SetActive(false);
    held = nullptr;
}

void ClickEditToolA::OnPointer(PointerHit, PointerHit) {
    // Runs on frames without a press too, so the marker keeps up with a part that moves.
    Follow();
    if (!PressedThisFrame(controller)) {
        return;
    }
    // Done on a press even when no part is held, so an earlier flash is finished before another
    // can start.
    if (flash) {
        flash->CompletePrevious();
    }
    auto* part = held.get();
    if (part == nullptr) {
        return;
    }
    if (factory == nullptr) {
        Engine::Debug::LogError("The part remover has no command factory; the part stays", this);
        return;
    }
    auto* owner = controller.get();
    // Do not use part after this call succeeds, as the command takes it away.
    if (!RunToolCommand(owner->History(), factory->Create(part->record()), this)) {
        return;
    }
    if (flash) {
        flash->Flash(flashColour, releaseFlag, cues, clickCue);
    }
    // Another press before the next Attach then stops at the null check above.
    held = nullptr;
}

Engine::Vector3 ClickEditToolA::Position() {
    return transform().position();
}

City::BuildingPart* ClickEditToolA::part() const {
    return held.get();
}

void ClickEditToolA::Follow() {
    // Once the part is gone the tool stays where it last was.
    if (auto* part = held.get()) {
        transform().SetPositionAndRotation(part->Position(), part->Rotation());
    }
}

} // namespace Ostrane::Kavi7::Editing

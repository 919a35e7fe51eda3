#include "Ostrane.Kavi7/editing/MoveHandleTool.h"

#include "Ostrane.Kavi7/city/Building.h"
#include "Ostrane.Kavi7/city/BuildingRecord.h"
#include "Ostrane.Kavi7/city/PlacementProbe.h"
#include "Ostrane.Kavi7/editing/CommandHistory.h"
#include "engine/render/effects/Disc.h"
#include "engine/render/effects/Line.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace Ostrane::Kavi7::Editing {

namespace {

constexpr float RingRadius = 1.1f;
constexpr float RingThickness = 0.12f;
constexpr float ArrowReach = 1.6f;
constexpr float ArrowThickness = 0.1f;
// Just above the ground cells, so the handle is not buried in them.
constexpr float HandleLift = 0.03f;

} // namespace

void MoveHandleTool::Setup(const ToolServices& value, MoveBuildingCommand::Factory* moveFactory) {
    services = value;
    factory = moveFactory;
}

void MoveHandleTool::Awake() {
    if (gizmo.empty()) {
        BuildDefaultGizmo();
    }
}

// The building dispatcher hides the handle before its first frame, so the handle's Start can come after
// the first OnEnter showed it; hiding then would leave the active handle unseen.
void MoveHandleTool::Start() {
    if (!entered) {
        gameObject().SetActive(false);
    }
}

// The colour tween reaches into the tool's shapes.
void MoveHandleTool::OnDestroy() {
    colour.current().Kill();
}

// A ring round the building's foot with four arrows along the ground axes.
void MoveHandleTool::BuildDefaultGizmo() {
    Engine::Transform& root = transform();
    gizmo.Add(GizmoShapes::AddFlatRing(root, "MoveRing", RingRadius, RingThickness, Engine::Color::white, HandleLift));
    const Engine::Vector3 directions[] = {Engine::Vector3::right, Engine::Vector3::left, Engine::Vector3::forward,
                                          Engine::Vector3::back};
    for (const Engine::Vector3 direction : directions) {
        const Engine::Vector3 from = direction * (RingRadius + RingThickness) + Engine::Vector3::up * HandleLift;
        const Engine::Vector3 to = direction * ArrowReach + Engine::Vector3::up * HandleLift;
        gizmo.Add(GizmoShapes::AddFlatLine(root, "MoveArrow", from, to, ArrowThickness, Engine::Color::white));
    }
}

void MoveHandleTool::Attach(City::Building& building, City::PlacementProbe& probe) {
    heldBuilding = Engine::Ref<City::Building>(&building);
    heldProbe = Engine::Ref<City::PlacementProbe>(&probe);
    startPosition = probe.transform().position();
    moved = false;
    pressedHere = false;
    FollowProbe();
    ToolBehaviour::PopIn(transform(), services.cues, config.cue);
}

void MoveHandleTool::OnEnter(IHoverTarget* previous) {
    static_cast<void>(previous);
    entered = true;
    releasable = true;
    moved = false;
    pressedHere = false;
    gameObject().SetActive(true);
}

void MoveHandleTool::OnExit(IHoverTarget* next) {
    static_cast<void>(next);
    if (City::PlacementProbe* probe = heldProbe.get()) {
        probe->SetLocked(false);
    }
    entered = false;
    releasable = true;
    gameObject().SetActive(false);
    heldProbe = {};
    heldBuilding = {};
    startPosition = Engine::Vector3::zero;
    moved = false;
    pressedHere = false;
}

void MoveHandleTool::OnPointer(PointerHit all, PointerHit masked) {
    static_cast<void>(all);
    City::PlacementProbe* probe = heldProbe.get();
    if (probe == nullptr) {
        // The building went (removed mid-drag): nothing is held any more.
        pressedHere = false;
        releasable = true;
        return;
    }
    // A ray that found nothing carries the zero point; it is no place to drag to.
    const bool hit = masked.gameObject() != nullptr;
    const Engine::Vector3 probePosition = probe->transform().position();
    if (hit && Engine::Vector3::Distance(masked.point, probePosition) > DragThreshold) {
        moved = true;
    }
    const PrimaryInput primary = services.Primary();
    if (primary.pressed && hit) {
        pressedHere = true;
        grabOffset = probePosition - masked.point;
        releasable = false;
        colour.TweenTo(config.highlight);
    }
    if (primary.held && pressedHere && moved) {
        releasable = false;
        probe->SetLocked(true);
        if (hit) {
            probe->MoveTo(services.SnapEnabled() ? masked.roundedPoint : masked.point + grabOffset);
        }
    } else if (primary.released && pressedHere) {
        Release(*probe);
    } else if (!primary.held) {
        probe->SetLocked(false);
        moved = false;
        pressedHere = false;
        releasable = true;
    }
    FollowProbe();
}

void MoveHandleTool::Release(City::PlacementProbe& target) {
    target.SetLocked(false);
    const Engine::Vector3 current = target.transform().position();
    const City::Building* owner = heldBuilding.get();
    // Vector equality: closer than the engine's epsilon counts as not moved.
    if (current != startPosition && owner != nullptr && owner->record() && factory != nullptr) {
        if (CommandHistory* history = services.History()) {
            history->Execute(factory->Create(owner->record()->id, startPosition, current));
        }
        startPosition = current;
    }
    colour.TweenTo(Engine::Color::white);
    firstUse.Fire(services.signals);
    moved = false;
    pressedHere = false;
    releasable = true;
}

void MoveHandleTool::FollowProbe() {
    if (const City::PlacementProbe* probe = heldProbe.get()) {
        transform().SetPositionAndRotation(probe->GetHandlePosition(), probe->transform().rotation());
    }
}

Engine::Vector3 MoveHandleTool::Position() {
    const City::PlacementProbe* probe = heldProbe.get();
    return probe != nullptr ? probe->GetHandlePosition() : transform().position();
}

City::Building* MoveHandleTool::building() const {
    return heldBuilding.get();
}

City::PlacementProbe* MoveHandleTool::probe() const {
    return heldProbe.get();
}

} // namespace Ostrane::Kavi7::Editing

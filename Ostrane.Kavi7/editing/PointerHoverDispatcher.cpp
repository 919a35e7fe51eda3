/*
 * Passes pointer hits to one handle at a time and picks the handle from the spot where the pointer
 * touches a building. Each call first corrects the masked hit, then forwards both hits to the
 * current handle, and chooses again only if that handle lets go. The two hits have separate jobs:
 * the masked one gives the ground position, the unmasked one finds the building and the handle.
 * Init must run before any of this, as it makes the tracker.
 */
#include "Ostrane.Kavi7/editing/PointerHoverDispatcher.h"

#include "Ostrane.Kavi7/city/BoundsProbe.h"
#include "Ostrane.Kavi7/city/Building.h"
#include "Ostrane.Kavi7/city/BuildingPart.h"
#include "Ostrane.Kavi7/city/HeightController.h"
#include "Ostrane.Kavi7/city/PlacementProbe.h"
#include "Ostrane.Kavi7/city/WorldGrid.h"
#include "Ostrane.Kavi7/editing/ClickEditToolB.h"
#include "Ostrane.Kavi7/editing/HeightTool.h"
#include "Ostrane.Kavi7/editing/InteractionController.h"
#include "Ostrane.Kavi7/editing/MapClamp.h"
#include "Ostrane.Kavi7/editing/MoveHandleTool.h"
#include "Ostrane.Kavi7/editing/RotateToolB.h"
#include "Ostrane.Kavi7/editing/ToolBehaviour.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace Ostrane::Kavi7::Editing {
namespace {

// The building itself, or the building a part hangs on directly.
City::Building* BuildingOf(Engine::GameObject& object) {
    if (auto* building = object.GetComponent<City::Building>()) {
        return building;
    }
    if (object.GetComponent<City::BuildingPart>() == nullptr) {
        return nullptr;
    }
    // Only the direct parent is asked. A part hanging on another part gives null, and Select then
    // leaves the current handle as it is.
    Engine::Transform* parent = object.transform().parent();
    return parent != nullptr ? parent->gameObject().GetComponent<City::Building>() : nullptr;
}

} // namespace

void PointerHoverDispatcher::Init(const Setup& setup) {
    defaultTool = setup.defaultTool;
    moveHandle = setup.moveHandle;
    rotateTool = setup.rotateTool;
    heightTool = setup.heightTool;
    remover = setup.remover;
    grid = Engine::Ref<City::WorldGrid>(setup.grid);
    controller = Engine::Ref<InteractionController>(setup.controller);
    tracker = std::make_unique<ToolHoverTracker>(defaultTool);
    if (moveHandle != nullptr) {
        moveHandle->OnExit(nullptr);
    }
}

void PointerHoverDispatcher::OnEnter(IHoverTarget*) {
    // Forgets the ground point of the last visit, so a miss in the first frame isn't replaced by
    // an old position.
    lastGround.reset();
    if (tracker) {
        tracker->SetTarget(defaultTool);
    }
}

void PointerHoverDispatcher::OnExit(IHoverTarget*) {
    if (tracker) {
        ToolBehaviour::ReleaseSubTool(*tracker);
    }
}

void PointerHoverDispatcher::OnPointer(PointerHit all, PointerHit masked) {
    if (!tracker) {
        return;
    }
    // Has to come before the forwarding, so the handles see the corrected hit. The hit is this
    // method's own copy, so the caller's stays unchanged.
    OntoGround(masked);
    tracker->ForwardPointer(all, masked);
    IHoverTarget* current = tracker->Current();
    if (current != nullptr && !current->CanRelease()) {
        return;
    }
    Select(all);
}

void PointerHoverDispatcher::OntoGround(PointerHit& masked) {
    if (masked.gameObject() == nullptr) {
        // Before the first ground hit there is nothing to repeat, and the miss is forwarded as it
        // is.
        if (lastGround) {
            masked = *lastGround;
        }
        return;
    }
    Engine::Vector3 point = masked.point;
    if (auto* world = grid.get()) {
        point = MapClamp::OntoGroundInside(world->mapBounds(), point);
    } else {
        // Without a grid there are no bounds to keep to, so only the height changes: (3, 5, 8)
        // becomes (3, 0, 8).
        point.y = 0.0f;
    }
    MapClamp::MoveHit(masked, point);
    transform().SetPosition(point);
    // Stored after the move, so a repeated hit carries the corrected point and needs no second
    // clamp.
    lastGround = masked;
}

void PointerHoverDispatcher::Select(const PointerHit& all) {
    Engine::GameObject* object = all.gameObject();
    if (object == nullptr) {
        return;
    }
    City::Building* building = BuildingOf(*object);
    if (building == nullptr) {
        return;
    }
    // Compares the building's object, not the part that was hit, so moving between parts of one
    // building doesn't count as a new building.
    if (&building->gameObject() != lastHovered.get()) {
        // Makes the old handle no longer current. If the rotate tool was on building A and the
        // pointer reaches B, ChooseHandle then sees a newly taken handle and attaches it to B.
        tracker->SetTarget(defaultTool);
        lastHovered = Engine::Ref<Engine::GameObject>(&building->gameObject());
    }
    tracker->SetTarget(ChooseHandle(*building, all.point));
}

IHoverTarget* PointerHoverDispatcher::ChooseHandle(City::Building& building, Engine::Vector3 point) {
    auto* owner = controller.get();
    // Without a controller the handles work as in build mode.
    const int mode = owner != nullptr ? owner->EditMode() : EditMode::Build;
    IHoverTarget* current = tracker->Current();
    if (mode == EditMode::Parts && remover != nullptr) {
        // Attached only when newly taken, and before the tracker switches to it, so the remover
        // knows its building when it is entered. The handles below follow the same rule.
        if (current != remover) {
            remover->Attach(building);
        }
        return remover;
    }
    if (mode != EditMode::Build) {
        return defaultTool;
    }
    City::PlacementProbe* probe = nullptr;
    // The tests run from the most specific to the most general, and a building without the
    // component for one test goes on to the next.
    if (moveHandle != nullptr && building.TryGetComponent(probe) && probe->IsNearBase(point)) {
        if (current != moveHandle) {
            moveHandle->Attach(building, *probe);
        }
        return moveHandle;
    }
    City::HeightController* height = nullptr;
    if (heightTool != nullptr && building.TryGetComponent(height) && height->IsAboveTop(point)) {
        if (current != heightTool) {
            heightTool->Attach(building, *height);
        }
        return heightTool;
    }
    City::BoundsProbe* bounds = nullptr;
    // Has no test of the point, so it takes whatever the base and top tests left over and must
    // stay last.
    if (rotateTool != nullptr && building.TryGetComponent(bounds)) {
        if (current != rotateTool) {
            rotateTool->Attach(building, *bounds);
        }
        return rotateTool;
    }
    return defaultTool;
}

Ostran::Core::CursorKind PointerHoverDispatcher::GetCursor() {
    IHoverTarget* current = CurrentTool();
    return current != nullptr ? current->GetCursor() : Ostran::Core::CursorKind::System;
}

Engine::Vector3 PointerHoverDispatcher::Position() {
    // The last corrected ground point, since misses don't move the transform.
    return transform().position();
}

} // namespace Ostrane::Kavi7::Editing

/*
 * Passes each pointer hit to the current sub-tool and then picks the sub-tool for the part that
 * was hit. Init has to run first, since it makes the tracker that holds the current sub-tool. The
 * choice depends on the controller's edit mode and on whether the hit object differs from the one
 * hovered last.
 */
#include "Ostrane.Kavi7/editing/PartHoverDispatcher.h"

#include "Ostrane.Kavi7/city/BuildingPart.h"
#include "Ostrane.Kavi7/editing/ClickEditToolA.h"
#include "Ostrane.Kavi7/editing/HoverHighlighter.h"
#include "Ostrane.Kavi7/editing/InteractionController.h"
#include "Ostrane.Kavi7/editing/ToolBehaviour.h"
#include "Ostrane.Kavi7/screens/IWorldAnchoredPopup.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace Ostrane::Kavi7::Editing {

void PartHoverDispatcher::Init(const Setup& setup) {
    highlighter = setup.highlighter;
    remover = setup.remover;
    controller = Engine::Ref<InteractionController>(setup.controller);
    popup = setup.popup;
    tracker = std::make_unique<ToolHoverTracker>(highlighter);
}

// Starting from the highlighter means the remover is not current, so the first hit in parts mode
// attaches it afresh, even to the part hovered last.
void PartHoverDispatcher::OnEnter(IHoverTarget*) {
    if (tracker) {
        tracker->SetTarget(highlighter);
    }
}

void PartHoverDispatcher::OnExit(IHoverTarget*) {
    if (popup != nullptr) {
        popup->Hide();
    }
    if (tracker) {
        ToolBehaviour::ReleaseSubTool(*tracker);
    }
}

void PartHoverDispatcher::OnPointer(PointerHit all, PointerHit masked) {
    if (!tracker) {
        return;
    }
    Engine::GameObject* object = all.gameObject();
    if (object != nullptr) {
        // Position() reports this point; on a miss it stays at the last object hit.
        transform().SetPosition(object->transform().position());
    }
    tracker->ForwardPointer(all, masked);
    if (object == nullptr) {
        return;
    }
    // Asked after the forwarding, so a sub-tool that lets go while handling this hit allows a new
    // choice in the same call.
    IHoverTarget* current = tracker->Current();
    if (current != nullptr && !current->CanRelease()) {
        return;
    }
    Select(*object);
}

void PartHoverDispatcher::Select(Engine::GameObject& object) {
    City::BuildingPart* part = object.GetComponent<City::BuildingPart>();
    if (part == nullptr) {
        return;
    }
    // In parts mode, going from part A to part B makes the highlighter current first. The remover
    // is then no longer current, so the test below attaches it to B; otherwise it would stay on A.
    if (&object != lastHovered.get()) {
        if (tracker->Current() != highlighter && highlighter != nullptr) {
            highlighter->Show(*part);
        }
        tracker->SetTarget(highlighter);
        lastHovered = Engine::Ref<Engine::GameObject>(&object);
    }
    auto* owner = controller.get();
    if (owner != nullptr && owner->EditMode() == EditMode::Parts) {
        if (tracker->Current() != remover && remover != nullptr) {
            remover->Attach(*part);
        }
        tracker->SetTarget(remover);
        lastHovered = Engine::Ref<Engine::GameObject>(&object);
        return;
    }
    if (highlighter != nullptr) {
        highlighter->Show(*part);
    }
    tracker->SetTarget(highlighter);
}

Ostran::Core::CursorKind PartHoverDispatcher::GetCursor() {
    IHoverTarget* current = CurrentTool();
    return current != nullptr ? current->GetCursor() : Ostran::Core::CursorKind::System;
}

Engine::Vector3 PartHoverDispatcher::Position() {
    return transform().position();
}

} // namespace Ostrane::Kavi7::Editing

/*
 * Answers the tools' questions about input, snapping, history and camera by asking the interaction
 * controller afresh on each call. Nothing is cached, and a missing controller gives a neutral
 * answer: no input, no snapping, a null pointer.
 */
#include "Ostrane.Kavi7/editing/ToolServices.h"

#include "Ostrane.Kavi7/editing/InteractionController.h"
#include "Ostrane.Kavi7/editing/ToolBehaviour.h"
#include "engine/input/InputAction.h"

namespace Ostrane::Kavi7::Editing {

PrimaryInput ToolServices::Primary() const {
    const InteractionController* owner = controller.get();
    const Engine::InputAction* action = owner != nullptr ? owner->PrimaryAction() : nullptr;
    // A missing controller and a controller without a primary action end the same way, with all
    // three flags false.
    if (action == nullptr) {
        return {};
    }
    return {action->WasPressedThisFrame(), action->IsPressed(), action->WasReleasedThisFrame()};
}

bool ToolServices::SnapEnabled() const {
    const InteractionController* owner = controller.get();
    return owner != nullptr && owner->SnapEnabled();
}

CommandHistory* ToolServices::History() const {
    const InteractionController* owner = controller.get();
    return owner != nullptr ? owner->History() : nullptr;
}

Engine::Camera* ToolServices::CameraInUse() const {
    // The camera set on the services wins; the controller is asked only when that reference is
    // empty, so PointerRay follows the same choice.
    if (Engine::Camera* own = camera.get()) {
        return own;
    }
    const InteractionController* owner = controller.get();
    return owner != nullptr ? owner->CameraInUse() : nullptr;
}

std::optional<Engine::Ray> ToolServices::PointerRay() const {
    const Engine::Camera* view = CameraInUse();
    if (windows == nullptr || view == nullptr) {
        return std::nullopt;
    }
    return ToolBehaviour::PointerRay(*windows, *view);
}

} // namespace Ostrane::Kavi7::Editing

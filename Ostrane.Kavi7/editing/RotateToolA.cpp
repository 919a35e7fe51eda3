/*
 * Supplies the rotate drag with a building part as its target. Attach finds the part's rotatable
 * model and holds both; the pose, size, lock and live angle then go through the model, while the
 * part provides the record for the undoable turn.
 */
#include "Ostrane.Kavi7/editing/RotateToolA.h"

#include "Ostrane.Kavi7/city/AttachSocket.h"
#include "Ostrane.Kavi7/city/BuildingPart.h"
#include "Ostrane.Kavi7/city/RotatablePart.h"
#include "Ostrane.Kavi7/editing/CommandHistory.h"
#include "Ostrane.Kavi7/editing/ICityEditor.h"
#include "engine/core/Debug.h"

namespace Ostrane::Kavi7::Editing {

void RotateToolA::Setup(const ToolServices& value, RotateObjectCommand::Factory* rotateFactory) {
    SetServices(value);
    factory = rotateFactory;
}

void RotateToolA::Attach(City::BuildingPart& part) {
    City::AttachSocket* socket = part.socket();
    // The model on the part's socket comes first; the part's own children are searched only when
    // there is no socket or it carries none.
    City::RotatablePart* rotatable = socket != nullptr ? socket->GetComponent<City::RotatablePart>() : nullptr;
    if (rotatable == nullptr) {
        rotatable = part.GetComponentInChildren<City::RotatablePart>();
    }
    // Returns before anything is stored, so whatever was attached earlier stays attached.
    if (rotatable == nullptr) {
        Engine::Debug::LogWarning("The part " + part.gameObject().name() + " has no rotatable model to turn", &part);
        return;
    }
    heldPart = Engine::Ref<City::BuildingPart>(&part);
    heldRotatable = Engine::Ref<City::RotatablePart>(rotatable);
    // Both references must be set by now, because BeginAttach reads the pivot, rotation, corners
    // and radius through them.
    BeginAttach();
}

City::BuildingPart* RotateToolA::part() const {
    return heldPart.get();
}

City::RotatablePart* RotateToolA::rotatable() const {
    return heldRotatable.get();
}

// Guards the accessors below, which use the held model without a null check; call them only while
// this is true.
bool RotateToolA::HasTarget() const {
    return heldRotatable.get() != nullptr && heldPart.get() != nullptr;
}

Engine::Vector3 RotateToolA::Pivot() const {
    return heldRotatable.get()->GetPosition();
}

Engine::Quaternion RotateToolA::TargetRotation() const {
    return heldRotatable.get()->GetRotation();
}

std::array<Engine::Vector3, 4> RotateToolA::Corners() const {
    return heldRotatable.get()->GetFootprint();
}

float RotateToolA::Radius() const {
    return heldRotatable.get()->GetSize();
}

void RotateToolA::SetLocked(bool value) {
    heldRotatable.get()->SetRotating(value);
}

void RotateToolA::ApplyAngle(float degrees) {
    heldRotatable.get()->SetRotation(degrees);
}

void RotateToolA::Submit(float oldAngle, float newAngle) {
    const City::BuildingPart* owner = heldPart.get();
    CommandHistory* history = toolServices().History();
    // Without a factory, a history or a record, the turn is not recorded, but the model keeps the
    // angle that the drag already gave it.
    if (factory != nullptr && history != nullptr && owner->record()) {
        history->Execute(factory->Create(owner->record(), oldAngle, newAngle));
    }
}

void RotateToolA::DropTarget() {
    heldPart = {};
    heldRotatable = {};
}

} // namespace Ostrane::Kavi7::Editing

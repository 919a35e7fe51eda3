/*
 * Supplies the rotate drag with a whole building as its target. The building gives the rotation
 * and the record, while its probe gives the pivot, corners and radius and takes the lock and the
 * live angle. Two extra markers, at the top and the base, are added to the default gizmo and
 * placed on each attach.
 */
#include "Ostrane.Kavi7/editing/RotateToolB.h"

#include "Ostrane.Kavi7/city/BoundsProbe.h"
#include "Ostrane.Kavi7/city/Building.h"
#include "Ostrane.Kavi7/city/BuildingRecord.h"
#include "Ostrane.Kavi7/city/HeightController.h"
#include "Ostrane.Kavi7/editing/CommandHistory.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace Ostrane::Kavi7::Editing {

namespace {

constexpr float MarkerRadius = 0.18f;
const Engine::Color MarkerColour{1.f, 1.f, 1.f, 0.6f};

// The marker is parented to the tool, so it moves and turns with the gizmo once placed.
Engine::Transform* AddMarker(Engine::Transform& parent, const std::string& name, float thickness) {
    Engine::GameObject& marker = *Engine::GameObject::Create(name, &parent);
    (void)GizmoShapes::AddFlatRing(marker.transform(), "Dot", MarkerRadius, thickness, MarkerColour, 0.03f);
    return &marker.transform();
}

} // namespace

void RotateToolB::Setup(const ToolServices& value, RotateBuildingCommand::Factory* rotateFactory) {
    SetServices(value);
    factory = rotateFactory;
}

void RotateToolB::Awake() {
    // Read before the base Awake, which fills these visuals itself; afterwards a default gizmo
    // would look authored and the extra markers would never be built.
    const bool authored = !visuals().colourShapes.empty() || visuals().disc;
    RotateTool::Awake();
    if (!authored && !extra.top && !extra.base) {
        extra.top = Engine::Ref<Engine::Transform>(AddMarker(transform(), "RotateTop", 0.f));
        extra.base = Engine::Ref<Engine::Transform>(AddMarker(transform(), "RotateBase", 0.06f));
    }
}

void RotateToolB::Attach(City::Building& building, City::BoundsProbe& probe) {
    // Both references are stored first because BeginAttach reads the target through them.
    heldBuilding = Engine::Ref<City::Building>(&building);
    heldProbe = Engine::Ref<City::BoundsProbe>(&probe);
    BeginAttach();
    // The markers are placed after BeginAttach has moved the root, which would otherwise drag them
    // along. A building without a height controller leaves the top marker where it was.
    if (Engine::Transform* top = extra.top.get()) {
        if (const auto* height = building.GetComponent<City::HeightController>()) {
            top->SetPosition(height->GetTopPosition());
        }
    }
    if (Engine::Transform* base = extra.base.get()) {
        base->SetPosition(building.transform().position());
    }
}

City::Building* RotateToolB::building() const {
    return heldBuilding.get();
}

City::BoundsProbe* RotateToolB::probe() const {
    return heldProbe.get();
}

// Both must still exist, since the accessors below use one or the other without a null check.
bool RotateToolB::HasTarget() const {
    return heldBuilding.get() != nullptr && heldProbe.get() != nullptr;
}

Engine::Vector3 RotateToolB::Pivot() const {
    return heldProbe.get()->GetPivot();
}

Engine::Quaternion RotateToolB::TargetRotation() const {
    return heldBuilding.get()->transform().rotation();
}

std::array<Engine::Vector3, 4> RotateToolB::Corners() const {
    return heldProbe.get()->GetCorners();
}

float RotateToolB::Radius() const {
    return heldProbe.get()->GetRadius();
}

void RotateToolB::SetLocked(bool value) {
    heldProbe.get()->SetLocked(value);
}

// The live angle goes to the probe, while TargetRotation reads the building's own transform, so
// the gizmo shows whatever rotation the building really has.
void RotateToolB::ApplyAngle(float degrees) {
    heldProbe.get()->SetAngle(degrees);
}

void RotateToolB::Submit(float oldAngle, float newAngle) {
    const City::Building* owner = heldBuilding.get();
    CommandHistory* history = toolServices().History();
    // The command gets the record's identifier, not the building object. If any of the three is
    // missing, nothing goes into the history.
    if (factory != nullptr && history != nullptr && owner->record()) {
        history->Execute(factory->Create(owner->record()->id, oldAngle, newAngle));
    }
    // Outside the condition, so it is called on each submitted turn, even one that was not
    // recorded or did not change the angle.
    firstUse.Fire(toolServices().signals);
}

void RotateToolB::DropTarget() {
    heldBuilding = {};
    heldProbe = {};
}

} // namespace Ostrane::Kavi7::Editing

/*
 * Answers questions about a building's lower part and ground position, and moves the building
 * together with its record. The building and the bounds helper are held as Engine::Ref and read
 * again through get() on each use, with a fallback when either is null. SetBuilding has to come
 * before MoveTo if the record and the building's listeners are to learn of the move.
 */
#include "Ostrane.Kavi7/city/PlacementProbe.h"

#include "Ostrane.Kavi7/city/Building.h"
#include "Ostrane.Kavi7/city/BuildingRecord.h"
#include "Ostrane.Kavi7/city/MeshBoundsHelper.h"
#include "Ostrane.Kavi7/city/PartModelDetails.h"
#include "engine/scene/Transform.h"

namespace Ostrane::Kavi7::City {

MeshBoundsHelper* PlacementProbe::bounds() const {
    return meshBounds.get();
}

void PlacementProbe::SetBounds(MeshBoundsHelper* value) {
    meshBounds = Engine::Ref<MeshBoundsHelper>(value);
}

void PlacementProbe::Awake() {
    // A helper handed over through SetBounds before Awake is kept.
    if (!meshBounds) {
        meshBounds = Engine::Ref<MeshBoundsHelper>(GetComponent<MeshBoundsHelper>());
    }
}

// A missing building or record counts as height 0 and missing model details as scale 1. With
// height 10 and scale 1 the limit is 3.3, so y = 3 is near the base and y = 4 is not.
bool PlacementProbe::IsNearBase(Engine::Vector3 point) const {
    const Building* target = owner.get();
    const float height = target != nullptr && target->record() ? target->record()->heightValue : 0.f;
    const MeshBoundsHelper* helper = meshBounds.get();
    const PartModelDetails* details = helper != nullptr ? helper->CurrentModelDetails() : nullptr;
    const float scale = details != nullptr ? details->scale() : 1.f;
    return point.y <= height * BaseShare * scale;
}

Engine::Vector3 PlacementProbe::GetHandlePosition() const {
    const Building* target = owner.get();
    Engine::Vector3 position = target != nullptr ? target->transform().position() : transform().position();
    position.y = 0.f;
    return position;
}

void PlacementProbe::MoveTo(Engine::Vector3 target) {
    const Engine::Vector3 moved{target.x, transform().position().y, target.z};
    transform().SetPosition(moved);
    if (Building* building = owner.get()) {
        // The record is written before Moved is raised, so a listener that reads it finds the new
        // position.
        if (building->record()) {
            building->record()->position = moved;
        }
        building->Moved.Invoke();
    }
}

void PlacementProbe::SetLocked(bool value) {
    isLocked = value;
    if (MeshBoundsHelper* helper = meshBounds.get()) {
        helper->SetInteractive(!value);
    }
}

Building* PlacementProbe::building() const {
    return owner.get();
}

void PlacementProbe::SetBuilding(Building* value) {
    owner = Engine::Ref<Building>(value);
}

} // namespace Ostrane::Kavi7::City

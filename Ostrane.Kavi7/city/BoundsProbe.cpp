/*
 * Answers questions about a building's footprint and turns or locks the building. Measurements
 * come from the mesh bounds helper, enlarged by the current model's scale, with fallbacks while
 * there is no helper. SetAngle writes to the transform and the building's record and then
 * announces the move, which makes listeners such as AreaInfluence apply again.
 */
#include "Ostrane.Kavi7/city/BoundsProbe.h"

#include <algorithm>

#include "Ostrane.Kavi7/city/Building.h"
#include "Ostrane.Kavi7/city/BuildingRecord.h"
#include "Ostrane.Kavi7/city/MeshBoundsHelper.h"
#include "Ostrane.Kavi7/city/PartModelDetails.h"
#include "engine/math/Bounds.h"
#include "engine/math/Quaternion.h"
#include "engine/scene/Transform.h"

namespace Ostrane::Kavi7::City {

MeshBoundsHelper* BoundsProbe::bounds() const {
    return meshBounds.get();
}

void BoundsProbe::SetBounds(MeshBoundsHelper* value) {
    meshBounds = Engine::Ref<MeshBoundsHelper>(value);
}

void BoundsProbe::Awake() {
    // A helper assigned before waking is kept; the search on the same object is just the fallback.
    if (!meshBounds) {
        meshBounds = Engine::Ref<MeshBoundsHelper>(GetComponent<MeshBoundsHelper>());
    }
}

Engine::Vector3 BoundsProbe::GetPivot() const {
    const MeshBoundsHelper* helper = meshBounds.get();
    return helper != nullptr ? helper->GetAnchorPoint() : transform().position();
}

std::array<Engine::Vector3, 4> BoundsProbe::GetCorners() const {
    const MeshBoundsHelper* helper = meshBounds.get();
    const Engine::Bounds box = helper != nullptr ? helper->GetColliderBounds() : Engine::Bounds{};
    const float scale = LevelScale();
    const float ex = box.extents.x * scale;
    const float ez = box.extents.z * scale;
    const float y = PivotHeight();
    const Engine::Vector3 c = box.center;
    // The corners run round the rectangle, so neighbours in the array share an edge. The scale
    // widens the box about its centre: centre x 2, z 3, half sizes 1 and 2 and scale 1.5 put the
    // first corner at x 3.5, z 6 and the third at x 0.5, z 0.
    return {Engine::Vector3{c.x + ex, y, c.z + ez}, Engine::Vector3{c.x - ex, y, c.z + ez},
            Engine::Vector3{c.x - ex, y, c.z - ez}, Engine::Vector3{c.x + ex, y, c.z - ez}};
}

float BoundsProbe::GetRadius() const {
    const MeshBoundsHelper* helper = meshBounds.get();
    const Engine::Bounds box = helper != nullptr ? helper->GetColliderBounds() : Engine::Bounds{};
    // Yields the full longer side of the footprint: half sizes 1 and 2 at scale 1.5 give 6.
    return std::max(2.f * box.extents.x, 2.f * box.extents.z) * LevelScale();
}

void BoundsProbe::SetAngle(float degrees) {
    const Engine::Quaternion rotation = Engine::Quaternion::Euler(0.f, degrees, 0.f);
    transform().SetRotation(rotation);
    if (Building* building = owner.get()) {
        // The record is updated before Moved is raised, so handlers find the same rotation there
        // and on the transform.
        if (building->record()) {
            building->record()->rotation = rotation;
        }
        building->Moved.Invoke();
    }
}

void BoundsProbe::SetLocked(bool value) {
    isLocked = value;
    if (MeshBoundsHelper* helper = meshBounds.get()) {
        helper->SetInteractive(!value);
    }
}

Building* BoundsProbe::building() const {
    return owner.get();
}

void BoundsProbe::SetBuilding(Building* value) {
    owner = Engine::Ref<Building>(value);
}

float BoundsProbe::LevelScale() const {
    const MeshBoundsHelper* helper = meshBounds.get();
    const PartModelDetails* details = helper != nullptr ? helper->CurrentModelDetails() : nullptr;
    // Without a helper or model details, a factor of 1 leaves the sizes as measured.
    return details != nullptr ? details->scale() : 1.f;
}

float BoundsProbe::PivotHeight() const {
    return GetPivot().y;
}

} // namespace Ostrane::Kavi7::City

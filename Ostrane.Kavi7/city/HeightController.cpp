/*
 * Turns requested heights into the building record's height and level, then tells the building's
 * listeners. Setup comes first: it binds the building, reads the range from the bounds helper and
 * subscribes to module offers. Later heights go through SetValue, and Reapply feeds the stored
 * height through it again. The locked minimum is taken when an offer arrives and counts while the
 * record marks an offer as pending.
 */
#include "Ostrane.Kavi7/city/HeightController.h"

#include "Ostrane.Kavi7/city/Building.h"
#include "Ostrane.Kavi7/city/BuildingLevelVisual.h"
#include "Ostrane.Kavi7/city/BuildingRecord.h"
#include "Ostrane.Kavi7/city/MeshBoundsHelper.h"
#include "engine/core/Exceptions.h"
#include "engine/math/Mathf.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace Ostrane::Kavi7::City {

namespace {

// Unlike std::clamp this stays defined when the locked minimum lies above the maximum: the lower bound
// wins, as it is tested first.
float ClampBetween(float value, float low, float high) {
    if (value < low) {
        return low;
    }
    return value > high ? high : value;
}

} // namespace

MeshBoundsHelper* HeightController::bounds() const {
    return meshBounds.get();
}

void HeightController::SetBounds(MeshBoundsHelper* value) {
    meshBounds = Engine::Ref<MeshBoundsHelper>(value);
}

// A helper given through SetBounds earlier is kept. Setup fills the range from the helper, so it
// must be set or found by then.
void HeightController::Awake() {
    if (!meshBounds) {
        meshBounds = Engine::Ref<MeshBoundsHelper>(GetComponent<MeshBoundsHelper>());
    }
}

void HeightController::Setup(Building& building) {
    // Bound first, because RequireRecord finds the record through the owner.
    owner = Engine::Ref<Building>(&building);
    BuildingRecord& record = RequireRecord();
    heightRange = {};
    if (const MeshBoundsHelper* helper = meshBounds.get()) {
        const auto [lowest, highest] = helper->GetHeightRange();
        heightRange = {lowest.y, highest.y};
    }
    if (record.heightValue == 0.f) {
        record.heightValue = heightRange.x;
    }
    // Dropping the held token first keeps a repeated Setup on the same building from subscribing
    // twice.
    building.ModuleOffered.Remove(offerToken);
    offerToken = building.ModuleOffered.Add(this, &HeightController::LockMinToCurrent);
}

void HeightController::OnPlaced(bool instant) {
    Reapply(instant);
}

void HeightController::OnRemoved(bool instant) {
    static_cast<void>(instant);
}

// When the stored height already lies within the allowed bounds, the value stays as it is,
// animated or not, but listeners are still told again.
void HeightController::Reapply(bool instant) {
    SetValue(RequireRecord().heightValue, instant);
}

void HeightController::SetValue(float value, bool instant) {
    BuildingRecord& record = RequireRecord();
    float target = ClampBetween(value, heightRange.x, heightRange.y);
    if (record.offerPending) {
        // Clamps the requested value afresh with the lock as lower bound: for range 10 to 30, lock
        // 18 and request 12, the first clamp gives 12 and this one 18.
        target = ClampBetween(value, lockedMinimum, heightRange.y);
    }
    if (!instant) {
        const float current = record.heightValue;
        // One call covers a share of the way, so an animation needs repeated calls: from 10
        // towards 30 at 0.1 gives 12, then 13.8.
        target = current + (target - current) * Engine::Mathf::Clamp01(smoothingFactor);
    }
    record.heightValue = target;
    // A building whose models share one top has nothing to climb: level 0, never a division by zero.
    const float span = heightRange.y - heightRange.x;
    // In a range of 10 to 30, height 15 gives 0.25. The clamp is needed because an animated step
    // from a stored height outside the range can still end outside it.
    record.level = span > 0.f ? Engine::Mathf::Clamp01((target - heightRange.x) / span) : 0.f;
    if (Building* building = owner.get()) {
        // Raised after both fields are stored, so a listener reading the record finds the new
        // state.
        building->HeightChanged.Invoke(record.level, record.heightValue, instant);
    }
}

void HeightController::LockMinToCurrent() {
    lockedMinimum = RequireRecord().heightValue;
}

float HeightController::Level() const {
    return RequireRecord().level;
}

float HeightController::Value() const {
    return RequireRecord().heightValue;
}

Engine::Vector3 HeightController::GetMinPosition() const {
    Engine::Vector3 position = owner ? owner->Position() : transform().position();
    position.y = heightRange.x;
    return position;
}

Engine::Vector3 HeightController::GetMaxPosition() const {
    Engine::Vector3 position = owner ? owner->Position() : transform().position();
    position.y = heightRange.y;
    return position;
}

Engine::Vector3 HeightController::GetTopPosition() const {
    const MeshBoundsHelper* helper = meshBounds.get();
    return helper != nullptr ? helper->GetTopPoint() : transform().position();
}

bool HeightController::IsAboveTop(Engine::Vector3 point) const {
    const MeshBoundsHelper* helper = meshBounds.get();
    if (helper == nullptr) {
        return false;
    }
    const Engine::Bounds box = helper->GetColliderBounds();
    // Compares height alone, ignoring x and z: with the box top at 20 and a margin of 0.5, points
    // from 19.5 up pass.
    return point.y >= box.center.y + box.extents.y - margin;
}

void HeightController::SetLocked(bool value) {
    isLocked = value;
    if (MeshBoundsHelper* helper = meshBounds.get()) {
        helper->SetInteractive(!value);
    }
}

Building* HeightController::building() const {
    return owner.get();
}

BuildingRecord& HeightController::RequireRecord() const {
    const Building* building = owner.get();
    if (building == nullptr || !building->record()) {
        throw Engine::InvalidOperationException(
            "The height controller of '" + gameObject().name() +
            "' has no building record yet; the building must be set up (Building::Init) first.");
    }
    return *building->record();
}

} // namespace Ostrane::Kavi7::City

/*
 * Decides whether a part model may stand on a hit surface and with which rotation, and prepares
 * the model once its part is built. TryGetPlacement tests the hit height first and then the
 * surface normal, and derives the rotation from the model axis that has to meet that normal. Setup
 * works on the placed part instead: it hides objects, seeds the random generator, stores the owner
 * and may start effects.
 */
#include "Ostrane.Kavi7/city/AttachSocket.h"

#include <cmath>
#include <string>

#include "Ostrane.Kavi7/camera/PlacementEffect.h"
#include "Ostrane.Kavi7/city/BuildingPart.h"
#include "Ostrane.Kavi7/city/PlacedItemRecord.h"
#include "engine/core/Debug.h"
#include "engine/core/Exceptions.h"
#include "engine/math/Random.h"
#include "engine/physics/Collider.h"
#include "engine/render/MeshFilter.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace Ostrane::Kavi7::City {

namespace {

float UpAlignment(Engine::Vector3 normal) {
    // The absolute value makes a ceiling's downward normal count the same as a floor's upward one.
    return std::fabs(Engine::Vector3::Dot(normal, Engine::Vector3::up));
}

void WarnEmptyEffect(const AttachSocket& socket) {
    Engine::Debug::LogWarning("The part model '" + socket.gameObject().name() +
                                  "' lists an empty placement effect; fill or remove the entry.",
                              &socket.gameObject());
}

} // namespace

bool AttachSocket::TryGetPlacement(Engine::Vector3 normal, float hitHeight, Engine::Quaternion& rotation) const {
    rotation = Engine::Quaternion::identity;
    // A hit at exactly GroundHeight passes both height rules, as each comparison is strict.
    if (config.heightRule == HeightRule::GroundOnly && hitHeight > GroundHeight) {
        return false;
    }
    if (config.heightRule == HeightRule::RaisedOnly && hitHeight < GroundHeight) {
        return false;
    }
    switch (config.surfaceRule) {
    case SurfaceRule::AnySurface: {
        const Engine::Vector3 euler = Engine::Quaternion::FromToRotation(GetAxis(), normal).eulerAngles();
        // Roll is dropped, so the part tilts and turns to the surface without spinning about its
        // own z axis.
        rotation = Engine::Quaternion::Euler(euler.x, euler.y, 0.f);
        return true;
    }
    case SurfaceRule::FloorOrCeiling:
        if (!IsFloorNormal(normal)) {
            return false;
        }
        rotation = GetAlignedRotation(normal);
        return true;
    case SurfaceRule::Wall: {
        if (!IsWallNormal(normal)) {
            return false;
        }
        const Engine::Vector3 euler = Engine::Quaternion::FromToRotation(GetAxis(), normal).eulerAngles();
        // Keeping just the yaw leaves the part upright even when the wall leans within the
        // tolerance.
        rotation = Engine::Quaternion::Euler(0.f, euler.y, 0.f);
        return true;
    }
    }
    // Reached for a surface rule outside the enum, which refuses the placement.
    return false;
}

Engine::Vector3 AttachSocket::GetAxis() const {
    switch (config.axis) {
    case SocketAxis::Up:
        return Engine::Vector3::up;
    case SocketAxis::Forward:
        return Engine::Vector3::forward;
    default:
        throw Engine::ArgumentOutOfRangeException("The socket axis of '" + gameObject().name() + "' is " +
                                                  std::to_string(static_cast<int>(config.axis)) +
                                                  "; only 0 (up) and 1 (forward) are valid.");
    }
}

bool AttachSocket::IsFloorNormal(Engine::Vector3 normal) const {
    // At a tolerance of 0.1 the alignment must be at least 0.9, a slope of up to about 26 degrees.
    // Walls need less than 0.1, within about 6 degrees of vertical, so a 45 degree slope is
    // neither.
    return UpAlignment(normal) >= 1.f - config.tolerance;
}

bool AttachSocket::IsWallNormal(Engine::Vector3 normal) const {
    return UpAlignment(normal) < config.tolerance;
}

Engine::Quaternion AttachSocket::GetAlignedRotation(Engine::Vector3 normal) const {
    // The mesh's own turn is applied first and the turn onto the normal second; swapping the
    // factors would give a different pose.
    return Engine::Quaternion::FromToRotation(GetAxis(), normal) * MeshLocalRotation();
}

Engine::Quaternion AttachSocket::MeshLocalRotation() const {
    if (const Engine::MeshFilter* filter = config.mesh.get()) {
        return filter->transform().localRotation();
    }
    return Engine::Quaternion::identity;
}

void AttachSocket::Setup(BuildingPart& owner) {
    for (const auto& hidden : config.hiddenObjects) {
        if (Engine::GameObject* object = hidden.get()) {
            object->SetActive(false);
        }
    }
    if (const auto& record = owner.record()) {
        // Seeding comes before the effects, so random draws they make while starting follow from
        // the part's id. Without a record the generator keeps its state.
        Engine::Random::InitState(record->id.GetHashCode());
    }
    owningPart = Engine::Ref<BuildingPart>(&owner);
    if (owner.record() && owner.record()->fromModuleSlot) {
        PlayEffects(owner);
    }
}

void AttachSocket::PlayEffects(BuildingPart& owner) {
    for (const auto& entry : config.placementEffects) {
        Camera::PlacementEffect* effect = entry.get();
        if (effect == nullptr) {
            WarnEmptyEffect(*this);
        } else if (effect->enabled()) {
            // The returned tween is dropped because nothing here waits for the effect to end.
            static_cast<void>(effect->PlayOnPart(owner));
        }
    }
}

void AttachSocket::Awake() {
    // Both values are taken once, so later changes to the collider or pivot do not show in the
    // getters.
    if (const Engine::Collider* collider = config.collider.get()) {
        cachedExtents = collider->bounds().extents;
    }
    if (const Engine::Transform* pivot = config.pivot.get()) {
        cachedPivotRotation = pivot->rotation();
    }
}

BuildingPart* AttachSocket::part() const {
    return owningPart.get();
}

} // namespace Ostrane::Kavi7::City

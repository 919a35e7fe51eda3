/*
 * Keeps an object's yaw in step with its part's record. Setup either applies the angle stored
 * under the object's name or stores the current one; later turns, from rotate requests or direct
 * calls, go through SetRotation, which writes the record before turning the object. The getters
 * prefer the configured references and fall back to the part or the object's own transform.
 * Without an owner the object still turns, but nothing is stored.
 */
#include "Ostrane.Kavi7/city/RotatablePart.h"

#include <algorithm>

#include "Ostrane.Kavi7/city/AttachSocket.h"
#include "Ostrane.Kavi7/city/BuildingPart.h"
#include "Ostrane.Kavi7/city/PlacedItemRecord.h"
#include "engine/physics/Collider.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace Ostrane::Kavi7::City {

void RotatablePart::Setup(BuildingPart& part) {
    owner = Engine::Ref<BuildingPart>(&part);
    // Dropping the earlier token first keeps a second Setup on the same part from handling each
    // rotate request twice.
    part.RotateRequested.Remove(rotateToken);
    rotateToken = part.RotateRequested.Add(this, &RotatablePart::OnRotateRequested);
    if (!part.record()) {
        return;
    }
    const Engine::Value key(gameObject().name());
    const Engine::Value* stored = part.record()->choices.Find(key);
    // Only a Float counts as a stored angle; a missing entry or one of another kind is overwritten
    // with the source's yaw.
    if (stored != nullptr && stored->kind() == Engine::ValueKind::Float) {
        SetRotation(stored->AsFloat());
    } else {
        part.record()->choices.Set(key, Engine::Value(Source().rotation().eulerAngles().y));
    }
}

void RotatablePart::OnPlaced(bool instant) {
    static_cast<void>(instant);
}

void RotatablePart::OnRemoved(bool instant) {
    static_cast<void>(instant);
    if (BuildingPart* part = owner.get()) {
        part->RotateRequested.Remove(rotateToken);
    }
    rotateToken = {};
}

void RotatablePart::SetRotation(float angle) {
    if (BuildingPart* part = owner.get(); part != nullptr && part->record()) {
        part->record()->choices.Set(Engine::Value(gameObject().name()), Engine::Value(angle));
    }
    transform().SetRotation(Engine::Quaternion::Euler(0.f, angle, 0.f));
}

Engine::Quaternion RotatablePart::GetRotation() const {
    return Source().rotation();
}

Engine::Vector3 RotatablePart::GetPosition() const {
    if (const Engine::Transform* anchor = config.anchor.get()) {
        return anchor->position();
    }
    const BuildingPart* part = owner.get();
    const AttachSocket* socket = part != nullptr ? part->socket() : nullptr;
    // The pivot falls back in order: configured anchor, then the part's socket, then this object's
    // own position.
    return socket != nullptr ? socket->transform().position() : transform().position();
}

float RotatablePart::GetSize() const {
    const BuildingPart* part = owner.get();
    const Engine::Collider* collider = part != nullptr ? part->rootCollider() : nullptr;
    if (collider == nullptr) {
        return 0.f;
    }
    const Engine::Vector3 size = collider->bounds().size();
    return std::max(size.x, size.z);
}

std::array<Engine::Vector3, 4> RotatablePart::GetFootprint() const {
    const BuildingPart* part = owner.get();
    const Engine::Collider* collider = part != nullptr ? part->rootCollider() : nullptr;
    const Engine::Bounds box = collider != nullptr ? collider->bounds() : Engine::Bounds{};
    const float y = GetPosition().y;
    const Engine::Vector3 low = box.min();
    const Engine::Vector3 high = box.max();
    // Only the height comes from the pivot: a box from x 2 to 6 and z 5 to 9 with the pivot at y 1
    // gives (6, 1, 9), (2, 1, 9), (2, 1, 5), (6, 1, 5).
    return {Engine::Vector3{high.x, y, high.z}, Engine::Vector3{low.x, y, high.z}, Engine::Vector3{low.x, y, low.z},
            Engine::Vector3{high.x, y, low.z}};
}

BuildingPart* RotatablePart::part() const {
    return owner.get();
}

void RotatablePart::OnRotateRequested(float angle) {
    SetRotation(angle);
}

const Engine::Transform& RotatablePart::Source() const {
    const Engine::Transform* source = config.rotationSource.get();
    return source != nullptr ? *source : transform();
}

} // namespace Ostrane::Kavi7::City

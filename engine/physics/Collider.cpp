#include "engine/physics/Collider.h"

#include "engine/physics/Rigidbody.h"
#include "engine/physics/detail/BulletMath.h"
#include "engine/physics/detail/ColliderBody.h"
#include "engine/physics/detail/CollisionWorld.h"
#include "engine/physics/detail/PhysicsWorlds.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"

namespace Engine {

Collider::Collider(ColliderSettings& settings) : common(settings), body(std::make_unique<detail::ColliderBody>()) {
    body->collider = this;
    body->owner = &gameObject();
    body->object.setUserPointer(body.get());
    detail::PhysicsWorlds::Instance().Register(*this);
}

Collider::~Collider() {
    detail::PhysicsWorlds::Instance().Unregister(*this);
}

void Collider::SetEnabled(bool value) {
    common.enabled = value;
    body->enabled = value;
}

void Collider::SetIsTrigger(bool value) {
    if (common.isTrigger == value) {
        return;
    }
    common.isTrigger = value;
    body->isTrigger = value;
    detail::PhysicsWorlds::Instance().SetTrigger(*this, value);
}

Rigidbody* Collider::attachedRigidbody() const {
    return GetComponentInParent<Rigidbody>(true);
}

Bounds Collider::bounds() const {
    if (!IsQueryable()) {
        return {};
    }
    auto& worlds = detail::PhysicsWorlds::Instance();
    worlds.Sync();
    if (body->world == nullptr) {
        return {};
    }
    btVector3 min;
    btVector3 max;
    body->object.getCollisionShape()->getAabb(body->object.getWorldTransform(), min, max);
    Bounds box;
    box.SetMinMax(detail::FromBullet(min), detail::FromBullet(max));
    return box;
}

void Collider::SettingsChanged() {
    body->shapeStale = true;
    body->enabled = common.enabled;
    body->isTrigger = common.isTrigger;
    auto& worlds = detail::PhysicsWorlds::Instance();
    worlds.SetTrigger(*this, common.isTrigger);
    worlds.Queue(*this);
}

bool Collider::IsQueryable() const {
    return common.enabled && IsAlive() && gameObject().activeInHierarchy();
}

void Collider::SyncBody() {
    const Transform& pose = transform();
    const Vector3 scale = pose.lossyScale();
    const Quaternion rotation = pose.rotation().normalized();
    const Vector3 origin = pose.TransformPoint(ShapeCenter());
    bool reshaped = false;
    if (body->shapeStale || !(scale == body->shapeScale && detail::IsFinite(scale))) {
        body->shape = detail::IsFinite(scale) ? MakeShape(scale) : detail::ColliderShape{};
        body->shapeScale = scale;
        body->shapeStale = false;
        reshaped = true;
    }
    auto& worlds = detail::PhysicsWorlds::Instance();
    // A body with no shape or a pose that is not finite stays out of every world: Bullet's trees cannot
    // hold non-finite bounds.
    if (!body->shape.shape || !detail::IsFinite(origin) || !detail::IsFinite(rotation)) {
        worlds.PlaceBody(*body, 0);
        return;
    }
    body->object.setWorldTransform(btTransform(detail::ToBullet(rotation), detail::ToBullet(origin)));
    const int sceneId = gameObject().scene()->GetInstanceID();
    if (reshaped || body->world == nullptr || body->sceneId != sceneId) {
        worlds.PlaceBody(*body, sceneId); // enters the world with the bounds of the pose just set
    } else {
        body->world->UpdateBounds(*body);
    }
}

} // namespace Engine

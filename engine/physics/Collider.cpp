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
    // Only this collider is brought up to date, and it stays queued: a collider placed and then moved
    // before any query enters the collision world once, where it ends up.
    if (body->queueSlot != detail::ColliderBody::NotQueued ? !RefreshBody() : body->world == nullptr) {
        return {};
    }
    btVector3 min;
    btVector3 max;
    body->shape.shape->getAabb(body->object.getWorldTransform(), min, max);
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

bool Collider::RefreshBody() const {
    const Transform& pose = transform();
    const Vector3 scale = pose.lossyScale();
    const Quaternion rotation = pose.rotation().normalized();
    const Vector3 origin = pose.TransformPoint(ShapeCenter());
    if (body->shapeStale || !(scale == body->shapeScale && detail::IsFinite(scale))) {
        // A world still holds the shape it was placed with until the body is placed again.
        if (body->world != nullptr && !body->placedShape.shape) {
            body->placedShape = std::move(body->shape);
        }
        body->shape = detail::IsFinite(scale) ? MakeShape(scale) : detail::ColliderShape{};
        body->shapeScale = scale;
        body->shapeStale = false;
        if (body->world == nullptr) {
            body->object.setCollisionShape(body->shape.shape.get());
        }
    }
    // A body with no shape or a pose that is not finite stays out of every world: Bullet's trees cannot
    // hold non-finite bounds.
    if (!body->shape.shape || !detail::IsFinite(origin) || !detail::IsFinite(rotation)) {
        return false;
    }
    body->object.setWorldTransform(btTransform(detail::ToBullet(rotation), detail::ToBullet(origin)));
    return true;
}

void Collider::SyncBody() {
    auto& worlds = detail::PhysicsWorlds::Instance();
    if (!RefreshBody()) {
        worlds.PlaceBody(*body, 0);
        return;
    }
    const int sceneId = gameObject().scene()->GetInstanceID();
    if (body->placedShape.shape || body->world == nullptr || body->sceneId != sceneId) {
        worlds.PlaceBody(*body, sceneId); // enters the world with the bounds of the pose just set
    } else {
        body->world->UpdateBounds(*body);
    }
}

} // namespace Engine

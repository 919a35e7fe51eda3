/*
 * Turns a centre and radius into a Bullet sphere. Each change to the settings is followed by
 * SettingsChanged, while MakeShape applies the world scale to the radius only.
 */
#include "engine/physics/SphereCollider.h"

#include <BulletCollision/CollisionShapes/btSphereShape.h>
#include <algorithm>
#include <cmath>

#include "engine/physics/detail/ColliderBody.h"
#include "engine/scene/GameObject.h"

namespace Engine {

SphereCollider::SphereCollider() : Collider(settings) {}

void SphereCollider::SetCenter(Vector3 value) {
    settings.center = value;
    SettingsChanged();
}

void SphereCollider::SetRadius(float value) {
    // Finiteness is checked first because std::max would let infinity through.
    settings.radius = std::isfinite(value) ? std::max(value, 0.0f) : 0.0f;
    SettingsChanged();
}

Component* SphereCollider::CloneInto(GameObject& target, CloneMap& map) const {
    static_cast<void>(map);
    auto* copy = target.AddComponent<SphereCollider>();
    copy->settings = settings;
    copy->SettingsChanged();
    return copy;
}

detail::ColliderShape SphereCollider::MakeShape(Vector3 worldScale) const {
    // Absolute values keep mirrored objects positive: radius 0.5 under scale (1, -3, 2) gives 1.5.
    const float scale = std::max({std::abs(worldScale.x), std::abs(worldScale.y), std::abs(worldScale.z)});
    const float radius = settings.radius * scale;
    if (!std::isfinite(radius)) {
        return {};
    }
    return {std::make_unique<btSphereShape>(radius), nullptr};
}

} // namespace Engine

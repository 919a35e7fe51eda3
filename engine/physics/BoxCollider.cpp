/*
 * Supplies the box shape for the Collider base. The setters store a value and call
 * SettingsChanged, which marks the shape stale and queues the collider; the base calls MakeShape
 * later, when it refreshes the body.
 */
#include "engine/physics/BoxCollider.h"

#include <BulletCollision/CollisionShapes/btBoxShape.h>
#include <cmath>

#include "engine/physics/detail/BulletMath.h"
#include "engine/physics/detail/ColliderBody.h"
#include "engine/scene/GameObject.h"

namespace Engine {

// The base runs before settings is constructed, so it may only bind the reference.
BoxCollider::BoxCollider() : Collider(settings) {}

void BoxCollider::SetCenter(Vector3 value) {
    settings.center = value;
    SettingsChanged();
}

void BoxCollider::SetSize(Vector3 value) {
    settings.size = value;
    SettingsChanged();
}

Component* BoxCollider::CloneInto(GameObject& target, CloneMap& map) const {
    static_cast<void>(map);
    auto* copy = target.AddComponent<BoxCollider>();
    copy->settings = settings;
    // Copying settings bypasses the setters, so the body is told here.
    copy->SettingsChanged();
    return copy;
}

detail::ColliderShape BoxCollider::MakeShape(Vector3 worldScale) const {
    const Vector3 half = Vector3::Scale(settings.size, worldScale) * 0.5f;
    // Half extents must not be negative: size 2 at scale -3 gives -3, stored as 3.
    const btVector3 extents(std::abs(half.x), std::abs(half.y), std::abs(half.z));
    if (!std::isfinite(extents.x()) || !std::isfinite(extents.y()) || !std::isfinite(extents.z())) {
        // An empty shape keeps the body out of the worlds.
        return {};
    }
    auto box = std::make_unique<btBoxShape>(extents);
    // No rounding margin: rays and overlaps meet the box's true faces and corners.
    box->setMargin(0.0f);
    return {std::move(box), nullptr};
}

} // namespace Engine

#pragma once

#include <memory>

#include "engine/core/Ref.h"
#include "engine/math/Bounds.h"
#include "engine/math/Vector3.h"
#include "engine/physics/PhysicMaterial.h"
#include "engine/scene/Component.h"

namespace Engine {

class Rigidbody;

namespace detail {
struct ColliderAccess;
struct ColliderBody;
struct ColliderShape;
} // namespace detail

// What every collider has; part of each collider type's settings.
struct ColliderSettings {
    bool enabled = true;
    bool isTrigger = false;
    Ref<PhysicMaterial> sharedMaterial;
};

// Base of the shapes that physics queries find. A collider lives in the collision world of its object's
// scene and follows its transform at once: a query made right after the object (or a parent) moved,
// turned, scaled or was re-parented finds it where it now is. Disabled colliders and colliders of objects
// inactive in the hierarchy are never found and take part in no trigger.
class Collider : public Component {
public:
    ~Collider() override;

    [[nodiscard]] bool enabled() const { return common.enabled; }
    void SetEnabled(bool value);
    // A trigger is found by queries only when they ask for triggers (Physics::queriesHitTriggers,
    // QueryTriggerInteraction) and reports overlaps to TriggerListener behaviours.
    [[nodiscard]] bool isTrigger() const { return common.isTrigger; }
    void SetIsTrigger(bool value);
    [[nodiscard]] PhysicMaterial* sharedMaterial() const { return common.sharedMaterial.get(); }
    void SetSharedMaterial(PhysicMaterial* material) { common.sharedMaterial = Ref<PhysicMaterial>(material); }

    // The Rigidbody on this object or the nearest ancestor, or null.
    [[nodiscard]] Rigidbody* attachedRigidbody() const;
    // The world-space box around the shape; empty (all zero) while the collider is disabled, its object
    // inactive, or it has no shape (a mesh collider without a mesh).
    [[nodiscard]] Bounds bounds() const;

protected:
    // `settings` is the derived type's settings member (a ColliderSettings part of it), which must
    // outlive this base: a member of the derived class does.
    explicit Collider(ColliderSettings& settings);

    // Derived types call this whenever their settings change other than through the setters above (a
    // shape setting, or a clone that copied them all).
    void SettingsChanged();

    // The shape for the object's current world scale (signed: a negative axis mirrors the shape), or an
    // empty one when there is nothing to collide with (no mesh, a flat scale a mesh cannot take).
    [[nodiscard]] virtual detail::ColliderShape MakeShape(Vector3 worldScale) const = 0;
    // Where the shape's origin sits in the object's own space.
    [[nodiscard]] virtual Vector3 ShapeCenter() const { return Vector3::zero; }

private:
    friend struct detail::ColliderAccess;

    // Brings the Bullet object up to date with the settings and the transform, in its world.
    void SyncBody();
    // Brings the shape and the Bullet object's pose up to date without touching any world; false when
    // the body belongs in none (no shape, or a pose that is not finite).
    bool RefreshBody() const;
    [[nodiscard]] bool IsQueryable() const;

    ColliderSettings& common;
    std::unique_ptr<detail::ColliderBody> body;
};

} // namespace Engine

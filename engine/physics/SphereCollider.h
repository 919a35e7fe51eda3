#pragma once

#include "engine/physics/Collider.h"

namespace Engine {

struct SphereColliderSettings : ColliderSettings {
    Vector3 center = Vector3::zero;
    float radius = 0.5f;
};

// A sphere in the object's space. Under non-uniform scale it stays a sphere, sized by the largest axis.
class SphereCollider final : public Collider {
public:
    SphereCollider();

    [[nodiscard]] Vector3 center() const { return settings.center; }
    void SetCenter(Vector3 value);
    [[nodiscard]] float radius() const { return settings.radius; }
    // Negative or non-finite radii count as 0.
    void SetRadius(float value);

    Component* CloneInto(GameObject& target, CloneMap& map) const override;

private:
    [[nodiscard]] detail::ColliderShape MakeShape(Vector3 worldScale) const override;
    [[nodiscard]] Vector3 ShapeCenter() const override { return settings.center; }

    SphereColliderSettings settings;
};

} // namespace Engine

#pragma once

#include "engine/physics/Collider.h"

namespace Engine {

struct BoxColliderSettings : ColliderSettings {
    Vector3 center = Vector3::zero;
    Vector3 size = Vector3::one;
};

// A box in the object's space: centre and size, scaled with the object (any axis, also negative).
class BoxCollider final : public Collider {
public:
    BoxCollider();

    [[nodiscard]] Vector3 center() const { return settings.center; }
    void SetCenter(Vector3 value);
    [[nodiscard]] Vector3 size() const { return settings.size; }
    // Negative components count as their size.
    void SetSize(Vector3 value);

    Component* CloneInto(GameObject& target, CloneMap& map) const override;

private:
    [[nodiscard]] detail::ColliderShape MakeShape(Vector3 worldScale) const override;
    [[nodiscard]] Vector3 ShapeCenter() const override { return settings.center; }

    BoxColliderSettings settings;
};

} // namespace Engine

#pragma once

#include "engine/core/Ref.h"
#include "engine/math/Vector3.h"

namespace Engine {

class Collider;
class Rigidbody;
class Transform;

// One query hit. The collider is held weakly: once it is destroyed collider(), rigidbody() and
// transform() return null, while the values stay as they were.
struct RaycastHit {
    Vector3 point;          // where the ray met the surface (for a sphere cast: where the sphere touched it)
    Vector3 normal;         // unit surface normal at the point, facing the query
    float distance = 0.0f;  // from the query's origin along its direction
    int triangleIndex = -1; // the mesh triangle hit (its first index / 3), -1 for other colliders
    Ref<Collider> hitCollider;

    [[nodiscard]] Collider* collider() const { return hitCollider.get(); }
    // The collider's attached Rigidbody, or null.
    [[nodiscard]] Rigidbody* rigidbody() const;
    // The Rigidbody's transform when the collider has one, else the collider's own.
    [[nodiscard]] Transform* transform() const;
};

} // namespace Engine

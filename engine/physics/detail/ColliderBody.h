#pragma once

#include <BulletCollision/CollisionDispatch/btCollisionObject.h>
#include <BulletCollision/CollisionShapes/btCollisionShape.h>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "engine/math/Vector3.h"

namespace Engine::detail {

class CollisionWorld;

// A collider's Bullet shape, and what it shares with other colliders (the triangle tree of a mesh).
struct ColliderShape {
    std::unique_ptr<btCollisionShape> shape;
    std::shared_ptr<const void> shared; // kept alive while `shape` refers to it
};

// The Bullet side of one collider. The collision object's user pointer is the Collider.
struct ColliderBody {
    static constexpr std::size_t NotQueued = static_cast<std::size_t>(-1);

    btCollisionObject object;
    ColliderShape shape;
    Vector3 shapeScale;                // the world scale `shape` was made for
    bool shapeStale = true;            // settings changed since `shape` was made
    CollisionWorld* world = nullptr;   // the world the object is in; null while it is in none
    int sceneId = 0;                   // instance id of the scene whose world holds it
    std::size_t queueSlot = NotQueued; // place in the sync queue
    std::uint32_t queryStamp = 0;      // the last overlap query that found it (de-duplicates contacts)
};

} // namespace Engine::detail

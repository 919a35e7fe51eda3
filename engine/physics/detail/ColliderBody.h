#pragma once

#include <BulletCollision/CollisionDispatch/btCollisionObject.h>
#include <BulletCollision/CollisionShapes/btCollisionShape.h>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "engine/math/Vector3.h"

namespace Engine {
class Collider;
class GameObject;
} // namespace Engine

namespace Engine::detail {

class CollisionWorld;

// A collider's Bullet shape, and what it shares with other colliders (the triangle tree of a mesh).
struct ColliderShape {
    std::unique_ptr<btCollisionShape> shape;
    std::shared_ptr<const void> shared; // kept alive while `shape` refers to it
};

// The Bullet side of one collider. The collision object's user pointer is this body. What a query's
// filter reads comes first, so that checking a candidate touches as little memory as possible.
struct ColliderBody final {
    static constexpr std::size_t NotQueued = static_cast<std::size_t>(-1);

    // Bodies come from a pool of contiguous blocks, not from wherever the heap puts them between the
    // engine's other objects: a query walks many of them, and neighbours in memory make that cheaper.
    // Main thread only.
    static void* operator new(std::size_t size);
    static void operator delete(void* body) noexcept;

    Collider* collider = nullptr;
    const GameObject* owner = nullptr; // the collider's game object
    bool enabled = true;               // mirrors of the collider's settings
    bool isTrigger = false;
    btCollisionObject object;
    ColliderShape shape;
    ColliderShape placedShape;           // the shape its world still holds, once `shape` was remade outside a sync
    Vector3 shapeScale;                  // the world scale `shape` was made for
    bool shapeStale = true;              // settings changed since `shape` was made
    CollisionWorld* world = nullptr;     // the world the object is in; null while it is in none
    int sceneId = 0;                     // instance id of the scene whose world holds it
    std::size_t queueSlot = NotQueued;   // place in the sync queue
    std::uint32_t queryStamp = 0;        // the last overlap query that found it (de-duplicates contacts)
    Collider* nextOnTransform = nullptr; // the next collider on the same transform (see PhysicsWorlds)
};

} // namespace Engine::detail

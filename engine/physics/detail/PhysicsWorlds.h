#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <memory_resource>
#include <unordered_map>
#include <vector>

class btCollisionConfiguration;
class btCollisionDispatcher;

namespace Engine {
class Collider;
class Transform;
} // namespace Engine

namespace Engine::detail {

class CollisionWorld;
class TriggerTracker;
struct ColliderBody;

// Every collider and the collision world of each scene that has colliders (made with its first
// collider, dropped with its last). Colliders whose settings or transform changed wait in a queue that
// every query and fixed step applies first, so no query ever sees a stale pose. Main thread only; lives
// for the whole run (colliders of the persistent scene may outlive static destruction).
class PhysicsWorlds {
public:
    static PhysicsWorlds& Instance();

    void Register(Collider& collider);
    void Unregister(Collider& collider);
    // The collider's pose or shape must be brought up to date before the next query.
    void Queue(Collider& collider);
    void SetTrigger(Collider& collider, bool isTrigger);

    // Applies the queue.
    void Sync();
    // Puts the body, with its current shape, into the world of the scene with that instance id (made
    // when missing), or takes it out of its world when sceneId is 0 or it has no shape.
    void PlaceBody(ColliderBody& body, int sceneId);

    // Worlds by scene instance id, so queries visit them in a fixed order.
    [[nodiscard]] const std::map<int, std::unique_ptr<CollisionWorld>>& worlds() const { return worldsByScene; }
    // A number no earlier overlap query used.
    [[nodiscard]] std::uint32_t NextStamp() { return ++stamp; }

    // Trigger enter, stay and exit for the fixed step that runs now.
    void FixedStep();

private:
    PhysicsWorlds();
    ~PhysicsWorlds();

    static void OnPoseChanged(Transform& transform);

    std::unique_ptr<btCollisionConfiguration> configuration;
    std::unique_ptr<btCollisionDispatcher> dispatcher;
    std::map<int, std::unique_ptr<CollisionWorld>> worldsByScene;
    // The first collider of each watched transform, so a move finds them without scanning components;
    // the others follow in order of registration through their bodies' nextOnTransform. Its entries come
    // from pooled blocks rather than one heap block each: a city registers thousands of colliders at once.
    std::pmr::unsynchronized_pool_resource entryPool;
    std::pmr::unordered_map<const Transform*, Collider*> firstColliderOf{&entryPool};
    std::vector<Collider*> queue; // null where a queued collider died
    std::unique_ptr<TriggerTracker> triggers;
    std::uint32_t stamp = 0;
};

} // namespace Engine::detail

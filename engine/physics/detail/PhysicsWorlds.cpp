/*
 * Collects collider changes and applies them in one pass. Registration and transform moves put a
 * collider in the queue, and Sync drains it, handing each collider to ColliderAccess::Sync.
 * PlaceBody moves a body between scene worlds, creating them on demand. Colliders on one transform
 * form a linked list through their bodies, headed by a map entry, so one move queues them all.
 */
#include "engine/physics/detail/PhysicsWorlds.h"

#include <BulletCollision/CollisionDispatch/btCollisionDispatcher.h>
#include <BulletCollision/CollisionDispatch/btDefaultCollisionConfiguration.h>
#include <algorithm>

#include "engine/loop/FrameLoop.h"
#include "engine/physics/Collider.h"
#include "engine/physics/detail/ColliderAccess.h"
#include "engine/physics/detail/CollisionWorld.h"
#include "engine/physics/detail/TriggerTracker.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/detail/PoseWatch.h"

namespace Engine::detail {

PhysicsWorlds& PhysicsWorlds::Instance() {
    // Never destroyed: colliders of objects that live until exit unregister during static destruction.
    static PhysicsWorlds* instance = new PhysicsWorlds();
    return *instance;
}

PhysicsWorlds::PhysicsWorlds()
    : configuration(std::make_unique<btDefaultCollisionConfiguration>()),
      dispatcher(std::make_unique<btCollisionDispatcher>(configuration.get())),
      triggers(std::make_unique<TriggerTracker>()) {
    // Both callbacks go through Instance(), so neither may fire until this constructor has
    // returned.
    PoseWatch::SetListener(&PhysicsWorlds::OnPoseChanged);
    FrameLoop::SetPhysicsStep([] { Instance().FixedStep(); });
}

// Defined here because the header only forward-declares the types its unique_ptr members delete.
PhysicsWorlds::~PhysicsWorlds() = default;

void PhysicsWorlds::OnPoseChanged(Transform& transform) {
    PhysicsWorlds& worlds = Instance();
    const auto found = worlds.firstColliderOf.find(&transform);
    if (found == worlds.firstColliderOf.end()) {
        return;
    }
    for (Collider* collider = found->second; collider != nullptr;
         collider = ColliderAccess::Body(*collider).nextOnTransform) {
        worlds.Queue(*collider);
    }
}

void PhysicsWorlds::Register(Collider& collider) {
    PoseWatch::AddWatcher(collider.transform());
    // `link` points at the pointer to change, first the map's slot and then each nextOnTransform,
    // so an empty list needs no special case.
    Collider** link = &firstColliderOf[&collider.transform()];
    while (*link != nullptr) {
        link = &ColliderAccess::Body(**link).nextOnTransform;
    }
    *link = &collider;
    Queue(collider);
}

void PhysicsWorlds::Unregister(Collider& collider) {
    ColliderBody& body = ColliderAccess::Body(collider);
    if (body.queueSlot != ColliderBody::NotQueued) {
        // The slot is nulled, not erased, because erasing would shift the indices other bodies
        // hold: [A, B, C] without B becomes [A, null, C], and C's slot is still 2.
        queue[body.queueSlot] = nullptr;
        body.queueSlot = ColliderBody::NotQueued;
    }
    PlaceBody(body, 0);
    triggers->Remove(collider);
    PoseWatch::RemoveWatcher(collider.transform());
    const auto found = firstColliderOf.find(&collider.transform());
    if (found == firstColliderOf.end()) {
        return;
    }
    Collider** link = &found->second;
    while (*link != nullptr && *link != &collider) {
        link = &ColliderAccess::Body(**link).nextOnTransform;
    }
    if (*link != nullptr) {
        *link = body.nextOnTransform;
        body.nextOnTransform = nullptr;
    }
    if (found->second == nullptr) {
        // An entry left behind would keep a pointer to a transform that may soon be gone.
        firstColliderOf.erase(found);
    }
}

void PhysicsWorlds::Queue(Collider& collider) {
    ColliderBody& body = ColliderAccess::Body(collider);
    if (body.queueSlot == ColliderBody::NotQueued) {
        body.queueSlot = queue.size();
        queue.push_back(&collider);
    }
}

void PhysicsWorlds::SetTrigger(Collider& collider, bool isTrigger) {
    if (isTrigger) {
        triggers->Add(collider);
    } else {
        triggers->Remove(collider);
    }
}

void PhysicsWorlds::Sync() {
    // Syncing reads transforms but never moves one, so nothing joins the queue while it drains.
    for (std::size_t i = 0; i < queue.size(); ++i) {
        if (Collider* collider = queue[i]) {
            // Clearing the queue doesn't reset this index, and with a stale one Queue would ignore
            // the collider's later changes.
            ColliderAccess::Body(*collider).queueSlot = ColliderBody::NotQueued;
            ColliderAccess::Sync(*collider);
        }
    }
    queue.clear();
}

void PhysicsWorlds::PlaceBody(ColliderBody& body, int sceneId) {
    if (body.world != nullptr) {
        body.world->Remove(body);
        // A world emptied by a body that comes straight back (a new shape) is kept for it.
        if (body.world->size() == 0 && body.sceneId != sceneId) {
            // Destroys the world `body.world` still points to, so the pointer is reset right
            // after. A last body going from scene 5 to 7 drops world 5; one placed in 5 again
            // keeps it.
            worldsByScene.erase(body.sceneId);
        }
        body.world = nullptr;
        body.sceneId = 0;
    }
    body.placedShape = {};
    if (sceneId == 0 || !body.shape.shape) {
        return;
    }
    auto& world = worldsByScene[sceneId];
    if (!world) {
        world = std::make_unique<CollisionWorld>(*dispatcher, *configuration);
    }
    // The shape is swapped only while the body is in no world, between Remove and Add.
    body.object.setCollisionShape(body.shape.shape.get());
    world->Add(body);
    body.world = world.get();
    body.sceneId = sceneId;
}

void PhysicsWorlds::FixedStep() {
    // Returning early leaves the queue as it is, for a later Sync to apply.
    if (triggers->idle()) {
        return;
    }
    Sync();
    triggers->Step(worldsByScene);
}

} // namespace Engine::detail

#pragma once

#include "engine/physics/Collider.h"
#include "engine/physics/detail/ColliderBody.h"

namespace Engine::detail {

// The engine side of a collider, for the collision worlds and the queries.
struct ColliderAccess {
    [[nodiscard]] static ColliderBody& Body(Collider& collider) { return *collider.body; }
    // Enabled, alive and on an object active in the hierarchy.
    [[nodiscard]] static bool IsQueryable(const Collider& collider) { return collider.IsQueryable(); }
    static void Sync(Collider& collider) { collider.SyncBody(); }

    [[nodiscard]] static ColliderBody& BodyOf(const btCollisionObject& object) {
        return *static_cast<ColliderBody*>(object.getUserPointer());
    }
    [[nodiscard]] static Collider& Of(const btCollisionObject& object) { return *BodyOf(object).collider; }
};

} // namespace Engine::detail

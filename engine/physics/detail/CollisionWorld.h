#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/math/Vector3.h"

class btCollisionConfiguration;
class btCollisionDispatcher;
class btCollisionObject;
class btCollisionWorld;
struct btDbvtBroadphase;

namespace Engine {
class Collider;
}

namespace Engine::detail {

struct ColliderBody;

// Which colliders a query may find.
struct QueryFilter {
    int layerMask = -1;
    bool hitTriggers = true;

    [[nodiscard]] bool Accepts(const ColliderBody& body) const;
};

// One hit before it becomes a RaycastHit.
struct HitRecord {
    Collider* collider = nullptr;
    Vector3 point;
    Vector3 normal;
    float distance = 0.0f;
    int triangleIndex = -1;
};

// A finite sweep: `direction` is a unit vector, `length` > 0.
struct SweepQuery {
    Vector3 origin;
    Vector3 direction;
    float length = 0.0f;
    QueryFilter filter;
    bool all = false; // every collider's nearest hit, else only the nearest hit overall
};

// The collision world of one scene: a Bullet collision world with a dynamic-tree broadphase. Queries
// apply the engine's rules (filters, rays from inside, back faces) on top of Bullet's geometry; hits are
// appended to `hits` (with `all`, one per collider). Main thread only.
class CollisionWorld {
public:
    CollisionWorld(btCollisionDispatcher& dispatcher, btCollisionConfiguration& configuration);
    ~CollisionWorld();
    CollisionWorld(const CollisionWorld&) = delete;
    CollisionWorld& operator=(const CollisionWorld&) = delete;

    void Add(ColliderBody& body);
    void Remove(ColliderBody& body);
    // After the body's pose changed.
    void UpdateBounds(ColliderBody& body);
    [[nodiscard]] int size() const { return count; }

    // How far from `point` the farthest collider reaches; 0 for an empty world.
    [[nodiscard]] float Reach(Vector3 point) const;

    void Raycast(const SweepQuery& query, std::vector<HitRecord>& hits);
    // Colliders in `skip` (sorted) are ignored: the sphere starts inside them.
    void SphereCast(const SweepQuery& query, float radius, const std::vector<const Collider*>& skip,
                    std::vector<HitRecord>& hits);
    // Colliders that overlap or touch the sphere, each once per `stamp` (a fresh number per query).
    void OverlapSphere(Vector3 center, float radius, const QueryFilter& filter, std::uint32_t stamp,
                       std::vector<Collider*>& found);
    // The colliders OverlapSphere would test exactly: those the filter lets through whose broadphase
    // boxes meet the sphere's box. No shape test runs.
    void OverlapSphereBounds(Vector3 center, float radius, const QueryFilter& filter, std::vector<Collider*>& found);
    // OverlapSphere's exact test of one body of this world against the sphere.
    [[nodiscard]] bool SphereTouches(const ColliderBody& body, Vector3 center, float radius);
    // Colliders touching `probe` (which need not be in this world; it is never reported itself).
    void Contacts(const btCollisionObject& probe, const std::function<bool(const Collider&)>& accept,
                  std::vector<Collider*>& found);

private:
    std::unique_ptr<btDbvtBroadphase> broadphase;
    std::unique_ptr<btCollisionWorld> world;
    int count = 0;
};

} // namespace Engine::detail

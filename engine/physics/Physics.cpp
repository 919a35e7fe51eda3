/*
 * Answers ray, sphere-sweep and overlap queries across all collision worlds. A query first rejects
 * unusable input, then syncs the worlds so that moved colliders are where their transforms say,
 * then gathers raw records from each world into one vector. The records are sorted, by distance
 * for sweeps and by instance ID for overlaps, and only then turned into the caller's form. The
 * public overloads are thin wrappers that differ in how they deliver the results. The sync must
 * come before any world is read.
 */
#include "engine/physics/Physics.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/Collider.h"
#include "engine/physics/detail/BulletMath.h"
#include "engine/physics/detail/ColliderAccess.h"
#include "engine/physics/detail/CollisionWorld.h"
#include "engine/physics/detail/PhysicsWorlds.h"

namespace Engine {

namespace {

using detail::HitRecord;
using detail::SweepQuery;

// Consulted for queries that pass UseGlobal; the other two settings ignore it.
bool hitTriggersByDefault = true; // main thread only

// Beyond the farthest collider a sweep finds nothing more, so an unlimited one ends there.
constexpr float ReachSlack = 1.0f;

// The global default is read when the query runs, so changing it affects later queries alone.
bool HitsTriggers(QueryTriggerInteraction triggers) {
    switch (triggers) {
    case QueryTriggerInteraction::Ignore:
        return false;
    case QueryTriggerInteraction::Collide:
        return true;
    case QueryTriggerInteraction::UseGlobal:
        break;
    }
    return hitTriggersByDefault;
}

// False for input that can find nothing (see Physics).
bool MakeSweep(Vector3 origin, Vector3 direction, float maxDistance, int layerMask, QueryTriggerInteraction triggers,
               SweepQuery& query) {
    // NaN needs its own test because maxDistance < 0 is false for it. Infinity is allowed;
    // SweepWorlds cuts it to a finite reach.
    if (!detail::IsFinite(origin) || !detail::IsFinite(direction) || std::isnan(maxDistance) || maxDistance < 0.0f) {
        return false;
    }
    const Vector3 unit = direction.normalized();
    // A zero vector here means there is no direction to sweep along.
    if (unit.sqrMagnitude() == 0.0f) {
        return false;
    }
    query.origin = origin;
    // With a unit direction, lengths along the sweep are world distances whatever the length of
    // the caller's vector.
    query.direction = unit;
    query.length = maxDistance;
    query.filter = {layerMask, HitsTriggers(triggers)};
    // Done last, so rejected input costs no sync, and before returning, because SweepWorlds reads
    // each world's reach straight away.
    detail::PhysicsWorlds::Instance().Sync();
    return true;
}

// Runs the sweep in every world, each cut to the reach of its colliders (plus `padding`).
template <class F>
void SweepWorlds(const SweepQuery& query, float padding, F&& sweep) {
    for (const auto& entry : detail::PhysicsWorlds::Instance().worlds()) {
        detail::CollisionWorld& world = *entry.second;
        SweepQuery cut = query;
        // Each world gets its own cut of the original query. With a reach of 40 and padding 0.5,
        // an infinite sweep ends at 41.5, while one limited to 10 stays at 10.
        cut.length = std::min(query.length, world.Reach(query.origin) + padding + ReachSlack);
        // A maxDistance of 0 ends here and finds nothing.
        if (cut.length > 0.0f) {
            sweep(world, cut);
        }
    }
}

// Orders by distance, with the instance ID breaking ties so that equally distant hits come out in
// the same order whichever world or tree reported them first.
bool Before(const HitRecord& a, const HitRecord& b) {
    if (a.distance != b.distance) {
        return a.distance < b.distance;
    }
    return a.collider->GetInstanceID() < b.collider->GetInstanceID();
}

RaycastHit ToHit(const HitRecord& record) {
    RaycastHit hit;
    hit.point = record.point;
    hit.normal = record.normal;
    hit.distance = record.distance;
    hit.triangleIndex = record.triangleIndex;
    hit.hitCollider = Ref<Collider>(record.collider);
    return hit;
}

// Returns the hits nearest first, or none for input that MakeSweep rejects. With all false,
// callers use just the front record.
std::vector<HitRecord> RayHits(Vector3 origin, Vector3 direction, float maxDistance, int layerMask,
                               QueryTriggerInteraction triggers, bool all) {
    std::vector<HitRecord> hits;
    SweepQuery query;
    if (!MakeSweep(origin, direction, maxDistance, layerMask, triggers, query)) {
        return hits;
    }
    query.all = all;
    // The worlds append to the same vector without knowing of each other's hits, so even a
    // nearest-hit query needs the sort below to choose between worlds.
    SweepWorlds(query, 0.0f, [&](detail::CollisionWorld& world, const SweepQuery& cut) { world.Raycast(cut, hits); });
    std::sort(hits.begin(), hits.end(), Before);
    return hits;
}

// A radius of 0 counts as a sphere, so overlap queries accept a single point. NaN and infinite
// values fail.
bool IsSphere(Vector3 position, float radius) {
    return detail::IsFinite(position) && std::isfinite(radius) && radius >= 0.0f;
}

bool ByInstanceId(const Collider* a, const Collider* b) {
    return a->GetInstanceID() < b->GetInstanceID();
}

// Finds the colliders touching the sphere, sorted by instance ID and not by distance.
std::vector<Collider*> Overlaps(Vector3 position, float radius, int layerMask, QueryTriggerInteraction triggers) {
    std::vector<Collider*> found;
    if (!IsSphere(position, radius)) {
        return found;
    }
    auto& worlds = detail::PhysicsWorlds::Instance();
    worlds.Sync();
    const detail::QueryFilter filter{layerMask, HitsTriggers(triggers)};
    // One stamp is drawn per query and shared by all its world calls.
    const std::uint32_t stamp = worlds.NextStamp();
    for (const auto& entry : worlds.worlds()) {
        entry.second->OverlapSphere(position, radius, filter, stamp, found);
    }
    std::sort(found.begin(), found.end(), ByInstanceId);
    return found;
}

// Like RayHits, but for a moving sphere, with the colliders it already overlaps at the start
// passed along as a skip list.
std::vector<HitRecord> SphereHits(Vector3 origin, float radius, Vector3 direction, float maxDistance, int layerMask,
                                  QueryTriggerInteraction triggers, bool all) {
    if (!std::isfinite(radius) || radius < 0.0f) {
        return {};
    }
    // A zero radius becomes a plain ray, which takes no skip list. The test follows the range
    // check, so NaN and negative radii never get this far.
    if (radius == 0.0f) {
        return RayHits(origin, direction, maxDistance, layerMask, triggers, all);
    }
    std::vector<HitRecord> hits;
    SweepQuery query;
    if (!MakeSweep(origin, direction, maxDistance, layerMask, triggers, query)) {
        return hits;
    }
    query.all = all;
    // Uses the same layer mask and trigger rule as the sweep, so the list covers just the
    // colliders this query could report.
    const std::vector<Collider*> inside = Overlaps(origin, radius, layerMask, triggers);
    std::vector<const Collider*> skip(inside.begin(), inside.end());
    // Overlaps returned instance ID order; the skip list is handed over in pointer order instead.
    std::sort(skip.begin(), skip.end());
    // The radius is passed as padding, which lengthens the cut: a reach of 40 and a radius of 2
    // allow 43.
    SweepWorlds(query, radius, [&](detail::CollisionWorld& world, const SweepQuery& cut) {
        world.SphereCast(cut, radius, skip, hits);
    });
    std::sort(hits.begin(), hits.end(), Before);
    return hits;
}

// Expects sorted records, so the front is the nearest. On a miss, hit keeps whatever the caller
// had in it.
bool First(const std::vector<HitRecord>& hits, RaycastHit& hit) {
    if (hits.empty()) {
        return false;
    }
    hit = ToHit(hits.front());
    return true;
}

std::vector<RaycastHit> ToHits(const std::vector<HitRecord>& records) {
    std::vector<RaycastHit> hits;
    hits.reserve(records.size());
    for (const HitRecord& record : records) {
        hits.push_back(ToHit(record));
    }
    return hits;
}

int WriteHits(const std::vector<HitRecord>& records, std::span<RaycastHit> results) {
    // The records are sorted, so a short span receives the nearest ones: 5 records into 3 slots
    // writes and returns 3. Slots past the returned count are left untouched, and a full span does
    // not tell whether more was found.
    const std::size_t count = std::min(records.size(), results.size());
    for (std::size_t i = 0; i < count; ++i) {
        results[i] = ToHit(records[i]);
    }
    return static_cast<int>(count);
}

} // namespace

bool Physics::queriesHitTriggers() {
    return hitTriggersByDefault;
}

void Physics::SetQueriesHitTriggers(bool value) {
    hitTriggersByDefault = value;
}

bool Physics::Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance, int layerMask,
                      QueryTriggerInteraction triggers) {
    return First(RayHits(origin, direction, maxDistance, layerMask, triggers, false), hit);
}

bool Physics::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, int layerMask,
                      QueryTriggerInteraction triggers) {
    return Raycast(ray.origin, ray.direction(), hit, maxDistance, layerMask, triggers);
}

bool Physics::Raycast(Vector3 origin, Vector3 direction, float maxDistance, int layerMask,
                      QueryTriggerInteraction triggers) {
    // Runs the same nearest-hit search as the overload above and drops the details.
    return !RayHits(origin, direction, maxDistance, layerMask, triggers, false).empty();
}

std::vector<RaycastHit> Physics::RaycastAll(const Ray& ray, float maxDistance, int layerMask,
                                            QueryTriggerInteraction triggers) {
    return RaycastAll(ray.origin, ray.direction(), maxDistance, layerMask, triggers);
}

std::vector<RaycastHit> Physics::RaycastAll(Vector3 origin, Vector3 direction, float maxDistance, int layerMask,
                                            QueryTriggerInteraction triggers) {
    return ToHits(RayHits(origin, direction, maxDistance, layerMask, triggers, true));
}

int Physics::RaycastNonAlloc(const Ray& ray, std::span<RaycastHit> results, float maxDistance, int layerMask,
                             QueryTriggerInteraction triggers) {
    return RaycastNonAlloc(ray.origin, ray.direction(), results, maxDistance, layerMask, triggers);
}

int Physics::RaycastNonAlloc(Vector3 origin, Vector3 direction, std::span<RaycastHit> results, float maxDistance,
                             int layerMask, QueryTriggerInteraction triggers) {
    // The hits are gathered in a temporary vector first; the span limits what is handed back, not
    // what is searched.
    return WriteHits(RayHits(origin, direction, maxDistance, layerMask, triggers, true), results);
}

bool Physics::SphereCast(Vector3 origin, float radius, Vector3 direction, RaycastHit& hit, float maxDistance,
                         int layerMask, QueryTriggerInteraction triggers) {
    return First(SphereHits(origin, radius, direction, maxDistance, layerMask, triggers, false), hit);
}

bool Physics::SphereCast(const Ray& ray, float radius, RaycastHit& hit, float maxDistance, int layerMask,
                         QueryTriggerInteraction triggers) {
    return SphereCast(ray.origin, radius, ray.direction(), hit, maxDistance, layerMask, triggers);
}

std::vector<RaycastHit> Physics::SphereCastAll(Vector3 origin, float radius, Vector3 direction, float maxDistance,
                                               int layerMask, QueryTriggerInteraction triggers) {
    return ToHits(SphereHits(origin, radius, direction, maxDistance, layerMask, triggers, true));
}

std::vector<RaycastHit> Physics::SphereCastAll(const Ray& ray, float radius, float maxDistance, int layerMask,
                                               QueryTriggerInteraction triggers) {
    return SphereCastAll(ray.origin, radius, ray.direction(), maxDistance, layerMask, triggers);
}

std::vector<Ref<Collider>> Physics::OverlapSphere(Vector3 position, float radius, int layerMask,
                                                  QueryTriggerInteraction triggers) {
    const std::vector<Collider*> found = Overlaps(position, radius, layerMask, triggers);
    // The range constructor turns each raw pointer into a Ref.
    return {found.begin(), found.end()};
}

int Physics::OverlapSphereNonAlloc(Vector3 position, float radius, std::span<Ref<Collider>> results, int layerMask,
                                   QueryTriggerInteraction triggers) {
    const std::vector<Collider*> found = Overlaps(position, radius, layerMask, triggers);
    // When the span is too small, the colliders with the lowest instance IDs are kept, which need
    // not be the closest.
    const std::size_t count = std::min(found.size(), results.size());
    for (std::size_t i = 0; i < count; ++i) {
        results[i] = Ref<Collider>(found[i]);
    }
    return static_cast<int>(count);
}

// Asks the worlds for a test against collider bounds instead of the full overlap test, so a result
// may not really touch the sphere; ColliderTouchesSphere can settle a single one.
int Physics::OverlapSphereCandidatesNonAlloc(Vector3 position, float radius, std::span<Ref<Collider>> results,
                                             int layerMask, QueryTriggerInteraction triggers) {
    if (!IsSphere(position, radius)) {
        return 0;
    }
    // Reused by every call: the callers ask this many times a frame and want no allocation.
    static std::vector<Collider*> found;
    // Clearing keeps the capacity, so the vector stops growing once it has met its largest result.
    // It is shared by all calls, so two must not run at once.
    found.clear();
    auto& worlds = detail::PhysicsWorlds::Instance();
    worlds.Sync();
    const detail::QueryFilter filter{layerMask, HitsTriggers(triggers)};
    for (const auto& entry : worlds.worlds()) {
        entry.second->OverlapSphereBounds(position, radius, filter, found);
    }
    std::sort(found.begin(), found.end(), ByInstanceId);
    const std::size_t count = std::min(found.size(), results.size());
    for (std::size_t i = 0; i < count; ++i) {
        results[i] = Ref<Collider>(found[i]);
    }
    // Returns the total found, not the number written: 10 candidates with 4 slots write 4 and
    // return 10. Callers must limit their loop to the span's size.
    return static_cast<int>(found.size());
}

// Tests one collider with no layer or trigger filter; a disabled collider or one on an inactive
// object gives false.
bool Physics::ColliderTouchesSphere(const Collider& collider, Vector3 position, float radius) {
    if (!IsSphere(position, radius) || !detail::ColliderAccess::IsQueryable(collider)) {
        return false;
    }
    detail::PhysicsWorlds::Instance().Sync();
    // The cast is needed because Body takes a non-const collider; the body is only read here.
    const detail::ColliderBody& body = detail::ColliderAccess::Body(const_cast<Collider&>(collider));
    // The world is checked after the sync, which may place or remove the body. It is null for a
    // collider with no shape or a pose that is not finite.
    return body.world != nullptr && body.world->SphereTouches(body, position, radius);
}

} // namespace Engine

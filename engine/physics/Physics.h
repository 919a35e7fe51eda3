#pragma once

#include <limits>
#include <span>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/math/Ray.h"
#include "engine/math/Vector3.h"
#include "engine/physics/RaycastHit.h"

namespace Engine {

class Collider;

// Whether a query finds trigger colliders.
enum class QueryTriggerInteraction {
    UseGlobal = 0, // as Physics::queriesHitTriggers says
    Ignore = 1,
    Collide = 2,
};

// Queries against the colliders of every loaded scene, answered at once (moves made just before are
// seen). Only enabled colliders of objects active in the hierarchy are found, and only those on a
// layer in the mask. The rules of the queries:
// - a ray (or a swept sphere) that starts inside a collider does not hit it; for a mesh collider that
//   means only the front of its triangles is hit;
// - a finite origin, a direction that normalises to a non-zero vector and a distance of zero or more are
//   needed; anything else (NaN, infinities, a zero direction, a negative distance or radius) finds
//   nothing. An infinite maxDistance means no limit;
// - several hits come in order of distance, then of the colliders' instance ids; overlaps in order of
//   instance id. The fixed-array forms write at most results.size() of them and return how many they
//   wrote: colliders beyond the array are not seen.
// Main thread only.
class Physics {
public:
    static constexpr int IgnoreRaycastLayer = 1 << 2;
    static constexpr int DefaultRaycastLayers = ~IgnoreRaycastLayer;
    static constexpr int AllLayers = ~0;
    static constexpr float Infinity = std::numeric_limits<float>::infinity();

    // Whether queries with QueryTriggerInteraction::UseGlobal find triggers; true at start.
    [[nodiscard]] static bool queriesHitTriggers();
    static void SetQueriesHitTriggers(bool value);

    // The nearest hit along the ray, written to `hit` (left as it was on a miss).
    static bool Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance = Infinity,
                        int layerMask = DefaultRaycastLayers,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance = Infinity,
                        int layerMask = DefaultRaycastLayers,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    // Whether anything is hit.
    static bool Raycast(Vector3 origin, Vector3 direction, float maxDistance = Infinity,
                        int layerMask = DefaultRaycastLayers,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);

    // Every collider the ray hits, with its nearest hit.
    [[nodiscard]] static std::vector<RaycastHit>
    RaycastAll(const Ray& ray, float maxDistance = Infinity, int layerMask = DefaultRaycastLayers,
               QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    [[nodiscard]] static std::vector<RaycastHit>
    RaycastAll(Vector3 origin, Vector3 direction, float maxDistance = Infinity, int layerMask = DefaultRaycastLayers,
               QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static int RaycastNonAlloc(const Ray& ray, std::span<RaycastHit> results, float maxDistance = Infinity,
                               int layerMask = DefaultRaycastLayers,
                               QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static int RaycastNonAlloc(Vector3 origin, Vector3 direction, std::span<RaycastHit> results,
                               float maxDistance = Infinity, int layerMask = DefaultRaycastLayers,
                               QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);

    // A sphere of `radius` swept from `origin` along `direction`: the first collider it touches.
    // Colliders the sphere overlaps where it starts are ignored. A radius of 0 is a ray.
    static bool SphereCast(Vector3 origin, float radius, Vector3 direction, RaycastHit& hit,
                           float maxDistance = Infinity, int layerMask = DefaultRaycastLayers,
                           QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static bool SphereCast(const Ray& ray, float radius, RaycastHit& hit, float maxDistance = Infinity,
                           int layerMask = DefaultRaycastLayers,
                           QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    [[nodiscard]] static std::vector<RaycastHit>
    SphereCastAll(Vector3 origin, float radius, Vector3 direction, float maxDistance = Infinity,
                  int layerMask = DefaultRaycastLayers,
                  QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    [[nodiscard]] static std::vector<RaycastHit>
    SphereCastAll(const Ray& ray, float radius, float maxDistance = Infinity, int layerMask = DefaultRaycastLayers,
                  QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);

    // Colliders that overlap or touch the sphere. A mesh collider counts where the sphere meets its
    // surface (a sphere wholly inside a concave mesh meets none of it).
    [[nodiscard]] static std::vector<Ref<Collider>>
    OverlapSphere(Vector3 position, float radius, int layerMask = AllLayers,
                  QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static int OverlapSphereNonAlloc(Vector3 position, float radius, std::span<Ref<Collider>> results,
                                     int layerMask = AllLayers,
                                     QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);

    // The two halves of OverlapSphere, for callers that rule most colliders out by what they are: the
    // candidates are the colliders the filters let through whose bounds boxes meet the sphere's box (what
    // OverlapSphere finds, and maybe more, in the same order), found without any shape test; writes at
    // most results.size() of them and returns how many there are in all.
    static int OverlapSphereCandidatesNonAlloc(Vector3 position, float radius, std::span<Ref<Collider>> results,
                                               int layerMask = AllLayers,
                                               QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    // OverlapSphere's exact test for one collider, whatever its layer and trigger setting: false when no
    // query can find it (disabled, on an inactive object, without a shape) and for input OverlapSphere
    // finds nothing with. So a candidate that passes is exactly one OverlapSphere would find.
    [[nodiscard]] static bool ColliderTouchesSphere(const Collider& collider, Vector3 position, float radius);
};

} // namespace Engine

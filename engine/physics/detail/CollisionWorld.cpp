/*
 * Keeps a set of collider bodies in a Bullet world and answers ray, sphere sweep and overlap
 * queries against it. Queries run through short-lived callbacks that filter bodies as Bullet's
 * tree offers them and turn what it reports into hit records or a list of colliders. Results are
 * appended to the caller's vector unsorted. A body must be added, and its bounds refreshed after a
 * move, before queries find it in the right place.
 */
#include "engine/physics/detail/CollisionWorld.h"

#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>
#include <BulletCollision/CollisionDispatch/btCollisionDispatcher.h>
#include <BulletCollision/CollisionDispatch/btCollisionWorld.h>
#include <BulletCollision/CollisionShapes/btBoxShape.h>
#include <BulletCollision/CollisionShapes/btScaledBvhTriangleMeshShape.h>
#include <BulletCollision/CollisionShapes/btSphereShape.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/physics/detail/BulletMath.h"
#include "engine/physics/detail/ColliderAccess.h"
#include "engine/physics/detail/MeshShape.h"
#include "engine/physics/detail/SphereMeshTouch.h"
#include "engine/scene/GameObject.h"

namespace Engine::detail {

namespace {

// Contacts closer than this count as touching: Bullet reports points up to its contact threshold apart.
constexpr btScalar TouchDistance = 1e-5f;

ColliderBody& BodyOf(const btBroadphaseProxy* proxy) {
    return ColliderAccess::BodyOf(*static_cast<const btCollisionObject*>(proxy->m_clientObject));
}

Collider& ColliderOf(const btBroadphaseProxy* proxy) {
    return *BodyOf(proxy).collider;
}

// Ray against an oriented box; false when the ray starts inside it or misses within `length`.
bool RayBox(const btTransform& pose, const btVector3& half, const btVector3& from, const btVector3& dir,
            btScalar length, btScalar& distance, btVector3& normal) {
    const btMatrix3x3& basis = pose.getBasis();
    // A vector times the matrix applies the transpose, which for a rotation is the inverse. In the
    // box's own frame the faces lie at plus and minus half on each axis.
    const btVector3 o = (from - pose.getOrigin()) * basis;
    const btVector3 d = dir * basis;
    // The strict comparison leaves a start exactly on a face outside: heading inwards from there
    // is a hit at distance 0, heading outwards makes enter negative and is a miss.
    if (std::abs(o.x()) < half.x() && std::abs(o.y()) < half.y() && std::abs(o.z()) < half.z()) {
        return false;
    }
    btScalar enter = -std::numeric_limits<btScalar>::infinity();
    btScalar exit = std::numeric_limits<btScalar>::infinity();
    int axis = -1;
    btScalar side = 0.0f;
    for (int i = 0; i < 3; ++i) {
        // A ray parallel to this pair of faces would divide by almost zero. It either runs outside
        // them for its whole length or gets no limit from them.
        if (std::abs(d[i]) < 1e-12f) {
            if (std::abs(o[i]) > half[i]) {
                return false;
            }
            continue;
        }
        // With half 1, o 3 and d -1, near comes out as 4 and far as 2; the swap gives 2 and 4 and
        // marks the +half face as the entry.
        btScalar near = (-half[i] - o[i]) / d[i];
        btScalar far = (half[i] - o[i]) / d[i];
        btScalar faceSide = -1.0f; // entering through the face at -half
        if (near > far) {
            std::swap(near, far);
            faceSide = 1.0f;
        }
        if (near > enter) {
            enter = near;
            axis = i;
            side = faceSide;
        }
        // The ray is in the box only while it is between all three pairs of faces, so the latest
        // entry and the earliest exit count; once they cross, it has passed by.
        exit = std::min(exit, far);
        if (enter > exit) {
            return false;
        }
    }
    if (axis < 0 || enter < 0.0f || enter > length) {
        return false;
    }
    btVector3 local(0.0f, 0.0f, 0.0f);
    local[axis] = side;
    distance = enter;
    normal = basis * local;
    return true;
}

// Ray against a sphere; false when the ray starts inside it or misses within `length`.
bool RaySphere(const btVector3& center, btScalar radius, const btVector3& from, const btVector3& dir, btScalar length,
               btScalar& distance, btVector3& normal) {
    const btVector3 offset = from - center;
    // dir must be a unit vector, since the quadratic leaves out its squared length. From (-3, 0,
    // 0) along +x at a unit sphere on the origin, b is -3, c is 8 and the discriminant 1, so t is
    // 2.
    const btScalar b = offset.dot(dir);
    const btScalar c = offset.length2() - radius * radius;
    if (c < 0.0f) {
        return false;
    }
    const btScalar discriminant = b * b - c;
    if (discriminant < 0.0f) {
        return false;
    }
    const btScalar t = -b - std::sqrt(discriminant);
    if (t < 0.0f || t > length) {
        return false;
    }
    distance = t;
    // A sphere of radius 0 has no outward direction to compute, so its normal faces back along the
    // ray.
    normal = radius > 0.0f ? (from + dir * t - center) / radius : -dir;
    return true;
}

// Bullet turns a scaled mesh's triangle normal by the rotation only; the true normal also undoes the
// scale (and so keeps facing outwards when a negative scale mirrors the mesh).
btVector3 ScaledMeshNormal(const btCollisionObject& object, const btVector3& worldNormal) {
    const auto& shape = static_cast<const btScaledBvhTriangleMeshShape&>(*object.getCollisionShape());
    const btMatrix3x3& basis = object.getWorldTransform().getBasis();
    // Normals scale by the inverse: under (2, 1, 1) the direction (0.6, 0.8, 0) becomes (0.3, 0.8,
    // 0), tilting away from the stretched axis.
    const btVector3 local = (worldNormal * basis) / shape.getLocalScaling();
    const btVector3 turned = basis * local;
    // A very large scale can shrink the vector to nearly nothing; Bullet's own normal then stands
    // in, which avoids dividing by almost zero.
    return turned.fuzzyZero() ? worldNormal : turned.normalized();
}

// Keeps the nearest hit overall, or each collider's nearest.
class HitCollector {
public:
    // The list may already hold hits from another call, so `first` marks where this collector's
    // own begin and earlier entries are left alone.
    HitCollector(bool all, std::vector<HitRecord>& hits) : all(all), hits(hits), first(hits.size()) {}

    // The fraction Bullet should keep testing below: the overall best, or this collider's best.
    btScalar Add(const HitRecord& hit, btScalar fraction, btScalar& closestFraction) {
        // The fraction is handed back unchanged here, because lowering it would hide colliders
        // farther along. A mesh may report many triangles; the search folds them into one entry
        // per collider.
        if (all) {
            for (std::size_t i = first; i < hits.size(); ++i) {
                if (hits[i].collider == hit.collider) {
                    if (hit.distance < hits[i].distance) {
                        hits[i] = hit;
                    }
                    return closestFraction;
                }
            }
            hits.push_back(hit);
            return closestFraction;
        }
        if (hits.size() == first) {
            hits.push_back(hit);
        } else if (Before(hit, hits[first])) {
            hits[first] = hit;
        }
        // Bullet goes on to report only what is strictly nearer than the fraction it is given. Handing it
        // one a step beyond the best lets an equally near collider it visits later still reach Before, so
        // the lower instance id wins whatever order the tree holds them in.
        best = std::min(best, fraction);
        closestFraction = std::nextafter(best, std::numeric_limits<btScalar>::infinity());
        return closestFraction;
    }

private:
    static bool Before(const HitRecord& a, const HitRecord& b) {
        if (a.distance != b.distance) {
            return a.distance < b.distance;
        }
        return a.collider->GetInstanceID() < b.collider->GetInstanceID();
    }

    bool all;
    std::vector<HitRecord>& hits;
    std::size_t first;
    btScalar best = 1.0f; // the fraction of the nearest hit so far
};

// Hits reach Record in two ways: from shapes solved in needsCollision while Bullet is still
// filtering, and from Bullet's reports to addSingleResult. Both feed one collector, so they
// compete on the same distances. `query` is held by reference and must outlive the callback.
class RayCallback final : public btCollisionWorld::RayResultCallback {
public:
    RayCallback(const SweepQuery& query, std::vector<HitRecord>& hits)
        : query(query), from(ToBullet(query.origin)), dir(ToBullet(query.direction)), collector(query.all, hits) {
        // Skipping back faces is what keeps a ray that starts inside a mesh from hitting it on the
        // way out.
        m_flags = btTriangleRaycastCallback::kF_FilterBackfaces;
    }

    // Boxes and spheres are answered here, exactly; meshes and hulls go on to Bullet's narrow phase.
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const ColliderBody& body = BodyOf(proxy);
        if (!query.filter.Accepts(body)) {
            return false;
        }
        Collider& collider = *body.collider;
        const btCollisionObject& object = body.object;
        const btCollisionShape& shape = *object.getCollisionShape();
        btScalar distance = 0.0f;
        btVector3 normal;
        switch (shape.getShapeType()) {
        case BOX_SHAPE_PROXYTYPE:
            if (RayBox(object.getWorldTransform(), static_cast<const btBoxShape&>(shape).getHalfExtentsWithMargin(),
                       from, dir, query.length, distance, normal)) {
                Record(collider, distance, normal, -1);
            }
            // False even after a hit: the box is already recorded, and true would have Bullet test
            // it a second time.
            return false;
        case SPHERE_SHAPE_PROXYTYPE:
            if (RaySphere(object.getWorldTransform().getOrigin(), static_cast<const btSphereShape&>(shape).getRadius(),
                          from, dir, query.length, distance, normal)) {
                Record(collider, distance, normal, -1);
            }
            return false;
        default:
            return true;
        }
    }

    btScalar addSingleResult(btCollisionWorld::LocalRayResult& result, bool normalInWorldSpace) override {
        const btCollisionObject& object = *result.m_collisionObject;
        btVector3 normal = normalInWorldSpace ? result.m_hitNormalLocal
                                              : object.getWorldTransform().getBasis() * result.m_hitNormalLocal;
        int triangle = -1;
        if (object.getCollisionShape()->getShapeType() == SCALED_TRIANGLE_MESH_SHAPE_PROXYTYPE) {
            normal = ScaledMeshNormal(object, normal);
            if (result.m_localShapeInfo != nullptr) {
                triangle = result.m_localShapeInfo->m_triangleIndex;
            }
        }
        // Bullet measures hits as a fraction of the ray, so 0.25 of a length of 40 is a distance
        // of 10.
        return Record(ColliderAccess::Of(object), result.m_hitFraction * query.length, normal, triangle);
    }

private:
    btScalar Record(Collider& collider, btScalar distance, const btVector3& normal, int triangle) const {
        HitRecord hit;
        hit.collider = &collider;
        hit.distance = distance;
        hit.point = query.origin + query.direction * distance;
        hit.normal = FromBullet(normal);
        hit.triangleIndex = triangle;
        auto& self = const_cast<RayCallback&>(*this); // Bullet's filter hook is const; the hit list is ours
        // When only the nearest hit is wanted, lowering m_closestHitFraction from within the
        // filter also shortens the ray for the meshes and hulls that Bullet tests later.
        return self.collector.Add(hit, distance / query.length, self.m_closestHitFraction);
    }

    const SweepQuery& query;
    btVector3 from;
    btVector3 dir;
    HitCollector collector;
};

class SweepCallback final : public btCollisionWorld::ConvexResultCallback {
public:
    SweepCallback(const SweepQuery& query, const std::vector<const Collider*>& skip, std::vector<HitRecord>& hits)
        : query(query), skip(skip), collector(query.all, hits) {}

    // The binary search needs `skip` sorted by pointer; an unsorted list would let some of its
    // colliders through.
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const ColliderBody& body = BodyOf(proxy);
        return query.filter.Accepts(body) &&
               !std::binary_search(skip.begin(), skip.end(), static_cast<const Collider*>(body.collider));
    }

    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& result, bool normalInWorldSpace) override {
        const btCollisionObject& object = *result.m_hitCollisionObject;
        btVector3 normal = normalInWorldSpace ? result.m_hitNormalLocal
                                              : object.getWorldTransform().getBasis() * result.m_hitNormalLocal;
        if (normal.dot(ToBullet(query.direction)) > 0.0f) {
            normal = -normal; // the face the sphere ran into looks back along the sweep
        }
        HitRecord hit;
        hit.collider = &ColliderAccess::Of(object);
        hit.distance = result.m_hitFraction * query.length;
        // Despite its name, m_hitPointLocal holds a world-space point for a convex sweep, so it is
        // stored untransformed.
        hit.point = FromBullet(result.m_hitPointLocal);
        hit.normal = FromBullet(normal.fuzzyZero() ? -ToBullet(query.direction) : normal.normalized());
        if (object.getCollisionShape()->getShapeType() == SCALED_TRIANGLE_MESH_SHAPE_PROXYTYPE &&
            result.m_localShapeInfo != nullptr) {
            hit.triangleIndex = result.m_localShapeInfo->m_triangleIndex;
        }
        return collector.Add(hit, result.m_hitFraction, m_closestHitFraction);
    }

private:
    const SweepQuery& query;
    const std::vector<const Collider*>& skip;
    HitCollector collector;
};

// Marks bodies with the query's stamp in place of searching the result list: a body already
// carrying it is neither tested again nor added twice. The stamp must therefore differ from those
// left by earlier queries, and from 0, which new bodies start with.
class OverlapCallback final : public btCollisionWorld::ContactResultCallback {
public:
    OverlapCallback(const btCollisionObject& probe, const QueryFilter& filter, std::uint32_t stamp,
                    std::vector<Collider*>& found)
        : probe(probe), filter(filter), stamp(stamp), found(found) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const ColliderBody& body = BodyOf(proxy);
        return body.queryStamp != stamp && filter.Accepts(body);
    }

    btScalar addSingleResult(btManifoldPoint& point, const btCollisionObjectWrapper* a, int, int,
                             const btCollisionObjectWrapper* b, int, int) override {
        // Bullet also reports points with a small gap between the shapes; those are not overlaps.
        // Penetrating points have a negative distance and pass.
        if (point.getDistance() > TouchDistance) {
            return 0.0f;
        }
        // Bullet may pass the pair in either order, so the collider is whichever side is not the
        // probe.
        const btCollisionObject* other =
            a->getCollisionObject() == &probe ? b->getCollisionObject() : a->getCollisionObject();
        Collider& collider = ColliderAccess::Of(*other);
        ColliderBody& body = ColliderAccess::Body(collider);
        if (body.queryStamp != stamp) {
            body.queryStamp = stamp;
            found.push_back(&collider);
        }
        return 0.0f;
    }

private:
    const btCollisionObject& probe;
    const QueryFilter& filter;
    std::uint32_t stamp;
    std::vector<Collider*>& found;
};

class BoundsCallback final : public btBroadphaseAabbCallback {
public:
    BoundsCallback(const QueryFilter& filter, std::vector<Collider*>& found) : filter(filter), found(found) {}

    bool process(const btBroadphaseProxy* proxy) override {
        const ColliderBody& body = BodyOf(proxy);
        if (filter.Accepts(body)) {
            found.push_back(body.collider);
        }
        return true;
    }

private:
    const QueryFilter& filter;
    std::vector<Collider*>& found;
};

// Whether any contact point of the pair lies within touching distance.
class TouchCallback final : public btCollisionWorld::ContactResultCallback {
public:
    btScalar addSingleResult(btManifoldPoint& point, const btCollisionObjectWrapper*, int, int,
                             const btCollisionObjectWrapper*, int, int) override {
        touched = touched || point.getDistance() <= TouchDistance;
        return 0.0f;
    }

    bool touched = false;
};

// A sphere probe that lives for one query; never added to a world.
struct SphereProbe {
    SphereProbe(Vector3 center, float radius) : sphere(radius) {
        btTransform pose;
        pose.setIdentity();
        pose.setOrigin(ToBullet(center));
        // The object keeps a raw pointer to its sibling member, so a copied probe would still
        // refer to the old sphere.
        object.setCollisionShape(&sphere);
        object.setWorldTransform(pose);
    }

    btSphereShape sphere;
    btCollisionObject object;
};

// Works like the overlap callback, but the caller's predicate decides which colliders count.
// Duplicates are found by scanning the list, so no stamp is needed and bodies stay unmodified; the
// scan also covers colliders that were in `found` before the call.
class ContactCallback final : public btCollisionWorld::ContactResultCallback {
public:
    ContactCallback(const btCollisionObject& probe, const std::function<bool(const Collider&)>& accept,
                    std::vector<Collider*>& found)
        : probe(probe), accept(accept), found(found) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override { return accept(ColliderOf(proxy)); }

    btScalar addSingleResult(btManifoldPoint& point, const btCollisionObjectWrapper* a, int, int,
                             const btCollisionObjectWrapper* b, int, int) override {
        if (point.getDistance() > TouchDistance) {
            return 0.0f;
        }
        const btCollisionObject* other =
            a->getCollisionObject() == &probe ? b->getCollisionObject() : a->getCollisionObject();
        Collider* collider = &ColliderAccess::Of(*other);
        if (std::find(found.begin(), found.end(), collider) == found.end()) {
            found.push_back(collider);
        }
        return 0.0f;
    }

private:
    const btCollisionObject& probe;
    const std::function<bool(const Collider&)>& accept;
    std::vector<Collider*>& found;
};

} // namespace

// Bodies in a world belong to live colliders (a collider leaves its world as it is destroyed).
bool QueryFilter::Accepts(const ColliderBody& body) const {
    if (!body.enabled || (body.isTrigger && !hitTriggers)) {
        return false;
    }
    // Unsigned arithmetic keeps layer 31 clear of the sign bit. Layer 2 gives the bit 4, which a
    // mask of ~4 lacks, so such a body is refused.
    const unsigned layerBit = 1u << static_cast<unsigned>(body.owner->layer());
    return (static_cast<unsigned>(layerMask) & layerBit) != 0 && body.owner->activeInHierarchy();
}

CollisionWorld::CollisionWorld(btCollisionDispatcher& dispatcher, btCollisionConfiguration& configuration)
    : broadphase(std::make_unique<btDbvtBroadphase>()) {
    // Queries walk the trees themselves; nothing here needs Bullet's overlapping pairs, so adding or
    // moving an object skips the pair search that would otherwise run at once.
    broadphase->m_deferedcollide = true;
    world = std::make_unique<btCollisionWorld>(&dispatcher, broadphase.get(), &configuration);
}

CollisionWorld::~CollisionWorld() = default;

// Bullet computes the body's box from its current shape and pose while adding it, so both have to
// be set beforehand. Adding a body twice would throw `count` off.
void CollisionWorld::Add(ColliderBody& body) {
    world->addCollisionObject(&body.object);
    ++count;
}

void CollisionWorld::Remove(ColliderBody& body) {
    world->removeCollisionObject(&body.object);
    --count;
}

// The tree holds its own copy of each box, so a moved or reshaped body is searched for at its old
// place until this runs. The body must be in this world, or it has no broadphase handle.
void CollisionWorld::UpdateBounds(ColliderBody& body) {
    btVector3 min;
    btVector3 max;
    body.object.getCollisionShape()->getAabb(body.object.getWorldTransform(), min, max);
    broadphase->setAabb(body.object.getBroadphaseHandle(), min, max, world->getDispatcher());
}

// Measures from the point to the farthest corner of the box round all bodies, so no shape lies
// beyond the result. With x bounds 0 and 10 and a point at 12, the x part is the larger of 12 and
// 2.
float CollisionWorld::Reach(Vector3 point) const {
    if (count == 0) {
        return 0.0f;
    }
    btVector3 min;
    btVector3 max;
    broadphase->getBroadphaseAabb(min, max);
    const btVector3 p = ToBullet(point);
    const btVector3 far(std::max(std::abs(p.x() - min.x()), std::abs(max.x() - p.x())),
                        std::max(std::abs(p.y() - min.y()), std::abs(max.y() - p.y())),
                        std::max(std::abs(p.z() - min.z()), std::abs(max.z() - p.z())));
    return far.length();
}

// The length must be finite, because the end point is computed from it, and the direction a unit
// vector, because fractions of the length are reported as distances.
void CollisionWorld::Raycast(const SweepQuery& query, std::vector<HitRecord>& hits) {
    RayCallback callback(query, hits);
    const btVector3 from = ToBullet(query.origin);
    const btVector3 to = ToBullet(query.origin + query.direction * query.length);
    world->rayTest(from, to, callback);
}

// Neither transform has a rotation, so the sphere only slides. Hit points lie on the surfaces
// touched, while distances are those travelled by the sphere's centre.
void CollisionWorld::SphereCast(const SweepQuery& query, float radius, const std::vector<const Collider*>& skip,
                                std::vector<HitRecord>& hits) {
    btSphereShape sphere(radius);
    SweepCallback callback(query, skip, hits);
    btTransform from;
    from.setIdentity();
    from.setOrigin(ToBullet(query.origin));
    btTransform to = from;
    to.setOrigin(ToBullet(query.origin + query.direction * query.length));
    world->convexSweepTest(&sphere, from, to, callback, 0.0f);
}

// The probe stays outside the world: Bullet looks up candidates by its box, then runs the exact
// test on those the filter accepts.
void CollisionWorld::OverlapSphere(Vector3 center, float radius, const QueryFilter& filter, std::uint32_t stamp,
                                   std::vector<Collider*>& found) {
    btSphereShape sphere(radius);
    btCollisionObject probe;
    probe.setCollisionShape(&sphere);
    btTransform pose;
    pose.setIdentity();
    pose.setOrigin(ToBullet(center));
    probe.setWorldTransform(pose);
    OverlapCallback callback(probe, filter, stamp, found);
    world->contactTest(&probe, callback);
}

// The box is the one contactTest takes from the probe, so the candidates are exactly the bodies whose
// shapes OverlapSphere would test.
void CollisionWorld::OverlapSphereBounds(Vector3 center, float radius, const QueryFilter& filter,
                                         std::vector<Collider*>& found) {
    const SphereProbe probe(center, radius);
    btVector3 min;
    btVector3 max;
    probe.sphere.getAabb(probe.object.getWorldTransform(), min, max);
    BoundsCallback callback(filter, found);
    broadphase->aabbTest(min, max, callback);
}

// Small meshes (a building's collision box, say) are mostly answered by plain geometry; what that
// cannot call clearly goes to Bullet's narrow phase, so the answer is Bullet's either way.
bool CollisionWorld::SphereTouches(const ColliderBody& body, Vector3 center, float radius) {
    const btCollisionShape* shape = body.object.getCollisionShape();
    // The plain geometry needs the mesh data in `shared`; a mesh body without it goes straight to
    // Bullet.
    if (shape != nullptr && shape->getShapeType() == SCALED_TRIANGLE_MESH_SHAPE_PROXYTYPE && body.shape.shared) {
        const auto& mesh = *static_cast<const MeshShape*>(body.shape.shared.get());
        const SphereMeshTouch answer = SphereMeshTest::Decide(
            mesh, body.object.getWorldTransform(),
            static_cast<const btScaledBvhTriangleMeshShape&>(*shape).getLocalScaling(), ToBullet(center), radius);
        if (answer != SphereMeshTouch::Unsure) {
            return answer == SphereMeshTouch::Touching;
        }
    }
    SphereProbe probe(center, radius);
    TouchCallback callback;
    // A pair test consults neither the tree nor needsCollision, so the body's layer, trigger
    // setting and stored bounds play no part.
    world->contactPairTest(&probe.object, const_cast<btCollisionObject*>(&body.object), callback);
    return callback.touched;
}

void CollisionWorld::Contacts(const btCollisionObject& probe, const std::function<bool(const Collider&)>& accept,
                              std::vector<Collider*>& found) {
    // `accept` runs before the shape test, so a refusal spares the narrow phase.
    ContactCallback callback(probe, accept, found);
    world->contactTest(const_cast<btCollisionObject*>(&probe), callback);
}

} // namespace Engine::detail

/*
 * Checks the geometric sphere against mesh test, SphereMeshTest::Decide, against the answers of
 * Bullet's overlap query. Decide gives Touching, Apart or Unsure, and a definite answer has to
 * match what OverlapSphere reports for the same collider. One test throws random spheres at
 * several meshes, one places spheres by hand near edges and corners, and one makes sure that close
 * calls and large meshes come back as Unsure. Decide reads pose and scaling from the collider's
 * body, so the tests query the collider before they call it.
 */
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/math/Random.h"
#include "engine/physics/Physics.h"
#include "engine/physics/detail/BulletMath.h"
#include "engine/physics/detail/ColliderAccess.h"
#include "engine/physics/detail/MeshShape.h"
#include "engine/physics/detail/SphereMeshTouch.h"
#include "tests/engine/physics/PhysicsTest.h"

namespace Engine::Tests {
namespace {

using SphereMeshTouchTest = PhysicsTest;
using detail::ColliderAccess;
using detail::ColliderBody;
using detail::MeshShape;
using detail::SphereMeshTest;
using detail::SphereMeshTouch;

// A four-sided pyramid on a square base, open underneath: slanted faces and a lone apex.
std::shared_ptr<Mesh> Pyramid() {
    // Each triangle joins two neighbouring base corners at y = 0 to vertex 4, the apex at y = 1.5.
    auto mesh = std::make_shared<Mesh>("Pyramid");
    const std::vector<Vector3> vertices{{-1, 0, -1}, {1, 0, -1}, {1, 0, 1}, {-1, 0, 1}, {0, 1.5f, 0}};
    const std::vector<int> indices{0, 4, 1, 1, 4, 2, 2, 4, 3, 3, 4, 0};
    mesh->SetVertices(vertices);
    mesh->SetTriangles(indices);
    return mesh;
}

// A strip with a sliver of a triangle between its two halves.
std::shared_ptr<Mesh> StripWithSliver() {
    // The middle triangle 1, 2, 5 has its corners on one line but for a height of 1e-7, which
    // leaves it an area of about 5e-8. Its normal comes from a nearly vanishing cross product, and
    // that must not upset the decision for the halves beside it.
    auto mesh = std::make_shared<Mesh>("Sliver");
    const std::vector<Vector3> vertices{{0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {2, 0, 0}, {2, 0, 1}, {1, 1e-7f, 0.5f}};
    const std::vector<int> indices{0, 2, 1, 1, 2, 5, 1, 4, 3};
    mesh->SetVertices(vertices);
    mesh->SetTriangles(indices);
    return mesh;
}

// Compares addresses, so another collider within the sphere does not count as a find.
bool FoundByOverlapSphere(const Collider& collider, Vector3 center, float radius) {
    for (const Ref<Collider>& found : Physics::OverlapSphere(center, radius)) {
        if (found.get() == &collider) {
            return true;
        }
    }
    return false;
}

} // namespace

// Whatever the geometry decides must be what Bullet's narrow phase answers (OverlapSphere asks it for
// every collider), and it must decide most spheres, or it saves nothing. Spheres are thrown around each
// mesh at random, at the cell markers' radius and at any other.
TEST_F(SphereMeshTouchTest, DecidesAsBulletDoesWhereverItDecides) {
    struct Case {
        const char* label;
        std::shared_ptr<Mesh> mesh;
        Vector3 position;
        Quaternion rotation;
        Vector3 scale;
    };
    // The cases vary what the transform does to the triangles: large coordinates, rotation, uneven
    // scale, and a negative x scale that turns their winding around. The last three meshes are
    // open surfaces.
    const Case cases[] = {
        {"a building's box far out on the map",
         Cube(),
         {100.5f, -0.8f, 120.25f},
         Quaternion::identity,
         {1.6f, 2.f, 1.4f}},
        {"a turned, stretched box", Cube(), {3, 0, 0}, Quaternion::Euler(10, 35, 0), {2.6f, 1.2f, 1.8f}},
        {"a mirrored box", Cube(), {-3, 0, 0}, Quaternion::Euler(0, 90, 0), {-2, 1, 1}},
        {"a pyramid", Pyramid(), {0, 0, 4}, Quaternion::Euler(0, 20, 0), Vector3::one},
        {"a floor", Floor(), {0, 0, -4}, Quaternion::identity, {2, 1, 2}},
        {"a strip with a sliver", StripWithSliver(), {6, 0, 6}, Quaternion::identity, Vector3::one},
    };
    // Seeded once for all cases, so the spheres of a case depend on how many numbers the cases
    // before it drew. Adding or reordering cases changes the spheres of those that follow.
    Random::InitState(5);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Lifecycle::ResetAll();
        MeshCollider& collider = MeshAt(c.label, c.mesh, c.position, c.scale, c.rotation);
        // Asking for the bounds also gives the body its shape and pose, which Decide reads from
        // body.object below.
        const Bounds box = collider.bounds();
        const auto shape = MeshShape::Of(*c.mesh);
        ColliderBody& body = ColliderAccess::Body(collider);
        int decided = 0;
        int asked = 0;
        for (int i = 0; i < 1500; ++i) {
            // Centres reach half a unit past the bounds on each side, so the spheres include
            // misses and near misses as well as hits. For the flat meshes this margin supplies
            // nearly all of the height range.
            const Vector3 center{Random::Range(box.min().x - 0.5f, box.max().x + 0.5f),
                                 Random::Range(box.min().y - 0.5f, box.max().y + 0.5f),
                                 Random::Range(box.min().z - 0.5f, box.max().z + 0.5f)};
            for (const float radius : {0.15f, Random::Range(0.f, 1.f)}) {
                const bool bullet = FoundByOverlapSphere(collider, center, radius);
                const SphereMeshTouch answer = SphereMeshTest::Decide(
                    *shape, body.object.getWorldTransform(), body.object.getCollisionShape()->getLocalScaling(),
                    detail::ToBullet(center), radius);
                ++asked;
                // An undecided sphere counts as asked but has nothing to compare. The tally after
                // the loop keeps Decide from passing by answering Unsure throughout.
                if (answer == SphereMeshTouch::Unsure) {
                    continue;
                }
                ++decided;
                ASSERT_EQ(answer == SphereMeshTouch::Touching, bullet) << center.ToString(4) << " r " << radius;
                // The public call has to give the same answer as the overlap query wherever the
                // geometry decided.
                ASSERT_EQ(Physics::ColliderTouchesSphere(collider, center, radius), bullet);
            }
        }
        // With 1500 centres and two radii, 3000 spheres are asked per mesh, so more than 2250 must
        // be decided.
        EXPECT_GT(decided, asked * 3 / 4);
    }
}

// Beside a box, level with its edges, no face lies under the centre; the nearest edge or corner inside the
// sphere decides it, as it does for Bullet.
TEST_F(SphereMeshTouchTest, TouchesWhereAnEdgeOrCornerLiesWellInsideTheSphere) {
    MeshCollider& box = MeshAt("box", Cube(), Vector3::zero, {2, 2, 2});
    (void)box.bounds(); // gives the body its shape and pose
    // The mesh shape comes from a second Cube() with the same geometry as the collider's. Pose and
    // scaling are handed to Decide separately.
    const auto shape = MeshShape::Of(*Cube());
    ColliderBody& body = ColliderAccess::Body(box);
    struct Case {
        const char* label;
        Vector3 center;
        float radius;
        SphereMeshTouch expected;
    };
    // The scaled box spans -1 to 1. From (1.5, 1.5, 0) the nearest edge is sqrt(0.5) = 0.707 away,
    // so radius 0.8 touches and 0.6 falls short. The corner case is 0.3 * sqrt(3) = 0.52 away,
    // inside its radius of 0.6.
    const Case cases[] = {
        {"over an edge", {1.5f, 1.5f, 0.f}, 0.8f, SphereMeshTouch::Touching},
        {"over a corner", {1.3f, 1.3f, 1.3f}, 0.6f, SphereMeshTouch::Touching},
        {"level with the bottom edge, beside the box", {1.5f, -1.f, 0.3f}, 2.f, SphereMeshTouch::Touching},
        {"short of an edge", {1.5f, 1.5f, 0.f}, 0.6f, SphereMeshTouch::Apart},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(SphereMeshTest::Decide(*shape, body.object.getWorldTransform(),
                                         body.object.getCollisionShape()->getLocalScaling(), detail::ToBullet(c.center),
                                         c.radius),
                  c.expected);
        EXPECT_EQ(FoundByOverlapSphere(box, c.center, c.radius), c.expected == SphereMeshTouch::Touching);
    }
}

// Spheres that touch or miss a face, an edge or a corner by a hair are left to Bullet, and the
// collider's exact test still answers as OverlapSphere does; meshes past the size limit always are.
TEST_F(SphereMeshTouchTest, LeavesTheCloseCallsAndLargeMeshesToBullet) {
    MeshCollider& box = MeshAt("box", Cube(), Vector3::zero, {2, 2, 2});
    const auto shape = MeshShape::Of(*Cube());
    ColliderBody& body = ColliderAccess::Body(box);
    struct Case {
        const char* label;
        Vector3 center;
        float radius;
    };
    // The radii are chosen to match the distance to the box: 1.3 - 1 = 0.3 for the face, 0.2 *
    // sqrt(2) = 0.2828427 for the edge, 0.1 * sqrt(3) = 0.1732051 for the corner and 1 - 0.5 = 0.5
    // from inside.
    const Case cases[] = {
        {"a hair off a face", {1.3f, 0.2f, 0.1f}, 0.3f - 1e-5f},
        {"a hair into a face", {1.3f, 0.2f, 0.1f}, 0.3f + 1e-5f},
        {"on an edge", {1.2f, 1.2f, 0.f}, 0.2828427f},
        {"on a corner", {1.1f, 1.1f, 1.1f}, 0.1732051f},
        {"inside, a hair from a face", {0.5f, 0.f, 0.f}, 0.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // This test makes no bounds() call, so these queries come first, before Decide reads the
        // body's shape and pose. The same comparison after Decide shows that the answer still
        // holds.
        EXPECT_EQ(Physics::ColliderTouchesSphere(box, c.center, c.radius),
                  FoundByOverlapSphere(box, c.center, c.radius));
        EXPECT_EQ(SphereMeshTest::Decide(*shape, body.object.getWorldTransform(),
                                         body.object.getCollisionShape()->getLocalScaling(), detail::ToBullet(c.center),
                                         c.radius),
                  SphereMeshTouch::Unsure);
        EXPECT_EQ(Physics::ColliderTouchesSphere(box, c.center, c.radius),
                  FoundByOverlapSphere(box, c.center, c.radius));
    }
    auto fine = std::make_shared<Mesh>("Fine");
    std::vector<Vector3> vertices;
    std::vector<int> indices;
    // The <= builds MaxTriangles + 1 triangles, one past the limit. Each has three vertices of its
    // own, so base must be read before they are appended.
    for (int i = 0; i <= SphereMeshTest::MaxTriangles; ++i) {
        const auto x = static_cast<float>(i);
        const int base = static_cast<int>(vertices.size());
        vertices.insert(vertices.end(), {{x, 0, 0}, {x + 1, 0, 0}, {x, 0, 1}});
        indices.insert(indices.end(), {base, base + 2, base + 1});
    }
    fine->SetVertices(vertices);
    fine->SetTriangles(indices);
    MeshCollider& strip = MeshAt("fine strip", fine, {0, 0, 10});
    const auto fineShape = MeshShape::Of(*fine);
    ColliderBody& fineBody = ColliderAccess::Body(strip);
    // The strip ends at x = MaxTriangles + 1 and the sphere sits at x = 100. A limit of 99 or more
    // would bring the strip under the sphere and break this expectation.
    EXPECT_FALSE(Physics::ColliderTouchesSphere(strip, {100, 0, 10}, 0.5f));
    // The sphere is far enough off that distance alone would say Apart, so Unsure here shows the
    // effect of the triangle count.
    EXPECT_EQ(SphereMeshTest::Decide(*fineShape, fineBody.object.getWorldTransform(),
                                     fineBody.object.getCollisionShape()->getLocalScaling(),
                                     detail::ToBullet(Vector3{100, 0, 10}), 0.5f),
              SphereMeshTouch::Unsure);
}

} // namespace Engine::Tests

/*
 * Exercises rays, sphere sweeps and sphere overlaps against boxes, spheres and meshes placed in a
 * fresh world. Expected distances, points and normals are worked out from the geometry, while most
 * other checks compare collider names, which makes both the selection and the order of results
 * visible. Hits are ordered by distance and then instance id, overlaps by age. Changes made to
 * colliders or objects between queries must show in the next query. The remaining tests cover
 * filters, array limits and unusable input.
 */
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "tests/engine/physics/PhysicsTest.h"

namespace Engine::Tests {
namespace {

using PhysicsQueries = PhysicsTest;

constexpr float Inf = std::numeric_limits<float>::infinity();
constexpr float NaN = std::numeric_limits<float>::quiet_NaN();

std::vector<std::string> Names(const std::vector<RaycastHit>& hits) {
    std::vector<std::string> names;
    for (const RaycastHit& hit : hits) {
        names.push_back(hit.collider() == nullptr ? "<none>" : hit.collider()->name());
    }
    return names;
}

std::vector<std::string> Names(const std::vector<Ref<Collider>>& colliders) {
    std::vector<std::string> names;
    for (const Ref<Collider>& collider : colliders) {
        names.push_back(collider ? collider->name() : "<none>");
    }
    return names;
}

// The targets sit 10 apart in different rows, so each ray can meet just the one it is aimed at.
// The mesh cases repeat box shapes through scaling, which checks that both kinds of collider agree
// on surface and normal.
TEST_F(PhysicsQueries, RayHitsBoxesSpheresAndMeshesAtTheirSurface) {
    struct Case {
        const char* name;
        Vector3 origin;
        Vector3 direction;
        float distance;
        Vector3 normal;
        bool mesh;
    };
    const Quaternion turned = Quaternion::Euler(0.0f, 30.0f, 0.0f);
    Box("box", {0, 0, 10}, {2, 2, 2});
    Place("turned box", {10, 0, 10}, turned).AddComponent<BoxCollider>()->SetSize({2, 2, 2});
    Sphere("sphere", {0, 10, 10}, 1.0f);
    MeshAt("cube mesh", Cube(), {0, 20, 10}, {2, 2, 2});
    MeshAt("stretched mesh", Cube(), {0, 30, 10}, {4, 1, 2}, turned);
    const Vector3 turnedNormal = turned * Vector3::back;
    // The face is 1 away from the centre along its own normal, but the ray meets it at 30°, so the
    // gap along the ray is 1 / cos 30° = 1.155 and the distance 8.845. The hit lies tan 30° =
    // 0.577 to the side, still within the face.
    const float turnedDistance = 10.0f - 1.0f / std::cos(30.0f * 3.14159265f / 180.0f);
    // The second sphere ray passes 0.5 above the centre of a sphere of radius 1, so it enters
    // sqrt(1 - 0.25) = 0.866 before the centre, at distance 9.134. With radius 1, the normal is
    // simply the offset from centre to hit point.
    const std::vector<Case> cases{
        {"box", {0, 0, 0}, Vector3::forward, 9.0f, Vector3::back, false},
        {"box", {0, 0, 20}, Vector3::back, 9.0f, Vector3::forward, false},
        {"box", {-5, 0.5f, 10}, Vector3::right, 4.0f, Vector3::left, false},
        {"turned box", {10, 0, 0}, Vector3::forward, turnedDistance, turnedNormal, false},
        {"sphere", {0, 10, 0}, Vector3::forward, 9.0f, Vector3::back, false},
        {"sphere",
         {0, 10.5f, 0},
         Vector3::forward,
         10.0f - std::sqrt(0.75f),
         Vector3{0, 0.5f, -std::sqrt(0.75f)},
         false},
        {"cube mesh", {0, 20, 0}, Vector3::forward, 9.0f, Vector3::back, true},
        {"cube mesh", {0, 25, 10}, Vector3::down, 4.0f, Vector3::up, true},
        {"stretched mesh", {0, 30, 0}, Vector3::forward, turnedDistance, turnedNormal, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " from " + c.origin.ToString());
        RaycastHit hit;
        ASSERT_TRUE(Physics::Raycast(c.origin, c.direction, hit));
        ASSERT_NE(hit.collider(), nullptr);
        EXPECT_EQ(hit.collider()->name(), c.name);
        EXPECT_NEAR(hit.distance, c.distance, 1e-3f);
        // The directions in the table have length 1, so distance times direction gives the hit
        // point.
        ExpectNear(hit.point, c.origin + c.direction * c.distance, 1e-3f);
        ExpectNear(hit.normal, c.normal, 1e-3f);
        // Meshes report which of the cube's 12 triangles was hit; boxes and spheres have none and
        // report -1.
        if (c.mesh) {
            EXPECT_GE(hit.triangleIndex, 0);
            EXPECT_LT(hit.triangleIndex, 12);
        } else {
            EXPECT_EQ(hit.triangleIndex, -1);
        }
    }
}

// Each row holds a shape around the ray's start and a box further on. A collider that contains the
// origin must not stop the ray, neither at distance 0 nor at its far wall.
TEST_F(PhysicsQueries, RaysFromInsideAColliderPassOutOfIt) {
    Box("box", {0, 0, 0}, {2, 2, 2});
    Box("box behind", {0, 0, 20}, {2, 2, 2});
    Sphere("sphere", {0, 10, 0}, 1.0f);
    Box("sphere behind", {0, 10, 20}, {2, 2, 2});
    MeshAt("mesh", Cube(), {0, 20, 0}, {2, 2, 2});
    Box("mesh behind", {0, 20, 20}, {2, 2, 2});
    // A negative scale on one axis reverses the triangle winding. Without a correction for that,
    // the inner walls would count as fronts and the ray would stop after 0.5.
    MeshAt("mirrored mesh", Cube(), {0, 30, 0}, {-2, 2, 2});
    Box("mirrored behind", {0, 30, 20}, {2, 2, 2});
    struct Case {
        Vector3 origin;
        const char* expected;
    };
    for (const Case c : {Case{{0, 0, 0.5f}, "box behind"},
                         {{0, 10, 0.5f}, "sphere behind"},
                         {{0, 20, 0.5f}, "mesh behind"},
                         {{0, 30, 0.5f}, "mirrored behind"}}) {
        SCOPED_TRACE(c.expected);
        RaycastHit hit;
        ASSERT_TRUE(Physics::Raycast(c.origin, Vector3::forward, hit));
        EXPECT_EQ(hit.collider()->name(), c.expected);
        // The box behind begins at z = 19 and the ray at z = 0.5, which leaves 18.5 in all four
        // rows.
        EXPECT_NEAR(hit.distance, 18.5f, 1e-3f);
    }
}

// A single open square makes the sides distinguishable: a ray that reaches its back must pass
// through. The cases separate a mirror that turns the front over from one that only reverses the
// winding.
TEST_F(PhysicsQueries, MeshesAreHitOnTheirFrontOnlyAlsoWhenMirrored) {
    struct Case {
        const char* label;
        Vector3 scale;
        Vector3 origin;
        Vector3 direction;
        bool hit;
        Vector3 normal;
    };
    // In the last two cases the square spans x from -3 to 3, so a ray at x = 2 also proves that
    // the scale is applied; the unscaled square ends at 1.
    const std::vector<Case> cases{
        {"from above", Vector3::one, {0, 5, 0}, Vector3::down, true, Vector3::up},
        {"from below", Vector3::one, {0, -5, 0}, Vector3::up, false, {}},
        // Mirrored upside down, the front now faces down.
        {"flipped, from above", {1, -1, 1}, {0, 5, 0}, Vector3::down, false, {}},
        {"flipped, from below", {1, -1, 1}, {0, -5, 0}, Vector3::up, true, Vector3::down},
        // Mirrored sideways the square still faces up.
        {"mirrored in x, from above", {-3, 1, 1}, {2, 5, 0}, Vector3::down, true, Vector3::up},
        {"mirrored in x, from below", {-3, 1, 1}, {2, -5, 0}, Vector3::up, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        MeshCollider& floor = MeshAt("floor", Floor(), Vector3::zero, c.scale);
        RaycastHit hit;
        ASSERT_EQ(Physics::Raycast(c.origin, c.direction, hit), c.hit);
        if (c.hit) {
            EXPECT_NEAR(hit.distance, 5.0f, 1e-4f);
            ExpectNear(hit.normal, c.normal);
        }
        // Removed at once, since a floor left behind would face the next case's ray as well.
        DestroyImmediate(&floor.gameObject());
    }
}

// Four boxes stand in line along the ray, each differing in layer or trigger state. The name that
// comes back therefore tells exactly which of the nearer ones the filters removed.
TEST_F(PhysicsQueries, LayerMasksAndTriggerSettingsChooseWhatIsHit) {
    LayerMask::SetLayerName(8, "Buildings");
    BoxCollider& trigger = Box("trigger", {0, 0, 5});
    trigger.SetIsTrigger(true);
    Box("hidden", {0, 0, 7}).gameObject().SetLayer(2);
    Box("building", {0, 0, 9}).gameObject().SetLayer(8);
    Box("plain", {0, 0, 11});
    struct Case {
        const char* label;
        int mask;
        QueryTriggerInteraction triggers;
        bool global;
        const char* expected;
    };
    const int buildings = LayerMask::GetMask({"Buildings"});
    // For example, ignoring triggers with the default mask skips "trigger" at z = 5 and also
    // "hidden" at z = 7, because the default mask leaves out layer 2, so "building" is first. Mask
    // 1 is bit 0, the Default layer, and mask 0 admits no layer at all.
    const std::vector<Case> cases{
        {"default mask and global triggers", Physics::DefaultRaycastLayers, QueryTriggerInteraction::UseGlobal, true,
         "trigger"},
        {"global setting off", Physics::DefaultRaycastLayers, QueryTriggerInteraction::UseGlobal, false, "building"},
        {"ignore triggers", Physics::DefaultRaycastLayers, QueryTriggerInteraction::Ignore, true, "building"},
        {"collide overrides the setting", Physics::DefaultRaycastLayers, QueryTriggerInteraction::Collide, false,
         "trigger"},
        {"all layers reach the ignore-raycast layer", Physics::AllLayers, QueryTriggerInteraction::Ignore, true,
         "hidden"},
        {"only buildings", buildings, QueryTriggerInteraction::Collide, true, "building"},
        {"only default", 1, QueryTriggerInteraction::Ignore, true, "plain"},
        {"nothing", 0, QueryTriggerInteraction::Collide, true, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Set for every case, because the setting persists between queries and an earlier case may
        // have turned it off.
        Physics::SetQueriesHitTriggers(c.global);
        RaycastHit hit;
        const bool found =
            Physics::Raycast(Vector3::zero, Vector3::forward, hit, Physics::Infinity, c.mask, c.triggers);
        if (c.expected == nullptr) {
            EXPECT_FALSE(found);
        } else {
            ASSERT_TRUE(found);
            EXPECT_EQ(hit.collider()->name(), c.expected);
        }
    }
}

// Covers two ways to be out of the world: a collider switched off itself, and one whose object is
// inactive only through its parent.
TEST_F(PhysicsQueries, DisabledCollidersAndInactiveObjectsAreNeverFound) {
    BoxCollider& disabled = Box("disabled", {0, 0, 5});
    disabled.SetEnabled(false);
    GameObject& parent = Place("parent", Vector3::zero);
    GameObject& child = *GameObject::Create("inactive", &parent.transform());
    child.transform().SetPosition({0, 0, 7});
    child.AddComponent<BoxCollider>();
    parent.SetActive(false);
    Box("visible", {0, 0, 9});

    EXPECT_EQ(Names(Physics::RaycastAll(Vector3::zero, Vector3::forward)), std::vector<std::string>{"visible"});
    // The sphere covers z from 4 to 10 and so reaches all three boxes; only the state of the other
    // two keeps them out.
    EXPECT_EQ(Names(Physics::OverlapSphere({0, 0, 7}, 3.0f)), std::vector<std::string>{"visible"});
    // A disabled collider reports bounds of zero size.
    EXPECT_EQ(disabled.bounds().size(), Vector3::zero);

    // Switching both back on must bring them back without recreating anything, which also shows
    // that their positions were in the ray's path all along.
    disabled.SetEnabled(true);
    parent.SetActive(true);
    EXPECT_EQ(Names(Physics::RaycastAll(Vector3::zero, Vector3::forward)),
              (std::vector<std::string>{"disabled", "inactive", "visible"}));
}

// The boxes are created out of distance order, so creation order cannot pass for the right answer.
// The twins share a position, and "twin a" comes first because it was created first and has the
// lower id.
TEST_F(PhysicsQueries, SeveralHitsComeByDistanceThenInstanceId) {
    Box("far", {0, 0, 30});
    Box("twin a", {0, 0, 10});
    Box("twin b", {0, 0, 10});
    Sphere("near", {0, 0, 5});
    MeshAt("mesh", Cube(), {0, 0, 20});
    EXPECT_EQ(Names(Physics::RaycastAll(Ray(Vector3::zero, Vector3::forward))),
              (std::vector<std::string>{"near", "twin a", "twin b", "mesh", "far"}));
    // The twins' faces at 9.5 are within 15, while the mesh begins at 19.5 and is cut off.
    EXPECT_EQ(Names(Physics::RaycastAll(Vector3::zero, Vector3::forward, 15.0f)),
              (std::vector<std::string>{"near", "twin a", "twin b"}));
    EXPECT_EQ(Names(Physics::SphereCastAll(Vector3::zero, 0.25f, Vector3::forward)),
              (std::vector<std::string>{"near", "twin a", "twin b", "mesh", "far"}));
}

// The nearest hit of a single ray or sweep is the first that the all-hits form lists, also between
// colliders equally near, whichever of them entered the collision world last.
TEST_F(PhysicsQueries, EquallyNearHitsGoToTheLowerInstanceIdWhateverTheirOrder) {
    for (const bool lowerEntersLast : {false, true}) {
        SCOPED_TRACE(lowerEntersLast);
        // Clears the previous round's colliders, which would otherwise tie with the new ones at
        // the same places.
        Reset();
        const auto cube = Cube();
        std::vector<MeshCollider*> meshes; // lower instance id first
        std::vector<BoxCollider*> boxes;
        // Creating "lower" first gives its colliders the lower ids, whatever order they enter the
        // world in afterwards.
        for (const char* name : {"lower", "higher"}) {
            meshes.push_back(Place(std::string(name) + " mesh", {0, 0, 10}).AddComponent<MeshCollider>());
            boxes.push_back(Place(std::string(name) + " box", {0, 5, 10}).AddComponent<BoxCollider>());
        }
        // A new mesh or size takes a collider out of the world and puts it back in, after the others.
        for (const std::size_t i : lowerEntersLast ? std::vector<std::size_t>{1, 0} : std::vector<std::size_t>{0, 1}) {
            // With indices 1, 0 the higher pair goes in first and the lower pair last; with 0, 1
            // it is the other way round. The expected winner is the same in both rounds.
            meshes[i]->SetSharedMesh(cube);
            boxes[i]->SetSize(Vector3::one);
            static_cast<void>(Physics::OverlapSphere(Vector3::zero, 1.0f)); // applies the change
        }
        // The mesh pair lies at height 0 and the box pair at height 5, so each kind of collider
        // gets its own tie.
        for (const float y : {0.0f, 5.0f}) {
            SCOPED_TRACE(y);
            const Vector3 origin{0, y, 0};
            RaycastHit hit;
            ASSERT_TRUE(Physics::Raycast(origin, Vector3::forward, hit));
            EXPECT_EQ(hit.collider()->name(), Names(Physics::RaycastAll(origin, Vector3::forward)).front());
            // The first five letters tell the pair apart, "lower" against "highe", for meshes and
            // boxes alike.
            EXPECT_EQ(hit.collider()->name().substr(0, 5), "lower");
            ASSERT_TRUE(Physics::SphereCast(origin, 0.25f, Vector3::forward, hit));
            EXPECT_EQ(hit.collider()->name(), Names(Physics::SphereCastAll(origin, 0.25f, Vector3::forward)).front());
            EXPECT_EQ(hit.collider()->name().substr(0, 5), "lower");
        }
    }
}

// Box 0 is the farthest at z = 40 and box 11 the nearest at z = 7, so order by distance and order
// by age are exact opposites and cannot be confused.
TEST_F(PhysicsQueries, NonAllocQueriesWriteAtMostTheArraySize) {
    for (int i = 0; i < 12; ++i) {
        Box("box " + std::to_string(i), {0, 0, 40.0f - 3.0f * static_cast<float>(i)}, {0.5f, 0.5f, 0.5f});
    }
    struct Case {
        std::size_t slots;
        int count;
    };
    // With 4 slots the ray must keep the 4 nearest of 12 hits, boxes 11 to 8, not the first 4 it
    // happens to meet. With 32 slots only 12 are used, and an empty array gives 0.
    for (const Case c : {Case{4, 4}, {10, 10}, {32, 12}, {0, 0}}) {
        SCOPED_TRACE(c.slots);
        std::vector<RaycastHit> hits(c.slots);
        ASSERT_EQ(Physics::RaycastNonAlloc(Vector3::zero, Vector3::forward, hits), c.count);
        for (int i = 0; i < c.count; ++i) {
            EXPECT_EQ(hits[i].collider()->name(), "box " + std::to_string(11 - i)) << "nearest first";
        }
        std::vector<Ref<Collider>> colliders(c.slots);
        // The sphere spans z from -10 to 50, which takes in every box, so the array size alone
        // limits the count.
        ASSERT_EQ(Physics::OverlapSphereNonAlloc({0, 0, 20}, 30.0f, colliders), c.count);
        for (int i = 0; i < c.count; ++i) {
            EXPECT_EQ(colliders[i]->name(), "box " + std::to_string(i)) << "oldest first";
        }
    }
}

// Sweeps meet edges that the centre line misses. Distances to an edge follow from Pythagoras:
// radius 0.5 and the edge's height difference give how far before the edge the centre stops.
TEST_F(PhysicsQueries, SphereCastsTouchWhatARayMisses) {
    Box("thin wall", {0, 2, 10}, {4, 2, 0.02f}); // from y = 1 up; a ray along y = 0 passes under it
    Box("floor", {0, -0.8f, 5}, {2, 1, 2});      // top at y = -0.3: a ray passes over it
    RaycastHit hit;
    EXPECT_FALSE(Physics::Raycast(Vector3::zero, Vector3::forward, hit));

    ASSERT_TRUE(Physics::SphereCast(Vector3::zero, 0.5f, Vector3::forward, hit));
    EXPECT_EQ(hit.collider()->name(), "floor");
    // The edge is 0.3 below the centre line, so the centre stops sqrt(0.25 - 0.09) = 0.4 before z
    // = 4, at 3.6.
    EXPECT_NEAR(hit.distance, 4.0f - std::sqrt(0.25f - 0.09f), 1e-2f); // meets the top's near edge
    ExpectNear(hit.point, {0, -0.3f, 4}, 1e-2f);

    // Raised to y = 0.6, the sphere's lowest point is 0.1, clear of the floor. The wall's lower
    // edge is 0.4 above the centre, so it stops 0.3 before z = 9.99, at 9.69.
    std::vector<RaycastHit> all = Physics::SphereCastAll(Vector3{0, 0.6f, 0}, 0.5f, Vector3::forward, 20.0f);
    ASSERT_EQ(Names(all), std::vector<std::string>{"thin wall"});
    EXPECT_NEAR(all[0].distance, 10.0f - 0.01f - std::sqrt(0.25f - 0.16f), 1e-2f);
    ExpectNear(all[0].point, {0, 1.0f, 9.99f}, 1e-2f);
    // At an edge the normal runs from the contact towards the sphere's centre, about (0, -0.8,
    // -0.6) here, so it leans down and is only partly aligned with back.
    EXPECT_GT(Vector3::Dot(all[0].normal, Vector3::back), 0.5f);

    // Head on, the sweep stops at the wall's face no matter how thin it is.
    ASSERT_TRUE(Physics::SphereCast(Vector3{0, 2, 0}, 0.5f, Vector3::forward, hit, 100.0f));
    // The wall is 0.02 thick, so its near face is at 9.99 and the centre stops one radius earlier,
    // at 9.49.
    EXPECT_NEAR(hit.distance, 10.0f - 0.01f - 0.5f, 1e-3f);
    ExpectNear(hit.normal, Vector3::back, 1e-3f);
}

// A sweep leaves out whatever its starting sphere already overlaps, even when the overlap is
// slight or goes through a mesh surface, and goes on to the next collider.
TEST_F(PhysicsQueries, SphereCastsIgnoreCollidersTheyStartIn) {
    Box("around", Vector3::zero, {2, 2, 2});
    // Its lowest point is at y = 0.4, while the swept sphere reaches 0.5, an overlap of just 0.1.
    Sphere("touching", {0, 0.9f, 0}, 0.5f);
    // One face of this mesh lies at z = 0, right through the starting sphere's centre.
    MeshAt("mesh crossing", Cube(), {0, 0, 0.5f}, {4, 4, 1});
    Box("ahead", {0, 0, 10}, {2, 2, 2});
    EXPECT_EQ(Names(Physics::SphereCastAll(Vector3::zero, 0.5f, Vector3::forward)), std::vector<std::string>{"ahead"});
    RaycastHit hit;
    ASSERT_TRUE(Physics::SphereCast(Ray(Vector3::zero, Vector3::forward), 0.5f, hit));
    EXPECT_EQ(hit.collider()->name(), "ahead");
    // The box ahead begins at z = 9, less the radius of 0.5.
    EXPECT_NEAR(hit.distance, 8.5f, 1e-3f);
}

// Overlaps are judged by the real shape and not by its world bounds. Boxes count as solid, while a
// mesh is only its surface, so a small sphere deep inside a mesh meets nothing.
TEST_F(PhysicsQueries, OverlapSphereMeetsTurnedAndScaledShapes) {
    // A box 1 x 1 x 4 turned 45° about y and stretched to 8 long: its world box is much larger than it.
    GameObject& turned = Place("turned box", Vector3::zero, Quaternion::Euler(0, 45, 0), {1, 1, 2});
    turned.AddComponent<BoxCollider>()->SetSize({1, 1, 4});
    MeshAt("stretched mesh", Cube(), {20, 0, 0}, {4, 1, 1});
    MeshAt("mirrored mesh", Cube(), {40, 0, 0}, {-4, 1, 1});
    const Vector3 alongBox = Quaternion::Euler(0, 45, 0) * Vector3::forward;
    struct Case {
        const char* label;
        Vector3 center;
        float radius;
        std::vector<std::string> expected;
    };
    // The box's half length is 4, so a sphere at 3.9 is in it and one at 4.3 with radius 0.2 falls
    // 0.1 short. At x = 2.5 the sphere is inside the world bounds, which reach about 3.18, yet
    // 1.77 from the box's axis. The stretched mesh ends at x = 22 and the mirrored one begins at
    // 38.
    const std::vector<Case> cases{
        {"near the box's far end", alongBox * 3.9f, 0.2f, {"turned box"}},
        {"past the box's end", alongBox * 4.3f, 0.2f, {}},
        {"in the box's world bounds but beside it", Vector3{2.5f, 0, 0}, 0.3f, {}},
        {"touching the stretched mesh's end", Vector3{22.1f, 0, 0}, 0.2f, {"stretched mesh"}},
        {"beside the stretched mesh", Vector3{22.5f, 0, 0}, 0.2f, {}},
        {"wholly inside the mesh, touching no triangle", Vector3{20, 0, 0}, 0.2f, {}},
        {"touching the mirrored mesh", Vector3{37.9f, 0, 0}, 0.2f, {"mirrored mesh"}},
        {"radius 0 inside a box", alongBox * 2.0f, 0.0f, {"turned box"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(Names(Physics::OverlapSphere(c.center, c.radius)), c.expected);
    }
}

// The two halves of OverlapSphere put together must answer as it does, whatever the shapes, filters and
// sphere: the candidates hold every collider it finds, in its order, and the exact test keeps just those.
TEST_F(PhysicsQueries, CandidatesTestedExactlyAreWhatOverlapSphereFinds) {
    GameObject& turned = Place("turned box", Vector3::zero, Quaternion::Euler(0, 45, 0), {1, 1, 2});
    turned.AddComponent<BoxCollider>()->SetSize({1, 1, 4});
    MeshAt("stretched mesh", Cube(), {6, 0, 0}, {4, 1, 1});
    MeshAt("floor mesh", Floor(), {0, 0, 6});
    Sphere("ball", {6, 0.5f, 6}, 0.5f);
    Box("trigger", {3, 0, 3}).SetIsTrigger(true);
    Box("ignored layer", {3, 0, -3}).gameObject().SetLayer(2);
    Box("disabled", {-3, 0, 3}).SetEnabled(false);
    // Its top is at y = -0.5, so spheres at y = -0.45 lie just above it: radius 0 misses and
    // radius 0.15 touches.
    Box("big ground", {0, -1, 0}, {20, 1, 20});
    struct Filter {
        int mask;
        QueryTriggerInteraction triggers;
    };
    // The first filter admits everything, since the fixture leaves the global trigger setting on;
    // the second drops triggers and layer 2; the third keeps the Default layer and triggers.
    const Filter filters[] = {{Physics::AllLayers, QueryTriggerInteraction::UseGlobal},
                              {Physics::DefaultRaycastLayers, QueryTriggerInteraction::Ignore},
                              {1, QueryTriggerInteraction::Collide}};
    // Counts the spheres for which the candidates include a collider the exact test rejects.
    int strictSupersets = 0;
    for (const Filter filter : filters) {
        for (float x = -4.f; x <= 9.f; x += 0.75f) {
            for (float z = -4.f; z <= 9.f; z += 0.75f) {
                for (const float y : {-0.45f, 0.f, 0.6f}) {
                    for (const float radius : {0.f, 0.15f, 0.6f}) {
                        const Vector3 center{x, y, z};
                        SCOPED_TRACE(testing::Message()
                                     << center.ToString(2) << " r " << radius << " mask " << filter.mask);
                        const std::vector<Ref<Collider>> found =
                            Physics::OverlapSphere(center, radius, filter.mask, filter.triggers);
                        std::vector<Ref<Collider>> candidates(16);
                        const int count = Physics::OverlapSphereCandidatesNonAlloc(center, radius, candidates,
                                                                                   filter.mask, filter.triggers);
                        // The count may exceed the array size. A larger count would make the
                        // resize add empty handles, which the loop below dereferences; the scene
                        // has only 8 colliders, so 16 slots are enough.
                        ASSERT_LE(count, 16);
                        candidates.resize(static_cast<size_t>(count));
                        std::vector<Ref<Collider>> touching;
                        for (const Ref<Collider>& candidate : candidates) {
                            if (Physics::ColliderTouchesSphere(*candidate, center, radius)) {
                                touching.push_back(candidate);
                            }
                        }
                        // Comparing in order also requires the candidates to come in the same
                        // sequence as the overlap results.
                        EXPECT_EQ(Names(touching), Names(found));
                        strictSupersets += candidates.size() > found.size() ? 1 : 0;
                    }
                }
            }
        }
    }
    // Without such a case the comparison would pass even if the exact test accepted every
    // candidate.
    EXPECT_GT(strictSupersets, 0) << "some spheres meet a collider's bounds but not its shape";
}

// Unlike the other array queries, this one returns the full number of candidates, even when they
// do not fit, so a caller can tell that its array was too small and must not read beyond its own
// size.
TEST_F(PhysicsQueries, CandidateQueriesCountBeyondTheArrayAndSkipWhatQueriesNeverFind) {
    for (int i = 0; i < 6; ++i) {
        Box("box " + std::to_string(i), {0.1f * static_cast<float>(i), 0, 0});
    }
    BoxCollider& disabled = Box("disabled", Vector3::zero);
    disabled.SetEnabled(false);
    GameObject& parent = Place("parent", Vector3::zero);
    GameObject& child = *GameObject::Create("inactive", &parent.transform());
    BoxCollider& inactive = *child.AddComponent<BoxCollider>();
    parent.SetActive(false);
    BoxCollider& far = Box("far", {50, 0, 0});

    std::vector<Ref<Collider>> slots(4);
    // Six boxes lie within reach and four are written. The disabled, inactive and distant boxes
    // are not counted.
    ASSERT_EQ(Physics::OverlapSphereCandidatesNonAlloc(Vector3::zero, 1.f, slots), 6);
    EXPECT_EQ(Names(slots), (std::vector<std::string>{"box 0", "box 1", "box 2", "box 3"})) << "oldest first";
    std::vector<Ref<Collider>> none;
    // An empty array is allowed and still yields the count, so a first call can be used to find
    // the size needed.
    EXPECT_EQ(Physics::OverlapSphereCandidatesNonAlloc(Vector3::zero, 1.f, none), 6);

    // The exact test refuses disabled and inactive colliders itself, although both lie at the
    // sphere's centre.
    EXPECT_FALSE(Physics::ColliderTouchesSphere(disabled, Vector3::zero, 1.f));
    EXPECT_FALSE(Physics::ColliderTouchesSphere(inactive, Vector3::zero, 1.f));
    EXPECT_FALSE(Physics::ColliderTouchesSphere(far, Vector3::zero, 1.f));
    // The box begins at x = 49.5, a gap of 0.5 from the centre, which radius 0.6 bridges.
    EXPECT_TRUE(Physics::ColliderTouchesSphere(far, {49.f, 0, 0}, 0.6f));
    for (const auto& [center, radius] : {std::pair{Vector3{NaN, 0, 0}, 1.f},
                                         {Vector3{0, Inf, 0}, 1.f},
                                         {Vector3::zero, -1.f},
                                         {Vector3::zero, NaN},
                                         {Vector3::zero, Inf}}) {
        SCOPED_TRACE(radius);
        EXPECT_EQ(Physics::OverlapSphereCandidatesNonAlloc(center, radius, slots), 0);
        // Relies on slots[0] still holding box 0 from the first call, so the rejected queries must
        // leave the array alone.
        EXPECT_FALSE(Physics::ColliderTouchesSphere(*slots[0], center, radius));
    }
}

// A hit keeps the collider that was struck but takes its transform from the rigidbody above it,
// here the parent's. Without a rigidbody the transform is the collider's own.
TEST_F(PhysicsQueries, HitTransformIsTheRigidbodysWhenThereIsOne) {
    GameObject& vehicle = Place("vehicle", {0, 0, 10});
    vehicle.AddComponent<Rigidbody>();
    GameObject& wheel = *GameObject::Create("wheel", &vehicle.transform());
    wheel.AddComponent<SphereCollider>();
    Box("post", {0, 0, 20});

    const std::vector<RaycastHit> hits = Physics::RaycastAll(Vector3::zero, Vector3::forward);
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(hits[0].collider()->name(), "wheel");
    EXPECT_EQ(hits[0].transform(), &vehicle.transform());
    EXPECT_EQ(hits[0].rigidbody(), vehicle.GetComponent<Rigidbody>());
    EXPECT_EQ(hits[1].transform()->name(), "post");
    EXPECT_EQ(hits[1].rigidbody(), nullptr);

    // Destroying the parent takes the wheel with it. A stored hit then answers null instead of
    // pointing at a dead object.
    DestroyImmediate(&vehicle);
    EXPECT_EQ(hits[0].collider(), nullptr);
    EXPECT_EQ(hits[0].transform(), nullptr);
}

// Each case spoils one value of a query that would otherwise find the probe, so a false result can
// be put down to that value.
TEST_F(PhysicsQueries, BadInputFindsNothing) {
    Box("big", Vector3::zero, {100, 100, 100});
    Box("probe", {0, 0, 80});
    struct Case {
        const char* label;
        Vector3 origin;
        Vector3 direction;
        float distance;
        float radius;
    };
    // The usual origin at z = 60 is outside the big box, which ends at 50, and looks towards the
    // probe at 79.5. A direction of length 1e-7 counts as no direction at all.
    const std::vector<Case> cases{
        {"NaN origin", {NaN, 0, 60}, Vector3::forward, Inf, 0.5f},
        {"infinite origin", {0, -Inf, 60}, Vector3::forward, Inf, 0.5f},
        {"NaN direction", {0, 0, 60}, {0, NaN, 1}, Inf, 0.5f},
        {"infinite direction", {0, 0, 60}, {0, 0, Inf}, Inf, 0.5f},
        {"zero direction", {0, 0, 60}, Vector3::zero, Inf, 0.5f},
        {"tiny direction", {0, 0, 60}, {0, 0, 1e-7f}, Inf, 0.5f},
        {"negative distance", {0, 0, 60}, Vector3::forward, -1.0f, 0.5f},
        {"NaN distance", {0, 0, 60}, Vector3::forward, NaN, 0.5f},
        {"negative radius", {0, 0, 60}, Vector3::forward, Inf, -0.5f},
        {"NaN radius", {0, 0, 60}, Vector3::forward, Inf, NaN},
        {"infinite radius", {0, 0, 60}, Vector3::forward, Inf, Inf},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // A plain ray has no radius, so cases labelled with a bad radius would succeed there and
        // are left to the sphere queries.
        const bool rayInputBad = std::string(c.label).find("radius") == std::string::npos;
        RaycastHit hit;
        if (rayInputBad) {
            EXPECT_FALSE(Physics::Raycast(c.origin, c.direction, hit, c.distance));
            EXPECT_TRUE(Physics::RaycastAll(c.origin, c.direction, c.distance).empty());
            std::vector<RaycastHit> slots(4);
            EXPECT_EQ(Physics::RaycastNonAlloc(c.origin, c.direction, slots, c.distance), 0);
        }
        EXPECT_FALSE(Physics::SphereCast(c.origin, c.radius, c.direction, hit, c.distance));
        EXPECT_TRUE(Physics::SphereCastAll(c.origin, c.radius, c.direction, c.distance).empty());
        // Also holds where only the direction or distance is bad: a sphere of 0.5 at z = 60 is 10
        // from the big box and 19.5 from the probe.
        EXPECT_TRUE(Physics::OverlapSphere(c.origin, c.radius).empty());
    }
    // The same queries with good input do find the probe.
    RaycastHit hit;
    EXPECT_TRUE(Physics::Raycast({0, 0, 60}, Vector3::forward, hit));
    EXPECT_TRUE(Physics::SphereCast({0, 0, 60}, 0.5f, Vector3::forward, hit));
    EXPECT_EQ(Physics::OverlapSphere({0, 0, 80}, 0.5f).size(), 1u);
}

} // namespace
} // namespace Engine::Tests

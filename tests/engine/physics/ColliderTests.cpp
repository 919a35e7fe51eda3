/*
 * Tests that colliders in the physics world keep up with their objects: moves, parenting,
 * resizing, new meshes, cloning, scene unloading and destruction. Most checks go through a ray
 * along +z, which reports the name of the first object hit, so a stale shape shows as a wrong or
 * missing name. Queries are also what bring the collision world up to date, so the order of
 * change, bounds() and ray matters in several tests. Many tests run a table of steps on the same
 * objects, each step starting from the state the last one left.
 */
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/physics/Physics.h"
#include "engine/physics/detail/BulletMath.h"
#include "engine/physics/detail/ColliderAccess.h"
#include "engine/scene/Destroy.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneRegistry.h"
#include "tests/engine/physics/PhysicsTest.h"

namespace Engine::Tests {
namespace {

using ColliderTest = PhysicsTest;

// The name of what a ray from `origin` along +z hits first, or "" on a miss.
std::string FirstAlongZ(Vector3 origin) {
    RaycastHit hit;
    if (!Physics::Raycast(origin, Vector3::forward, hit)) {
        return "";
    }
    return hit.collider()->name();
}

TEST_F(ColliderTest, FollowsItsTransformAtOnce) {
    GameObject& block = Place("block", {0, 0, 10});
    block.AddComponent<BoxCollider>();
    GameObject& parent = Place("parent", {50, 0, 0});
    // This first query puts the box in the collision world, so the steps below test moving a body
    // that is already there.
    ASSERT_EQ(FirstAlongZ(Vector3::zero), "block");

    struct Step {
        const char* label;
        std::function<void()> change;
    };
    // The local position stays (5, 0, 10) after the first step, and the world position follows the
    // parent: (55, 0, 10) once parented, (-15, 3, 10) after its move, (-10, 3, -5) after its turn,
    // (20, 3, -5) with z scaled by 4, and (5, 0, 10) again at the root. Reordering steps changes
    // these places.
    const std::vector<Step> steps{
        {"moved",
         [&] {
             block.transform().SetPosition({5, 0, 10});
         }},
        {"parented, keeping its local pose", [&] { block.transform().SetParent(&parent.transform(), false); }},
        {"parent moved",
         [&] {
             parent.transform().SetPosition({-20, 3, 0});
         }},
        {"parent turned", [&] { parent.transform().SetRotation(Quaternion::Euler(0, 90, 0)); }},
        {"parent scaled",
         [&] {
             parent.transform().SetLocalScale({1, 1, 4});
         }},
        {"back to the root", [&] { block.transform().SetParent(nullptr, false); }},
    };
    const Vector3 back{0, 0, 10};
    for (const Step& step : steps) {
        SCOPED_TRACE(step.label);
        const Vector3 before = block.transform().position();
        step.change();
        const Vector3 now = block.transform().position();
        // If a step did not move the block, the two rays below would be the same and could not
        // both hold.
        ASSERT_NE(now, before);
        // Both rays start 10 units short of a position: the new place must be hit and the old one
        // must be empty.
        EXPECT_EQ(FirstAlongZ(now - back), "block");
        EXPECT_EQ(FirstAlongZ(before - back), "");
    }
}

// Colliders sharing an object follow its moves together; taking any one of them away leaves the others
// following and the one taken away gone.
TEST_F(ColliderTest, EveryColliderOfAnObjectFollowsItWhicheverIsRemoved) {
    // Takes away the first, the middle and the last collider in turn.
    for (int removed = 0; removed < 3; ++removed) {
        SCOPED_TRACE(removed);
        GameObject& block = Place("block", {0, 0, 10});
        std::vector<BoxCollider*> boxes;
        for (int i = 0; i < 3; ++i) {
            boxes.push_back(block.AddComponent<BoxCollider>());
            // The boxes sit at x 0, 4 and 8, far enough apart for each ray to meet one at most.
            boxes.back()->SetCenter({4.0f * static_cast<float>(i), 0, 0});
        }
        // Removed at once, so the move on the next line already happens with only two colliders
        // left.
        DestroyImmediate(boxes[static_cast<size_t>(removed)]);
        block.transform().SetPosition({0, 7, 10});
        for (int i = 0; i < 3; ++i) {
            SCOPED_TRACE(i);
            const float x = 4.0f * static_cast<float>(i);
            EXPECT_EQ(FirstAlongZ({x, 0, 0}), "");
            EXPECT_EQ(FirstAlongZ({x, 7, 0}), i == removed ? "" : "block");
        }
        // The next round places a block at the same spot, so this one has to be gone first.
        DestroyImmediate(&block);
        // Joining the three names tests all three places at once, since the result is empty only
        // if every ray misses.
        EXPECT_EQ(FirstAlongZ({0, 7, 0}) + FirstAlongZ({4, 7, 0}) + FirstAlongZ({8, 7, 0}), "");
    }
}

TEST_F(ColliderTest, SettingChangesApplyAtOnce) {
    BoxCollider& box = Box("box", {0, 0, 10});
    SphereCollider& sphere = Sphere("sphere", {0, 10, 10});
    MeshCollider& mesh = MeshAt("mesh", Cube(), {0, 20, 10});
    struct Step {
        const char* label;
        std::function<void()> change;
        Vector3 origin;
        float distance; // -1: nothing is hit
    };
    // Distances follow from the near faces. A box of size 4 centred at z 10 starts at 8, and moved
    // back by 5 it starts at 3. The ray 1.5 above the centre of a sphere of radius 2 enters sqrt(4
    // - 2.25) before the centre. The unit cube at z 10 starts at 9.5. Origins at y 1.5 and 11.5
    // would miss the shapes at their first size.
    const std::vector<Step> steps{
        {"box grown",
         [&] {
             box.SetSize({4, 4, 4});
         },
         {0, 1.5f, 0},
         8.0f},
        {"box centre moved",
         [&] {
             box.SetCenter({0, 0, -5});
         },
         {0, 0, 0},
         3.0f},
        {"sphere grown", [&] { sphere.SetRadius(2.0f); }, {0, 11.5f, 0}, 10.0f - std::sqrt(1.75f)},
        {"sphere centre moved",
         [&] {
             sphere.SetCenter({0, 0, 5});
         },
         {0, 10, 0},
         13.0f},
        {"mesh taken away", [&] { mesh.SetSharedMesh(nullptr); }, {0, 20, 0}, -1.0f},
        {"mesh given back", [&] { mesh.SetSharedMesh(Cube()); }, {0, 20, 0}, 9.5f},
        {"mesh disabled", [&] { mesh.SetEnabled(false); }, {0, 20, 0}, -1.0f},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.label);
        step.change();
        RaycastHit hit;
        const bool found = Physics::Raycast(step.origin, Vector3::forward, hit);
        // Stops here on a mismatch, because the distance of a hit means nothing when none was
        // found.
        ASSERT_EQ(found, step.distance >= 0.0f);
        if (found) {
            EXPECT_NEAR(hit.distance, step.distance, 1e-3f);
        }
    }
}

TEST_F(ColliderTest, BoundsAreTheWorldBoxOfTheScaledShape) {
    // Scale applies before rotation: the size (1, 2, 4) becomes (2, 2, 4), and the quarter turn
    // about y swaps x and z to give (4, 2, 2). The local centre adds 1 to y, so 2 becomes 3.
    GameObject& object = Place("object", {1, 2, 3}, Quaternion::Euler(0, 90, 0), {2, 1, 1});
    auto* box = object.AddComponent<BoxCollider>();
    box->SetSize({1, 2, 4});
    box->SetCenter({0, 1, 0});
    ExpectNear(box->bounds().center, {1, 3, 3});
    ExpectNear(box->bounds().size(), {4, 2, 2});

    // A negative scale mirrors the mesh, but the size of its bounds must stay positive.
    MeshCollider& mesh = MeshAt("mesh", Cube(), {0, 10, 0}, {-2, 3, 1});
    ExpectNear(mesh.bounds().center, {0, 10, 0});
    ExpectNear(mesh.bounds().size(), {2, 3, 1});

    // Without a mesh there is no shape: the bounds have zero size and a ray passes through.
    MeshCollider& empty = *Place("empty", Vector3::zero).AddComponent<MeshCollider>();
    EXPECT_EQ(empty.bounds().size(), Vector3::zero);
    EXPECT_EQ(FirstAlongZ({0, 0, -5}), "");
}

// The box the collision world holds for a collider (all zero while it is in none).
Bounds WorldBox(Collider& collider) {
    // Reads the body directly and not through a query, because a query would bring the world up to
    // date and hide what is being tested.
    const detail::ColliderBody& body = detail::ColliderAccess::Body(collider);
    Bounds box;
    if (body.world != nullptr) {
        // The broadphase handle exists only while the body is in a world, hence the check above.
        const btBroadphaseProxy& proxy = *body.object.getBroadphaseHandle();
        box.SetMinMax(detail::FromBullet(proxy.m_aabbMin), detail::FromBullet(proxy.m_aabbMax));
    }
    return box;
}

void ExpectSameBox(const Bounds& actual, const Bounds& expected) {
    // Compares each number exactly; == on whole vectors would let differences under 1e-5 pass.
    for (int axis = 0; axis < 3; ++axis) {
        EXPECT_EQ(actual.center[axis], expected.center[axis]) << axis;
        EXPECT_EQ(actual.extents[axis], expected.extents[axis]) << axis;
    }
}

// Asking a collider for its box places nothing in a collision world (a collider placed and moved before
// any query enters it once, where it ends up), yet gives exactly the box the world holds after the next
// query, which finds the collider there.
TEST_F(ColliderTest, BoundsBeforeAQueryAreTheBoxTheWorldGetsAtTheQuery) {
    MeshCollider& mesh = MeshAt("mesh", Cube(), {0, 0, 10}, {2, 1, 1});
    BoxCollider& box = Box("box", {0, 20, 10});
    GameObject& parent = Place("parent", {40, 0, 0});
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Step {
        const char* label;
        Collider& collider;
        std::function<void()> change;
        bool empty = false;
    };
    const std::vector<Step> steps{
        {"new, moved before any query", mesh,
         [&] {
             mesh.transform().SetPosition({3, 0, 10});
         }},
        {"in the world, rescaled twice with a look between", mesh,
         [&] {
             mesh.transform().SetLocalScale({1, 2, 1});
             // Makes the collider work out its box between two changes. If that box were kept and
             // reused, the second scale would be missed.
             static_cast<void>(mesh.bounds());
             mesh.transform().SetLocalScale({1, 3, 0.5f});
         }},
        {"given a new mesh and turned", mesh,
         [&] {
             mesh.SetSharedMesh(Cube());
             mesh.transform().SetRotation(Quaternion::Euler(0, 30, 0));
         }},
        {"resized, then moved with its parent", box,
         [&] {
             box.SetSize({1, 2, 3});
             static_cast<void>(box.bounds());
             box.transform().SetParent(&parent.transform(), true);
             parent.transform().SetPosition({45, 2, 0});
         }},
        {"moved where no world can hold it", box,
         [&] {
             // A NaN coordinate gives no usable box, so the collider has to leave the world and
             // report an empty one. The next step shows that it can return.
             box.transform().SetPosition({nan, 0, 0});
         },
         true},
        {"brought back", box,
         [&] {
             box.transform().SetPosition({0, 20, 10});
         }},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.label);
        // Taken before the change, so it can be shown below that bounds() alone leaves the world's
        // box untouched.
        const Bounds before = WorldBox(step.collider);
        step.change();
        const Bounds asked = step.collider.bounds();
        ExpectSameBox(WorldBox(step.collider), before);
        // This query is what updates the world, so it has to come after the check above and before
        // the one below. The ray starts 50 units in front of the box that bounds() reported, which
        // also shows that the box is in the right place.
        EXPECT_EQ(FirstAlongZ(asked.center - Vector3{0, 0, 50}), step.empty ? "" : step.collider.name());
        ExpectSameBox(WorldBox(step.collider), asked);
        // Asking again once the collider is in the world must give the same numbers as before the
        // query.
        ExpectSameBox(step.collider.bounds(), asked);
        EXPECT_EQ(asked.size() == Vector3::zero, step.empty);
    }
}

TEST_F(ColliderTest, MeshEditsReachTheColliderWhenTheMeshIsAssignedAgain) {
    auto mesh = Cube();
    MeshCollider& first = MeshAt("first", mesh, {0, 0, 10});
    std::vector<Vector3> moved = mesh->vertices();
    for (Vector3& v : moved) {
        v.x += 5.0f;
    }
    // Changes the mesh in place; the first collider keeps the shape it read earlier until the mesh
    // is set on it again.
    mesh->SetVertices(moved);
    EXPECT_EQ(FirstAlongZ(Vector3::zero), "first") << "read when it was assigned";
    EXPECT_EQ(FirstAlongZ({5, 0, 0}), "");

    MeshCollider& second = MeshAt("second", mesh, {0, 0, 20});
    EXPECT_EQ(FirstAlongZ({5, 0, 0}), "second");
    // The same mesh pointer as before, yet setting it must read the vertices again and not return
    // early.
    first.SetSharedMesh(mesh);
    EXPECT_EQ(FirstAlongZ({5, 0, 0}), "first");
    EXPECT_EQ(FirstAlongZ(Vector3::zero), "");
    static_cast<void>(second);

    // The same vertices with every triangle turned round: a collider given the mesh now sees its insides.
    std::vector<int> flipped = mesh->triangles();
    for (size_t i = 0; i < flipped.size(); i += 3) {
        // Swapping two of the three indices reverses the winding, and with it the side each
        // triangle faces.
        std::swap(flipped[i + 1], flipped[i + 2]);
    }
    mesh->SetTriangles(flipped);
    MeshAt("third", mesh, {0, 0, 40});
    RaycastHit hit;
    // Starts at z 30, beyond the first two colliders. The cube spans z 39.5 to 40.5, and the hit
    // at 10.5 is on its far side.
    ASSERT_TRUE(Physics::Raycast({5, 0, 30}, Vector3::forward, hit));
    EXPECT_EQ(hit.collider()->name(), "third");
    EXPECT_FLOAT_EQ(hit.distance, 10.5f) << "the near side faces away, the far side is hit from inside";
}

TEST_F(ColliderTest, ConvexMeshesAreSolid) {
    // Scaled by 2, the cube reaches 1 unit from the origin each way, so a sphere of radius 0.1 at
    // the centre touches no wall.
    MeshCollider& hull = MeshAt("hull", Cube(), Vector3::zero, {2, 2, 2});
    hull.SetConvex(true);
    Box("behind", {0, 0, 10});
    EXPECT_EQ(FirstAlongZ({0, 0, -10}), "hull");
    EXPECT_EQ(FirstAlongZ({0, 0, 0.5f}), "behind") << "a ray from inside leaves it";
    EXPECT_EQ(Physics::OverlapSphere(Vector3::zero, 0.1f).size(), 1u) << "a sphere inside overlaps it";
    // Not convex, the mesh is only its surface, so the same sphere now overlaps nothing.
    hull.SetConvex(false);
    EXPECT_TRUE(Physics::OverlapSphere(Vector3::zero, 0.1f).empty());
}

TEST_F(ColliderTest, ClonesCopyTheShapeAndSettings) {
    GameObject& original = Place("building", {0, 0, 10}, Quaternion::identity, {2, 2, 2});
    auto* box = original.AddComponent<BoxCollider>();
    box->SetSize({1, 1, 3});
    box->SetIsTrigger(true);
    PhysicMaterial stone("Stone");
    box->SetSharedMaterial(&stone);
    auto* mesh = original.AddComponent<MeshCollider>();
    mesh->SetSharedMesh(Cube());
    mesh->SetConvex(true);

    InstantiateOptions options;
    // Only the position is replaced. The scale of 2 is copied, which is why the box of size (1, 1,
    // 3) measures (2, 2, 6) below.
    options.position = Vector3{20, 0, 10};
    GameObject& copy = *Instantiate(original, options);
    auto* copiedBox = copy.GetComponent<BoxCollider>();
    auto* copiedMesh = copy.GetComponent<MeshCollider>();
    ASSERT_NE(copiedBox, nullptr);
    ASSERT_NE(copiedMesh, nullptr);
    EXPECT_EQ(copiedBox->size(), box->size());
    EXPECT_TRUE(copiedBox->isTrigger());
    // The clone points to the same material, and below to the same mesh, instead of getting copies
    // of its own.
    EXPECT_EQ(copiedBox->sharedMaterial(), &stone);
    EXPECT_EQ(copiedMesh->sharedMesh(), mesh->sharedMesh());
    EXPECT_TRUE(copiedMesh->convex());
    ExpectNear(copiedBox->bounds().size(), {2, 2, 6});
    ExpectNear(copiedBox->bounds().center, {20, 0, 10});

    const std::vector<RaycastHit> hits = Physics::RaycastAll({20, 0, 0}, Vector3::forward);
    // The box starts at z 7 and the cube at z 9, and the hits are expected in that order. The box
    // is a trigger and is still reported.
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(hits[0].collider(), copiedBox);
    EXPECT_EQ(hits[1].collider(), copiedMesh);
}

TEST_F(ColliderTest, EveryLoadedSceneIsSearchedAndUnloadedOnesAreGone) {
    Box("here", {0, 0, 10});
    Scene& second = SceneRegistry::CreateScene("second");
    // The new scene must not be the active one, or the test would not show that other loaded
    // scenes are searched too.
    ASSERT_NE(&SceneRegistry::ActiveScene(), &second);
    GameObject& there = *GameObject::Create("there");
    SceneRegistry::MoveGameObjectToScene(there, second);
    there.transform().SetPosition({0, 0, 5});
    there.AddComponent<BoxCollider>();
    EXPECT_EQ(FirstAlongZ(Vector3::zero), "there");

    // Unloading takes the nearer box away with its scene, so the ray reaches the one behind it.
    SceneRegistry::UnloadScene(second);
    EXPECT_EQ(FirstAlongZ(Vector3::zero), "here");
}

TEST_F(ColliderTest, DestroyedCollidersAreGone) {
    BoxCollider& near = Box("near", {0, 0, 5});
    Box("far", {0, 0, 10});
    Destroy(&near);
    EXPECT_EQ(FirstAlongZ(Vector3::zero), "near") << "alive until the end of the frame";
    // Destroy only queues the collider; this flush carries it out, and the ray then passes to the
    // far box.
    Lifecycle::FlushDestroys();
    EXPECT_EQ(FirstAlongZ(Vector3::zero), "far");
    DestroyImmediate(GameObject::Find("far"));
    EXPECT_EQ(FirstAlongZ(Vector3::zero), "");
}

} // namespace
} // namespace Engine::Tests

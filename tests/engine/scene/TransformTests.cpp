/*
 * Checks the transform hierarchy: sibling order, reparenting, world and local poses, and lookup by
 * name. Expected values come from hand-worked numbers, from the matrix and quaternion maths
 * applied directly, or from a model that repeats each change on plain lists. Several tests read a
 * world value, change an ancestor and read again, so a value kept from before the change would
 * show up as a failure. Tests that loop over cases call Lifecycle::ResetAll in each pass, after
 * which references from the previous pass must not be used.
 */
#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <map>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Exceptions.h"
#include "engine/scene/Destroy.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneRegistry.h"
#include "engine/scene/Transform.h"
#include "tests/engine/scene/SceneTest.h"
#include "tests/engine/support/ExpectNear.h"

namespace Engine::Tests {
namespace {

using TransformTest = SceneTest;

// For unit quaternions the dot product is the cosine of half the angle between them, so 1e-4
// accepts rotations up to about 1.6 degrees apart.
constexpr float Tolerance = 1e-4f;

using Tests::ExpectNear;

// A quaternion and its negation describe the same rotation, with dot products of 1 and -1, so the
// sign is dropped before comparing.
void ExpectSameRotation(Quaternion actual, Quaternion expected) {
    EXPECT_NEAR(std::abs(Quaternion::Dot(actual, expected)), 1.0f, Tolerance);
}

// Without a parent the object becomes a root of the active scene. The reference is borrowed from
// the GameObject and ends with it.
Transform& Make(const std::string& name, Transform* parent = nullptr) {
    return GameObject::Create(name, parent)->transform();
}

std::vector<std::string> ChildNames(const Transform& parent) {
    std::vector<std::string> names;
    for (std::size_t i = 0; i < parent.childCount(); ++i) {
        names.push_back(parent.GetChild(i).name());
    }
    return names;
}

std::vector<std::string> RootNames(const Scene& scene) {
    std::vector<std::string> names;
    for (const GameObject* root : scene.GetRootGameObjects()) {
        names.push_back(root->name());
    }
    return names;
}

TEST_F(TransformTest, SiblingIndexOperations) {
    Transform& parent = Make("parent");
    for (const char* name : {"a", "b", "c", "d"}) {
        Make(name, &parent);
    }
    struct Case {
        const char* child;
        int index;
        std::vector<std::string> order;
    };
    // The cases run on one list, each starting from the order the previous one left. Moving takes
    // the child out first and then inserts it: "a" to 2 turns a b c d into b c d and then b c a d.
    // Index 99 ends up last and -5 first.
    const std::vector<Case> cases{
        {"a", 2, {"b", "c", "a", "d"}},  {"d", 0, {"d", "b", "c", "a"}}, {"b", 99, {"d", "c", "a", "b"}},
        {"a", -5, {"a", "d", "c", "b"}}, {"c", 1, {"a", "c", "d", "b"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.child) + " to " + std::to_string(c.index));
        Transform* child = parent.Find(c.child);
        child->SetSiblingIndex(c.index);
        EXPECT_EQ(ChildNames(parent), c.order);
        // The reported index must equal the child's place in the expected order.
        EXPECT_EQ(child->GetSiblingIndex(), std::find(c.order.begin(), c.order.end(), c.child) - c.order.begin());
    }
    parent.Find("b")->SetAsFirstSibling();
    parent.Find("a")->SetAsLastSibling();
    EXPECT_EQ(ChildNames(parent), (std::vector<std::string>{"b", "c", "d", "a"}));
    // Four children have indexes 0 to 3, so 4 is the first one out of range.
    EXPECT_THROW(static_cast<void>(parent.GetChild(4)), ArgumentOutOfRangeException);
}

TEST_F(TransformTest, RootsHaveASiblingOrderInTheirScene) {
    Transform& a = Make("a");
    Make("b");
    Transform& c = Make("c");
    c.SetAsFirstSibling();
    // Roots are ordered just like children, within their scene.
    EXPECT_EQ(RootNames(*a.gameObject().scene()), (std::vector<std::string>{"c", "a", "b"}));
    EXPECT_EQ(a.GetSiblingIndex(), 1);
    a.SetParent(&c);
    c.Find("a")->SetParent(nullptr);
    // A detached transform joins the end of the root list and does not return to its former place:
    // c a b becomes c b, then c b a.
    EXPECT_EQ(RootNames(*a.gameObject().scene()), (std::vector<std::string>{"c", "b", "a"}));
}

// Every child list and the scene's roots, kept by hand beside the real hierarchy.
class HierarchyModel {
public:
    // Roots already in the scene are copied first, so the model also matches a scene that was not
    // empty. The key nullptr stands for the root list. Holders are roots that act as parents.
    HierarchyModel(Scene& scene, int holderCount) : scene(scene) {
        for (const GameObject* root : scene.GetRootGameObjects()) {
            lists[nullptr].push_back(&root->transform());
        }
        for (int i = 0; i < holderCount; ++i) {
            holders.push_back(&Make("holder" + std::to_string(i)));
            lists[nullptr].push_back(holders.back());
        }
    }

    // A new transform goes to the end of its parent's list, in the model as in the hierarchy.
    Transform& AddLeaf(Transform* parent) {
        Transform& leaf = Make("leaf" + std::to_string(made++), parent);
        lists[parent].push_back(&leaf);
        leaves.push_back(&leaf);
        return leaf;
    }
    void Reparent(Transform& leaf, Transform* parent, bool keepWorld) {
        // Looked up before SetParent, because ListOf goes by the current parent. The reference
        // stays valid when lists[parent] adds a key, since std::map does not move its elements.
        auto& from = ListOf(leaf);
        leaf.SetParent(parent, keepWorld);
        EXPECT_EQ(leaf.parent(), parent);
        // With the same parent the order must stay as it is; otherwise the leaf leaves the old
        // list and goes to the end of the new one.
        if (&from != &lists[parent]) {
            from.erase(std::find(from.begin(), from.end(), &leaf));
            lists[parent].push_back(&leaf);
        }
    }
    void SetSiblingIndex(Transform& t, int index) {
        t.SetSiblingIndex(index);
        auto& list = ListOf(t);
        list.erase(std::find(list.begin(), list.end(), &t));
        // The limit is the size after the removal. With four entries and index 99, three remain,
        // 99 becomes 3, and the transform is inserted at the end.
        const int clamped = std::clamp(index, 0, static_cast<int>(list.size()));
        list.insert(list.begin() + clamped, &t);
    }
    // The model is updated first, while the leaf can still report its parent. Destruction is
    // immediate, so Expect can compare right afterwards.
    void DestroyLeaf(std::size_t which) {
        Transform* leaf = leaves[which];
        auto& list = ListOf(*leaf);
        list.erase(std::find(list.begin(), list.end(), leaf));
        leaves.erase(leaves.begin() + static_cast<std::ptrdiff_t>(which));
        DestroyImmediate(&leaf->gameObject());
    }

    // Compares the real hierarchy with the model: the order of each list, then the index every
    // transform reports for itself, and for children also the lookup by name.
    void Expect() {
        std::vector<Transform*> roots;
        for (GameObject* root : scene.GetRootGameObjects()) {
            roots.push_back(&root->transform());
        }
        EXPECT_EQ(roots, lists[nullptr]);
        for (Transform* holder : holders) {
            std::vector<Transform*> children;
            for (std::size_t i = 0; i < holder->childCount(); ++i) {
                children.push_back(&holder->GetChild(i));
            }
            // A mismatch here leaves the function at once, so the index checks below run only on a
            // list known to match.
            ASSERT_EQ(children, lists[holder]) << holder->name();
            for (std::size_t i = 0; i < children.size(); ++i) {
                EXPECT_EQ(children[i]->GetSiblingIndex(), static_cast<int>(i));
                // Works because names are unique within a model; with two equal names Find could
                // return the other one.
                EXPECT_EQ(holder->Find(children[i]->name()), children[i]);
            }
        }
        for (std::size_t i = 0; i < roots.size(); ++i) {
            EXPECT_EQ(roots[i]->GetSiblingIndex(), static_cast<int>(i));
        }
    }

    std::vector<Transform*> holders;
    std::vector<Transform*> leaves;

private:
    std::vector<Transform*>& ListOf(const Transform& t) { return lists[t.parent()]; }

    Scene& scene;
    // Keyed by parent, with nullptr for the scene's roots. operator[] supplies an empty list for a
    // holder that has had no children yet.
    std::map<const Transform*, std::vector<Transform*>> lists;
    // Counts up and is not lowered when a leaf is destroyed, so a leaf name is not reused within
    // one model.
    int made = 0;
};

// Leaves moved between three parents and the scene's roots, reordered, made and destroyed at random, in
// lists short enough to stay inside their owner and long enough to spill onto the heap and shrink back.
TEST_F(TransformTest, ChildAndRootOrderFollowAReferenceModelThroughManyChanges) {
    struct Case {
        const char* name;
        int leaves;
        unsigned seed;
    };
    for (const Case c :
         {Case{"a few children each", 4, 1u}, {"lists around the inline size", 10, 2u}, {"long lists", 48, 3u}}) {
        SCOPED_TRACE(c.name);
        // Must come before the model is built, since the model stores raw pointers that a reset
        // would leave dangling.
        Lifecycle::ResetAll();
        HierarchyModel model(SceneRegistry::ActiveScene(), 3);
        // A fixed seed makes a failure repeat at the same step in the same build.
        std::minstd_rand random(c.seed);
        // n must not be zero, as it is the divisor. For leaves this holds because each case starts
        // with at least four and the last one is not destroyed.
        const auto pick = [&](std::size_t n) { return static_cast<std::size_t>(random() % n); };
        const auto anyParent = [&]() -> Transform* {
            // One choice more than there are holders: with three holders k runs from 0 to 3, and 3
            // stands for the scene's roots.
            const std::size_t k = pick(model.holders.size() + 1);
            return k == model.holders.size() ? nullptr : model.holders[k];
        };
        for (int i = 0; i < c.leaves; ++i) {
            model.AddLeaf(anyParent());
        }
        for (int step = 0; step < 600; ++step) {
            SCOPED_TRACE("step " + std::to_string(step));
            // Sibling moves apply to the holders too, which reorders the scene's roots.
            const bool holder = pick(4) == 0;
            Transform& t =
                holder ? *model.holders[pick(model.holders.size())] : *model.leaves[pick(model.leaves.size())];
            // The count includes t itself, so its valid indexes run from 0 to siblings - 1.
            const int siblings = static_cast<int>(t.parent() != nullptr ? t.parent()->childCount()
                                                                        : t.gameObject().scene()->rootCount());
            switch (pick(7)) {
            case 0:
                // Holders stay roots. Moving one could put it under itself, which SetParent
                // rejects, and the model expects a flat, two-level hierarchy.
                if (!holder) {
                    model.Reparent(t, anyParent(), pick(2) == 0);
                }
                break;
            case 1:
                if (!holder) {
                    model.Reparent(t, t.parent(), pick(2) == 0); // the same parent: nothing moves
                }
                break;
            case 2:
                // Reaches two places beyond either end to exercise the clamping. With 5 siblings
                // the pick is 0 to 8 and the index -2 to 6, where 0 to 4 are valid.
                model.SetSiblingIndex(t, static_cast<int>(pick(static_cast<std::size_t>(siblings) + 4)) - 2);
                break;
            case 3:
                model.SetSiblingIndex(t, 0);
                break;
            case 4:
                // One past the last valid index, which must act like moving to the end.
                model.SetSiblingIndex(t, siblings);
                break;
            case 5:
                // Picks a leaf of its own and ignores t. Keeping one leaf ensures that the next
                // step has something to pick from.
                if (model.leaves.size() > 1) {
                    model.DestroyLeaf(pick(model.leaves.size()));
                }
                break;
            default:
                model.AddLeaf(anyParent());
                break;
            }
            // A fatal failure only returns from Expect, so this check is what ends the test at the
            // first diverging step instead of repeating the mismatch in the steps after it.
            ASSERT_NO_FATAL_FAILURE(model.Expect());
        }
    }
}

// Both a descendant and the transform itself are refused as parent, and a refused call must leave
// the hierarchy as it was.
TEST_F(TransformTest, SetParentRejectsCycles) {
    Transform& root = Make("root");
    Transform& child = Make("child", &root);
    Transform& grandchild = Make("grandchild", &child);
    EXPECT_THROW(root.SetParent(&grandchild), ArgumentException);
    EXPECT_THROW(root.SetParent(&root), ArgumentException);
    EXPECT_EQ(root.parent(), nullptr);
    EXPECT_EQ(grandchild.parent(), &child);
    EXPECT_EQ(ChildNames(root), (std::vector<std::string>{"child"}));
}

TEST_F(TransformTest, WorldQueriesComposeParentsScaleRotationAndPosition) {
    Transform& parent = Make("parent");
    parent.SetLocalPosition({1, 2, 3});
    parent.SetLocalRotation(Quaternion::Euler(0, 90, 0));
    parent.SetLocalScale({2, 1, 1});
    Transform& child = Make("child", &parent);
    child.SetLocalPosition({1, 0, 0});

    ExpectNear(child.position(), {1, 2, 1}); // scaled to (2,0,0), turned to (0,0,-2), moved
    ExpectNear(parent.TransformPoint({1, 0, 0}), {1, 2, 1});
    ExpectNear(parent.InverseTransformPoint({1, 2, 1}), {1, 0, 0});
    // A direction is only rotated and keeps its length of 1. A vector is also scaled, so on the
    // next line the same input has length 2. Neither is moved by the parent's position.
    ExpectNear(parent.TransformDirection({1, 0, 0}), {0, 0, -1});
    ExpectNear(parent.TransformVector({1, 0, 0}), {0, 0, -2});
    // Undoes the rotation and the scale: (0,0,-2) turns back to (2,0,0) and is divided by 2.
    ExpectNear(parent.InverseTransformVector({0, 0, -2}), {1, 0, 0});
    ExpectNear(parent.InverseTransformDirection({0, 0, -1}), {1, 0, 0});
    ExpectNear(parent.forward(), {1, 0, 0});
    ExpectNear(parent.right(), {0, 0, -1});
    ExpectNear(child.lossyScale(), {2, 1, 1});
    ExpectSameRotation(child.rotation(), Quaternion::Euler(0, 90, 0));
}

TEST_F(TransformTest, APoseRebuildGivesTheSameBitsAsTheMatrixMaths) {
    Transform& root = Make("root");
    root.SetLocalPosition({1.25f, -2.5f, 1e5f});
    root.SetLocalRotation(Quaternion::Euler(10, 33, -70));
    root.SetLocalScale({0.3f, 2.f, 7.f});
    // Built from the values read back, so both sides start from the same stored pose.
    const Matrix4x4 expected = Matrix4x4::TRS(root.localPosition(), root.localRotation(), root.localScale());
    const Matrix4x4 actual = root.localToWorldMatrix();
    // Compares bytes, because == would accept 0 for -0 and hide a difference in the bits.
    EXPECT_EQ(std::memcmp(&actual, &expected, sizeof actual), 0);
}

// Signed zeros, quaternions off the unit sphere, half turns, mirrored and flattened scales: a root's
// matrix has the bits of Matrix4x4::TRS, and a child's the values of its parent's matrix times that.
TEST_F(TransformTest, WorldMatricesMatchTheMatrixMathsForUnusualPoses) {
    struct Case {
        const char* name;
        Vector3 position;
        Quaternion rotation;
        Vector3 scale;
    };
    // A half turn has w = 0, and a scale of 0 gives a matrix without an inverse. In the last case
    // 1e-38 lies below the smallest normal float, about 1.18e-38, and so does the square of 1e-20,
    // so subnormal values take part.
    const std::vector<Case> cases{
        {"identity", {0, 0, 0}, {0, 0, 0, 1}, {1, 1, 1}},
        {"negative zeros", {-0.f, 0, -0.f}, {-0.f, -0.f, -0.f, 1}, {1, -0.f, 1}},
        {"negative zeros, turned back", {0, -0.f, 0}, {-0.f, 0, -0.f, -1}, {-1, 1, -0.f}},
        // Each of these makes some off-diagonal entries -0, one entry or two per column.
        {"negative zero entries 1", {0, 0, 0}, {-0.f, 0, -0.f, 1}, {1, 1, 1}},
        {"negative zero entries 2", {0, 0, 0}, {-0.f, -0.f, 0, 1}, {1, 1, 1}},
        {"negative zero entries 3", {0, 0, 0}, {0, -0.f, 0, 1}, {1, 1, 1}},
        {"negative zero entries 4", {0, 0, 0}, {-0.f, 0, 0, 1}, {1, 1, 1}},
        {"half turn about x", {1, 2, 3}, {1, 0, 0, 0}, {1, 1, 1}},
        {"half turn about y, mirrored", {-4, 0.5f, 8}, {0, -1, 0, 0}, {-2, 1, 3}},
        {"not of unit length", {7, -7, 0.25f}, {2, 3, -1, 0.5f}, {1, 1, 1}},
        {"general", {1e5f, -3e-3f, 12}, {0.5f, -0.5f, 0.5f, -0.5f}, {0.3f, 2, 7}},
        {"flattened", {2, 2, 2}, {0.1825742f, 0.3651484f, 0.5477226f, 0.7302967f}, {0, 4, -0.5f}},
        {"tiny", {1e-38f, -1e-38f, 0}, {1e-20f, 0, -1e-20f, 1}, {1e-30f, 1e30f, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Lifecycle::ResetAll();
        Transform& root = Make("root");
        root.SetLocalPosition(c.position);
        root.SetLocalRotation(c.rotation);
        root.SetLocalScale(c.scale);
        const Matrix4x4 local = Matrix4x4::TRS(c.position, c.rotation, c.scale);
        EXPECT_EQ(std::memcmp(&root.localToWorldMatrix(), &local, sizeof local), 0);

        // A turned parent with uneven scale makes the child's matrix depend on the full product.
        Transform& parent = Make("parent");
        parent.SetLocalPosition({3, -1, 2});
        parent.SetLocalRotation(Quaternion::Euler(25, -60, 10));
        parent.SetLocalScale({2, 0.5f, 1.5f});
        Transform& child = Make("child", &parent);
        child.SetLocalPosition(c.position);
        child.SetLocalRotation(c.rotation);
        child.SetLocalScale(c.scale);
        const Matrix4x4 expected = parent.localToWorldMatrix() * local;
        const Matrix4x4& actual = child.localToWorldMatrix();
        for (int column = 0; column < 4; ++column) {
            for (int row = 0; row < 4; ++row) {
                SCOPED_TRACE(testing::Message() << "row " << row << ", column " << column);
                // Compared by value, so here 0 and -0 count as equal, unlike in the byte
                // comparison of the root above.
                EXPECT_EQ(actual.GetColumn(column)[row], expected.GetColumn(column)[row]);
            }
        }
    }
}

// The leaves sit at x offsets 0, 1 and 2, so they are expected at 5, 6, 7 and then at -3, -2, -1.
// The second pass moves the root after the world positions have been read, so they must be worked
// out anew. The deep transform has no offset and must follow through its branch.
TEST_F(TransformTest, EveryLeafUnderAMovedRootFollowsIt) {
    Transform& root = Make("root");
    std::vector<Transform*> leaves;
    for (int i = 0; i < 3; ++i) {
        leaves.push_back(&Make("leaf", &root));
        leaves.back()->SetLocalPosition({static_cast<float>(i), 0, 0});
    }
    Transform& branch = Make("branch", &root);
    Transform& deep = Make("deep", &branch);
    for (float x : {5.f, -3.f}) {
        root.SetPosition({x, 0, 0});
        for (int i = 0; i < 3; ++i) {
            ExpectNear(leaves[static_cast<size_t>(i)]->position(), {x + static_cast<float>(i), 0, 0});
        }
        ExpectNear(deep.position(), {x, 0, 0});
    }
}

TEST_F(TransformTest, WorldPoseFollowsAncestorChangesAfterItWasRead) {
    Transform& root = Make("root");
    Transform& mid = Make("mid", &root);
    Transform& leaf = Make("leaf", &mid);
    mid.SetLocalPosition({0, 1, 0});
    leaf.SetLocalPosition({0, 0, 1});
    ExpectNear(leaf.position(), {0, 1, 1});

    root.SetLocalPosition({10, 0, 0});
    ExpectNear(mid.position(), {10, 1, 0}); // reading mid first must not hide the change from leaf
    ExpectNear(leaf.position(), {10, 1, 1});

    mid.SetLocalRotation(Quaternion::Euler(0, 90, 0));
    // The turn takes the leaf's offset (0,0,1) to (1,0,0), which is added to mid's world position
    // (10,1,0).
    ExpectNear(leaf.position(), {11, 1, 0});
    root.SetLocalScale({2, 2, 2});
    // Root's scale doubles the offsets below it but not its own position: 10 + 2 * 1 on x and 2 *
    // 1 on y.
    ExpectNear(leaf.position(), {12, 2, 0});
    // The inverse matrix must be up to date as well, taking the leaf's world position back to its
    // own origin.
    ExpectNear(leaf.worldToLocalMatrix().MultiplyPoint3x4({12, 2, 0}), {0, 0, 0});
}

// Each of a child's matrix fields is the parent's matrix times its own local matrix, summed in the matrix
// maths' order, whatever the poses; the bottom row stays 0 0 0 1 even when a local value is infinite.
TEST_F(TransformTest, AChildMatrixIsItsParentsTimesItsLocalPose) {
    struct Case {
        const char* name;
        Vector3 position;
        Vector3 euler;
        Vector3 scale;
    };
    const float infinity = std::numeric_limits<float>::infinity();
    const std::vector<Case> cases{
        {"identity", {0, 0, 0}, {0, 0, 0}, {1, 1, 1}},
        {"general", {1.5f, -7.25f, 300.f}, {12, -48, 131}, {0.5f, 3.f, 1.25f}},
        {"mirrored", {-2, 0.125f, 9}, {90, 0, 45}, {-1, 2, -0.75f}},
        {"infinitely far", {infinity, 0, 1}, {0, 30, 0}, {1, 1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Lifecycle::ResetAll();
        Transform& parent = Make("parent");
        parent.SetLocalPosition({3, -1, 2});
        parent.SetLocalRotation(Quaternion::Euler(25, -60, 10));
        parent.SetLocalScale({2, 0.5f, 1.5f});
        Transform& child = Make("child", &parent);
        child.SetLocalPosition(c.position);
        child.SetLocalRotation(Quaternion::Euler(c.euler));
        child.SetLocalScale(c.scale);
        // Uses the rotation read back from the child, so both sides work from the same quaternion.
        const Matrix4x4 local = Matrix4x4::TRS(c.position, child.localRotation(), c.scale);
        const Matrix4x4 expected = parent.localToWorldMatrix() * local;
        const Matrix4x4& actual = child.localToWorldMatrix();
        for (int column = 0; column < 4; ++column) {
            // The bottom row is left out and checked against constants below. In a full 4x4
            // product with an infinite position it would contain 0 times infinity, which is NaN.
            for (int row = 0; row < 3; ++row) {
                SCOPED_TRACE(testing::Message() << "row " << row << ", column " << column);
                const float want = expected.GetColumn(column)[row];
                const float got = actual.GetColumn(column)[row];
                // NaN is unequal even to itself, so it needs a check of its own.
                if (std::isnan(want)) {
                    EXPECT_TRUE(std::isnan(got));
                } else {
                    EXPECT_EQ(got, want);
                }
            }
        }
        EXPECT_EQ(actual.m30, 0.f);
        EXPECT_EQ(actual.m31, 0.f);
        EXPECT_EQ(actual.m32, 0.f);
        EXPECT_EQ(actual.m33, 1.f);
    }
}

// The world rotation is the product of the local rotations down the chain, whichever world values were
// read before a change and in whichever order.
TEST_F(TransformTest, WorldRotationFollowsAncestorChangesWhateverWasReadBefore) {
    struct Case {
        const char* name;
        // Runs after the hierarchy is built and before the final change, to leave different world
        // values already read.
        std::function<void(Transform& root, Transform& mid, Transform& leaf)> before;
    };
    const std::vector<Case> cases{
        {"nothing read", [](Transform&, Transform&, Transform&) {}},
        {"positions only", [](Transform&, Transform&, Transform& leaf) { static_cast<void>(leaf.position()); }},
        {"leaf rotation", [](Transform&, Transform&, Transform& leaf) { static_cast<void>(leaf.rotation()); }},
        {"mid rotation, leaf position",
         [](Transform&, Transform& mid, Transform& leaf) {
             static_cast<void>(mid.rotation());
             static_cast<void>(leaf.position());
         }},
        {"root rotation, then root turned and mid read",
         [](Transform& root, Transform& mid, Transform&) {
             static_cast<void>(root.rotation());
             // This turn is replaced by the final root rotation below, so any trace of it in the
             // results comes from an outdated value.
             root.SetLocalRotation(Quaternion::Euler(0, 0, 15));
             static_cast<void>(mid.rotation());
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Lifecycle::ResetAll();
        Transform& root = Make("root");
        Transform& mid = Make("mid", &root);
        Transform& leaf = Make("leaf", &mid);
        mid.SetLocalRotation(Quaternion::Euler(7.5f, 83.25f, -11.75f));
        leaf.SetLocalRotation(Quaternion::Euler(31.7f, -4.2f, 66.6f));
        c.before(root, mid, leaf);
        root.SetLocalRotation(Quaternion::Euler(-23.4f, 12.9f, 44.1f));
        mid.SetLocalPosition({1, 0, 0}); // moves only: the rotations below stay as they were
        // The ancestor stands on the left: the leaf's own rotation applies first, then mid's, then
        // root's.
        const Quaternion expected = root.localRotation() * mid.localRotation() * leaf.localRotation();
        ExpectSameRotation(leaf.rotation(), expected);
        ExpectSameRotation(mid.rotation(), root.localRotation() * mid.localRotation());
        ExpectNear(leaf.forward(), expected * Vector3::forward);
        // Each level is its parent's world rotation times its own, exactly as the quaternion product.
        for (const Transform* node : {&mid, &leaf}) {
            const Quaternion product = node->parent()->rotation() * node->localRotation();
            const Quaternion world = node->rotation();
            // Checks the bits, so the sign counts here, although a negated quaternion would be the
            // same rotation.
            EXPECT_EQ(std::memcmp(&world, &product, sizeof world), 0) << node->name();
        }
    }
}

struct ParentPose {
    const char* name;
    Vector3 position;
    Vector3 euler;
    Vector3 scale;
};

// From no change at all to a turned parent with uneven scale. No scale is zero, because keeping a
// world pose under a parent means dividing by it.
const std::vector<ParentPose> ParentPoses{
    {"identity", {0, 0, 0}, {0, 0, 0}, {1, 1, 1}},
    {"moved", {3, -2, 5}, {0, 0, 0}, {1, 1, 1}},
    {"rotated", {1, 1, 1}, {30, 45, 60}, {1, 1, 1}},
    {"non-uniform", {1, 0, 0}, {0, 0, 0}, {2, 0.5f, 3}},
    {"rotated non-uniform", {-1, 4, 2}, {0, 90, 0}, {2, 1, 4}},
    {"rotated non-uniform oblique", {2, 0, -3}, {20, 35, 10}, {1.5f, 0.5f, 2}},
};

TEST_F(TransformTest, SetParentKeepsTheWorldPoseOrTheLocalValues) {
    for (const ParentPose& pose : ParentPoses) {
        SCOPED_TRACE(pose.name);
        Lifecycle::ResetAll();
        Transform& parent = Make("parent");
        parent.SetLocalPosition(pose.position);
        parent.SetLocalEulerAngles(pose.euler);
        parent.SetLocalScale(pose.scale);
        // Created as a root, so its local values are also its world pose until it gets a parent.
        Transform& object = Make("object");
        object.SetLocalPosition({1, 2, 3});
        object.SetLocalRotation(Quaternion::Euler(10, 20, 30));

        // By default the world pose is kept and the local values are recomputed. Under the "moved"
        // parent at (3,-2,5), the local position of (1,2,3) becomes (-2,4,-2).
        object.SetParent(&parent);
        ExpectNear(object.position(), {1, 2, 3});
        ExpectSameRotation(object.rotation(), Quaternion::Euler(10, 20, 30));

        object.SetParent(nullptr); // detaching keeps the pose too
        ExpectNear(object.position(), {1, 2, 3});
        ExpectSameRotation(object.rotation(), Quaternion::Euler(10, 20, 30));

        // The round trip may have changed the scale (a rotated child of a non-uniform parent is sheared).
        const Vector3 scale = object.localScale();
        // With false the local values stay and the world pose changes instead: under the "moved"
        // parent the object ends up at (4,0,8).
        object.SetParent(&parent, false);
        ExpectNear(object.localPosition(), {1, 2, 3});
        ExpectSameRotation(object.localRotation(), Quaternion::Euler(10, 20, 30));
        ExpectNear(object.localScale(), scale);
        ExpectNear(object.position(), parent.TransformPoint({1, 2, 3}));
    }
}

// Object and parent share the same rotation, so the scale can be divided axis by axis: 3/2 = 1.5,
// 3/0.5 = 6 and 3/4 = 0.75. Detaching multiplies it back.
TEST_F(TransformTest, SetParentKeepsTheWorldScaleWhenAxesLineUp) {
    Transform& parent = Make("parent");
    parent.SetLocalScale({2, 0.5f, 4});
    parent.SetLocalRotation(Quaternion::Euler(0, 90, 0));
    Transform& object = Make("object");
    object.SetLocalScale({3, 3, 3});
    object.SetLocalRotation(Quaternion::Euler(0, 90, 0));
    object.SetParent(&parent);
    ExpectNear(object.lossyScale(), {3, 3, 3});
    ExpectNear(object.localScale(), {1.5f, 6, 0.75f});
    object.SetParent(nullptr);
    ExpectNear(object.localScale(), {3, 3, 3});
}

TEST_F(TransformTest, WorldSettersUnderAParent) {
    Transform& parent = Make("parent");
    parent.SetLocalPosition({5, 0, 0});
    parent.SetLocalRotation(Quaternion::Euler(0, 0, 90));
    parent.SetLocalScale({2, 3, 1});
    Transform& child = Make("child", &parent);

    // Setting a world position means solving for the local one. From (1,2,3), subtracting the
    // parent's position gives (-4,2,3), turning back by 90 degrees about z gives (2,4,3), and
    // dividing by the scale gives (1, 4/3, 3).
    child.SetPosition({1, 2, 3});
    ExpectNear(child.position(), {1, 2, 3});
    child.SetRotation(Quaternion::Euler(0, 45, 0));
    ExpectSameRotation(child.rotation(), Quaternion::Euler(0, 45, 0));
    // Sets both at once; each must hold in world space despite the parent's turn and scale.
    child.SetPositionAndRotation({0, 0, 0}, Quaternion::identity);
    ExpectNear(child.position(), {0, 0, 0});
    ExpectSameRotation(child.rotation(), Quaternion::identity);
    child.SetEulerAngles({0, 270, 0});
    const Vector3 euler = child.eulerAngles();
    // The angle must come back as 270, not as the equivalent -90.
    EXPECT_NEAR(euler.y, 270.0f, 1e-3f);
}

TEST_F(TransformTest, RotateAndTranslateInSelfAndWorldSpace) {
    Transform& parent = Make("parent");
    parent.SetLocalRotation(Quaternion::Euler(0, 90, 0));
    Transform& object = Make("object", &parent);

    object.Translate({0, 0, 1}); // along its own forward, which the parent turned to +x
    ExpectNear(object.position(), {1, 0, 0});
    // World space ignores the parent's turn, so this step goes along +z and adds to the one
    // before.
    object.Translate({0, 0, 1}, Space::World);
    ExpectNear(object.position(), {1, 0, 1});

    object.Rotate({90, 0, 0}); // about its own x axis, which the parent turned to -z
    ExpectNear(object.forward(), {0, -1, 0});
    ExpectNear(object.up(), {1, 0, 0});
    // Clears the previous turn, so that each Rotate below starts from the parent's orientation
    // alone.
    object.SetLocalRotation(Quaternion::identity);
    object.Rotate({90, 0, 0}, Space::World); // about the world x axis, which is its forward
    ExpectNear(object.forward(), {1, 0, 0});
    ExpectNear(object.up(), {0, 0, 1});
    object.SetLocalRotation(Quaternion::identity);
    // The axis and angle form: a quarter turn about world y takes the forward axis from +x to -z.
    object.Rotate(Vector3::up, 90, Space::World);
    ExpectNear(object.forward(), {0, 0, -1});
}

TEST_F(TransformTest, LookAtAndAxisSetters) {
    Transform& eye = Make("eye");
    eye.SetPosition({0, 0, 0});
    Transform& target = Make("target");
    target.SetPosition({0, 0, -5});
    eye.LookAt(target);
    ExpectNear(eye.forward(), {0, 0, -1});
    ExpectNear(eye.up(), {0, 1, 0});
    // The direction to look in has zero length here, so it gives no orientation to turn to.
    eye.LookAt(Vector3{0, 0, 0}); // at its own position: unchanged
    ExpectNear(eye.forward(), {0, 0, -1});

    // Each setter is checked only on the axis it sets, since the turn may carry the other two
    // along.
    eye.SetForward({1, 0, 0});
    ExpectNear(eye.forward(), {1, 0, 0});
    eye.SetUp({0, 0, 1});
    ExpectNear(eye.up(), {0, 0, 1});
    eye.SetRight({0, 1, 0});
    ExpectNear(eye.right(), {0, 1, 0});
}

// A plain name matches direct children only, and deeper ones need a path with slashes. A missing
// last part gives nullptr, not the nearest match. IsChildOf covers any depth and also counts the
// transform itself.
TEST_F(TransformTest, FindIsChildOfAndRoot) {
    Transform& root = Make("root");
    Transform& body = Make("Body", &root);
    Transform& arm = Make("Arm", &body);
    EXPECT_EQ(root.Find("Body"), &body);
    EXPECT_EQ(root.Find("Arm"), nullptr);
    EXPECT_EQ(root.Find("Body/Arm"), &arm);
    EXPECT_EQ(root.Find("Body/Leg"), nullptr);
    EXPECT_TRUE(arm.IsChildOf(root));
    EXPECT_TRUE(arm.IsChildOf(arm));
    EXPECT_FALSE(root.IsChildOf(arm));
    EXPECT_EQ(&arm.root(), &root);
}

TEST_F(TransformTest, ParentingUnderAnotherScenesObjectMovesTheHierarchy) {
    Scene& first = SceneRegistry::ActiveScene();
    Scene& second = SceneRegistry::CreateScene("second");
    Transform& object = Make("object");
    Transform& child = Make("child", &object);
    // Switched only after object and child were made in the first scene, so that anchor alone
    // starts in the second.
    SceneRegistry::SetActiveScene(second);
    Transform& anchor = Make("anchor");
    // The new parent decides the scene, so the whole hierarchy changes scene with its top object.
    object.SetParent(&anchor);
    EXPECT_EQ(object.gameObject().scene(), &second);
    EXPECT_EQ(child.gameObject().scene(), &second);
    EXPECT_EQ(first.rootCount(), 0u);
    EXPECT_EQ(first.objectCount(), 0u);
    // objectCount includes children as well as roots: anchor, object and child.
    EXPECT_EQ(second.objectCount(), 3u);
}

} // namespace
} // namespace Engine::Tests

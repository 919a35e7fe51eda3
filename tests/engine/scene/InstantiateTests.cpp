/*
 * Copies object hierarchies with Instantiate, either from a Prefab's builder or from a live
 * GameObject, and compares the result with its source. A prefab runs its builder to make a
 * sleeping template, and the copies are made from that. Linked carries a value and several Refs
 * through CloneInto and CloneMap, which shows whether a reference moved to the copy or stayed
 * where it was. Components append to the fixture's events vector, so the expected lists are exact
 * sequences: copying and remapping must be finished before the first Awake adds a line.
 */
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Debug.h"
#include "engine/core/Ref.h"
#include "engine/scene/CloneMap.h"
#include "engine/scene/Destroy.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/Prefab.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneRegistry.h"
#include "engine/scene/detail/SceneInternals.h"
#include "tests/engine/scene/SceneTest.h"
#include "tests/engine/support/ExpectNear.h"

namespace Engine::Tests {
namespace {

using Events = std::vector<std::string>;
using InstantiateTest = SceneTest;

using Tests::ExpectNear;

// A cloneable behaviour with a value and references inside and outside the copied hierarchy.
class Linked : public Behaviour {
public:
    // Adds the component first and fills it afterwards, so the target must still be asleep here:
    // Awake reads value, partner and events, and would find the defaults if AddComponent woke the
    // copy at once. Remap takes the destination first and the original's reference second.
    Component* CloneInto(GameObject& target, CloneMap& map) const override {
        auto* copy = target.AddComponent<Linked>();
        copy->value = value;
        map.Remap(copy->partner, partner);
        map.Remap(copy->outside, outside);
        map.Remap(copy->node, node);
        map.Remap(copy->other, other);
        // A plain pointer copy: original and copy append to the same vector.
        copy->events = events;
        return copy;
    }

    void Awake() override {
        if (events != nullptr) {
            // Judges the partner by the name of its root object. A partner under "original(Clone)"
            // counts as a copy, while one still under "original" gives "unlinked", as does a null
            // partner, which the first operand stops before it is followed.
            const bool partnerIsCopy = partner && partner->gameObject().scene() == gameObject().scene() &&
                                       partner->gameObject().transform().root().name().ends_with("(Clone)");
            events->push_back("Awake " + std::to_string(value) + (partnerIsCopy ? " linked" : " unlinked"));
        }
    }

    // Null keeps Awake silent, so tests that compare references alone can leave it unset. The
    // vector is borrowed and must outlive the component.
    Events* events = nullptr;
    int value = 0;
    Ref<Linked> partner;
    // Meant for a target that is not part of the copied hierarchy; after the copy it must still
    // refer to that same component.
    Ref<Linked> outside;
    Ref<GameObject> node;
    // Typed as the base class so that it can also hold a behaviour that has no copy, such as
    // Uncloneable.
    Ref<Behaviour> other;
};

// Has no CloneInto of its own, which is what makes Instantiate log an error and leave it out of
// the copy.
struct Uncloneable : Behaviour {};

// Notes in Awake whether the dependency had been set by then, which proves that the beforeAwake
// hook ran first. A check made after Instantiate returns could not tell the two orders apart.
struct Injected : Recorder {
    using Recorder::Recorder;
    void Awake() override {
        awokeInjected = dependency != nullptr;
        Recorder::Awake();
    }
    // Compared with null and not read through, so the address alone matters to Awake.
    const int* dependency = nullptr;
    bool awokeInjected = false;
};

// The builder keeps a reference to the events vector, so the vector must outlive the prefab. The
// child's offset of one unit in y is what the placement test later adds to the root's position.
Prefab TwoLevelPrefab(Events& events) {
    return Prefab("Unit", [&events](GameObject& root) {
        root.AddComponent<Injected>(events, "root");
        GameObject* child = GameObject::Create("Turret", &root.transform());
        child->transform().SetLocalPosition({0, 1, 0});
        child->AddComponent<Injected>(events, "turret");
    });
}

TEST_F(InstantiateTest, PrefabHookRunsForEveryComponentBeforeAnyAwake) {
    const Prefab prefab = TwoLevelPrefab(events);
    const int dependency = 7;
    InstantiateOptions options;
    options.beforeAwakeRoot = [&](GameObject& root) { events.push_back("hook " + root.name()); };
    options.beforeAwake = [&](Component& component) {
        events.push_back("inject " + component.name());
        // The hook receives transforms as well as behaviours, so the cast picks out the components
        // that can take the dependency.
        if (auto* injected = dynamic_cast<Injected*>(&component)) {
            injected->dependency = &dependency;
        }
    };
    GameObject* unit = Instantiate(prefab, options);
    ASSERT_NE(unit, nullptr);
    EXPECT_EQ(unit->name(), "Unit(Clone)");
    // The root hook comes first, then one "inject" line per component. Each object has two, its
    // transform and its Injected, and both report the object's name. The first Awake follows the
    // last "inject", even though root and turret are separate objects.
    EXPECT_EQ(events, (Events{"hook Unit(Clone)", "inject Unit(Clone)", "inject Unit(Clone)", "inject Turret",
                              "inject Turret", "root.Awake", "root.OnEnable", "turret.Awake", "turret.OnEnable"}));
    for (Injected* injected : unit->GetComponentsInChildren<Injected>()) {
        EXPECT_TRUE(injected->awokeInjected) << injected->label;
    }
}

// The builder sees the root named after the prefab; the clone's root ends up "<prefab name>(Clone)"
// whatever the builder called it, for short and long names alike.
TEST_F(InstantiateTest, CloneRootIsNamedAfterThePrefab) {
    struct Case {
        std::string prefabName;
        std::string renamedTo; // empty: the builder keeps the name
    };
    const std::string longName(40, 'p');
    // The last case shrinks a 40-character name to one character, and the clone must still be
    // called by the 40 characters plus "(Clone)", 47 in all.
    for (const Case& c : {Case{"Unit", ""}, Case{longName, ""}, Case{"Unit", "Renamed"}, Case{longName, "r"}}) {
        SCOPED_TRACE(c.prefabName + " / " + c.renamedTo);
        std::string seenByBuilder;
        const Prefab prefab(c.prefabName, [&](GameObject& root) {
            // Recorded before the rename, so it holds the name the root had on entry to the
            // builder.
            seenByBuilder = root.name();
            if (!c.renamedTo.empty()) {
                root.SetName(c.renamedTo);
            }
        });
        GameObject* clone = Instantiate(prefab);
        ASSERT_NE(clone, nullptr);
        EXPECT_EQ(seenByBuilder, c.prefabName);
        EXPECT_EQ(clone->name(), c.prefabName + "(Clone)");
    }
}

TEST_F(InstantiateTest, PrefabPlacementUnderAParent) {
    const Prefab prefab = TwoLevelPrefab(events);
    Transform& parent = GameObject::Create("parent")->transform();
    parent.SetLocalPosition({10, 0, 0});
    parent.SetLocalRotation(Quaternion::Euler(0, 90, 0));

    // With no position given, the copy keeps the template's local pose. The root sits at its local
    // origin, so its world position is that of the parent, {10, 0, 0}.
    GameObject* local = Instantiate(prefab, {.parent = &parent});
    ExpectNear(local->transform().position(), {10, 0, 0});
    EXPECT_EQ(local->transform().parent(), &parent);

    // Position and rotation are taken in world space: neither the parent's offset of 10 nor its
    // quarter turn shows in the result. The root lands on {1, 2, 3} facing {0, 0, 1}, and the
    // turret one unit above it at {1, 3, 3}.
    GameObject* placed =
        Instantiate(prefab, {.parent = &parent, .position = Vector3{1, 2, 3}, .rotation = Quaternion::Euler(0, 0, 0)});
    ExpectNear(placed->transform().position(), {1, 2, 3});
    ExpectNear(placed->transform().forward(), {0, 0, 1});
    ExpectNear(placed->transform().Find("Turret")->position(), {1, 3, 3});
}

TEST_F(InstantiateTest, AThrowingBuilderLeavesNothingBehind) {
    // Constructing the prefab does not run the builder. If it did, the exception would be thrown
    // here, outside EXPECT_THROW, and the test would fail.
    const Prefab broken("Broken", [this](GameObject& root) {
        root.AddComponent<Recorder>(events, "root");
        throw std::runtime_error("builder failed");
    });
    EXPECT_THROW(Instantiate(broken), std::runtime_error);
    // The Recorder was added before the throw, yet it never woke, and the half-built root does not
    // count as an object of the active scene.
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(SceneRegistry::ActiveScene().objectCount(), 0u);
}

TEST_F(InstantiateTest, TemplateIsBuiltOnceAndNeverWakes) {
    int builds = 0;
    const Prefab prefab("Lamp", [&](GameObject& root) {
        ++builds;
        root.AddComponent<Recorder>(events, "lamp");
        GameObject::Create("Bulb", &root.transform())->AddComponent<Recorder>(events, "bulb");
    });
    GameObject& first = prefab.Template();
    GameObject& second = prefab.Template();
    // Both calls return the same object, so a change made to the template would show up in later
    // copies.
    EXPECT_EQ(&first, &second);
    EXPECT_EQ(builds, 1);
    EXPECT_FALSE(first.activeInHierarchy());
    // The search finds both recorders although the template is inactive.
    EXPECT_EQ(first.GetComponentsInChildren<Recorder>().size(), 2u);
    // A whole frame gives the template the chance to wake. It must stay silent and must not be
    // listed among the active scene's roots.
    Frame();
    EXPECT_TRUE(events.empty());
    EXPECT_TRUE(SceneRegistry::ActiveScene().GetRootGameObjects().empty());
}

TEST_F(InstantiateTest, CloneRemapsInternalReferencesAndKeepsExternalOnes) {
    auto* external = GameObject::Create("external")->AddComponent<Linked>();
    GameObject* original = GameObject::Create("original");
    original->transform().SetLocalPosition({4, 5, 6});
    GameObject* child = GameObject::Create("child", &original->transform());
    child->SetLayer(3);
    auto* rootPart = original->AddComponent<Linked>();
    auto* childPart = child->AddComponent<Linked>();
    rootPart->value = 1;
    rootPart->partner = childPart; // points at a component copied after it
    rootPart->outside = external;
    rootPart->node = child;
    childPart->value = 2;
    childPart->partner = rootPart;
    // CloneInto does not copy the enabled flag, so the disabled copy expected below depends on
    // Instantiate carrying it over.
    childPart->SetEnabled(false);

    GameObject* clone = Instantiate(*original);
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(clone->name(), "original(Clone)");
    ExpectNear(clone->transform().position(), {4, 5, 6});
    auto* cloneRoot = clone->GetComponent<Linked>();
    GameObject* cloneChild = &clone->transform().GetChild(0).gameObject();
    auto* cloneChildPart = cloneChild->GetComponent<Linked>();
    ASSERT_NE(cloneRoot, nullptr);
    ASSERT_NE(cloneChildPart, nullptr);
    EXPECT_NE(cloneRoot, rootPart);
    EXPECT_EQ(cloneRoot->value, 1);
    // The root's part is copied before the child's, so this reference points forward to a copy
    // that did not exist yet when CloneInto ran. It has to be resolved once the whole hierarchy is
    // there.
    EXPECT_EQ(cloneRoot->partner.get(), cloneChildPart);
    EXPECT_EQ(cloneRoot->outside.get(), external);
    EXPECT_EQ(cloneRoot->node.get(), cloneChild);
    EXPECT_EQ(cloneChildPart->partner.get(), cloneRoot);
    EXPECT_FALSE(cloneChildPart->enabled());
    EXPECT_EQ(cloneChild->name(), "child");
    EXPECT_EQ(cloneChild->layer(), 3);
    EXPECT_EQ(rootPart->partner.get(), childPart); // the original is untouched
}

// Several levels with several children each: the copy must keep the pre-order, every local pose and active
// flag, wake in pre-order, and point references at the copies deep in the tree.
TEST_F(InstantiateTest, CloneOfANestedHierarchyKeepsOrderPosesFlagsAndReferences) {
    GameObject* original = GameObject::Create("root");
    original->SetActive(false); // the originals stay asleep
    struct Node {
        const char* name;
        int parentIndex; // into the nodes made so far; -1 for the root
        Vector3 local;
        bool active;
    };
    // Listed in pre-order, so a parent's index is lower than its child's and made[parentIndex]
    // already exists when the child is created. The indices are root 0, a 1, a1 2, a2 3, b 4, b1 5
    // and c 6; later checks use them directly.
    const std::vector<Node> nodes{{"root", -1, {0, 0, 0}, true}, {"a", 0, {1, 0, 0}, true},  {"a1", 1, {0, 2, 0}, true},
                                  {"a2", 1, {0, 3, 0}, true},    {"b", 0, {4, 0, 0}, false}, {"b1", 4, {0, 0, 5}, true},
                                  {"c", 0, {6, 0, 0}, true}};
    std::vector<GameObject*> made{original};
    std::vector<Linked*> parts{original->AddComponent<Linked>()};
    for (std::size_t i = 1; i < nodes.size(); ++i) {
        GameObject* object = GameObject::Create(nodes[i].name, &made[nodes[i].parentIndex]->transform());
        object->transform().SetLocalPosition(nodes[i].local);
        object->transform().SetLocalScale({2, 2, 2});
        object->SetActive(nodes[i].active);
        made.push_back(object);
        parts.push_back(object->AddComponent<Linked>());
    }
    for (std::size_t i = 0; i < parts.size(); ++i) {
        parts[i]->value = static_cast<int>(i);
        parts[i]->events = &events;
        // Each points at the next part in pre-order (the last at the first) and at a grandchild object.
        parts[i]->partner = parts[(i + 1) % parts.size()];
        // Index 5 is b1, which sits below the inactive b, so the remapping has to reach objects
        // that do not wake.
        parts[i]->node = made[5];
    }

    GameObject* clone = Instantiate(*original);
    ASSERT_NE(clone, nullptr);
    // The copy starts inactive like its original. Waking it here makes the root's flag match the
    // true in nodes[0], and gives the Awake events in a single pass.
    clone->SetActive(true);
    const std::vector<GameObject*> copies = detail::SceneInternals::Subtree(*clone);
    ASSERT_EQ(copies.size(), nodes.size());
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        SCOPED_TRACE(nodes[i].name);
        // The root is left out because its copy is named "root(Clone)" and its parentIndex of -1
        // cannot be used as an index.
        if (i > 0) {
            EXPECT_EQ(copies[i]->name(), nodes[i].name);
            EXPECT_EQ(&copies[i]->transform().parent()->gameObject(), copies[nodes[i].parentIndex]);
            ExpectNear(copies[i]->transform().localPosition(), nodes[i].local);
            ExpectNear(copies[i]->transform().localScale(), {2, 2, 2});
        }
        EXPECT_EQ(copies[i]->activeSelf(), nodes[i].active);
        EXPECT_EQ(copies[i]->scene(), original->scene());
        auto* part = copies[i]->GetComponent<Linked>();
        ASSERT_NE(part, nullptr);
        EXPECT_EQ(part->value, static_cast<int>(i));
        EXPECT_EQ(part->partner.get(), copies[(i + 1) % copies.size()]->GetComponent<Linked>());
        EXPECT_EQ(part->node.get(), copies[5]);
    }
    // Index 3 is a2. Its parent a stands at x 1 with scale 2, so the local y of 3 becomes 6.
    ExpectNear(copies[3]->transform().position(), {1, 6, 0}); // a's scale applies to a2's offset
    // b and b1 sit under the inactive b: they stay asleep.
    EXPECT_EQ(events,
              (Events{"Awake 0 linked", "Awake 1 linked", "Awake 2 linked", "Awake 3 linked", "Awake 6 linked"}));
    EXPECT_EQ(original->transform().childCount(), 3u);
    EXPECT_EQ(parts[0]->partner.get(), parts[1]); // the original is untouched
}

TEST_F(InstantiateTest, CloneWakesOnceEveryReferenceIsRemapped) {
    GameObject* original = GameObject::Create("original");
    original->SetActive(false); // keep the originals asleep
    auto* first = original->AddComponent<Linked>();
    auto* second = GameObject::Create("child", &original->transform())->AddComponent<Linked>();
    first->value = 1;
    second->value = 2;
    first->partner = second;
    second->partner = first;
    // Set after AddComponent, which would be too late for an active object; the inactive original
    // has not run Awake yet.
    first->events = second->events = &events;
    GameObject* clone = Instantiate(*original);
    EXPECT_TRUE(events.empty()); // inactive like its original
    clone->SetActive(true);
    // The two parts refer to each other, so whichever wakes first looks at one that has not woken
    // yet. "linked" on both lines means that both references were replaced before either Awake.
    EXPECT_EQ(events, (Events{"Awake 1 linked", "Awake 2 linked"}));
}

TEST_F(InstantiateTest, UncloneableComponentsAreLeftOutAndReferencesToThemBecomeNull) {
    GameObject* original = GameObject::Create("original");
    auto* part = original->AddComponent<Linked>();
    part->other = original->AddComponent<Uncloneable>();
    LogCapture log;
    GameObject* clone = Instantiate(*original);
    EXPECT_TRUE(log.Contains(LogType::Error, "Uncloneable"));
    // One error for the component left out; turning the reference to it into null logs no second
    // one.
    EXPECT_EQ(log.Count(LogType::Error), 1u);
    EXPECT_EQ(clone->GetComponent<Uncloneable>(), nullptr);
    ASSERT_NE(clone->GetComponent<Linked>(), nullptr);
    EXPECT_EQ(clone->GetComponent<Linked>()->other, nullptr);
    // The transform and Linked.
    EXPECT_EQ(clone->componentCount(), 2u);
}

TEST_F(InstantiateTest, InactiveOriginalGivesAnInactiveCloneUnderItsParent) {
    Transform& parent = GameObject::Create("parent")->transform();
    parent.SetLocalPosition({0, 10, 0});
    GameObject* original = GameObject::Create("original");
    original->transform().SetLocalPosition({1, 0, 0});
    original->SetActive(false);
    // The local position is kept, so the parent's height is added: {1, 0, 0} under {0, 10, 0}
    // gives {1, 10, 0}.
    GameObject* local = Instantiate(*original, {.parent = &parent});
    EXPECT_FALSE(local->activeSelf());
    ExpectNear(local->transform().position(), {1, 10, 0});
    // Here the world position is kept instead, so under the same parent the copy's local y must
    // come out as -10.
    GameObject* world = Instantiate(*original, {.parent = &parent, .worldPositionStays = true});
    ExpectNear(world->transform().position(), {1, 0, 0});
}

TEST_F(InstantiateTest, DestroyingAnInstanceDuringItsAwakeIsSafe) {
    const Prefab prefab("Doomed", [this](GameObject& root) {
        root.AddComponent<Recorder>(events, "doomed")->onAwake = [](Recorder& self) {
            DestroyImmediate(&self.gameObject());
        };
    });
    // The object is gone before Instantiate returns, so the caller gets null instead of a dangling
    // pointer.
    EXPECT_EQ(Instantiate(prefab), nullptr);
    // Neither OnEnable nor OnDisable appears, because the object went away inside Awake, before it
    // was enabled. OnDestroy still runs, since Awake had begun.
    EXPECT_EQ(events, (Events{"doomed.Awake", "doomed.OnDestroy"}));
}

} // namespace
} // namespace Engine::Tests

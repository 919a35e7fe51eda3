/*
 * Checks game objects from creation to destruction: how activation spreads through a hierarchy,
 * how components are looked up by type, how names are shared, and when refs go dead. Most callback
 * tests attach Recorder components that append to the events list, clear it after the set-up, make
 * one change and compare the whole list, so a missing, extra or misplaced callback fails alike.
 * Destruction comes in two forms, immediate or queued until Lifecycle::FlushDestroys, and the
 * tests rely on the difference. The last test mixes makes and destroys at random and compares the
 * engine with a plain model after each step.
 */
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Debug.h"
#include "engine/core/Exceptions.h"
#include "engine/core/Ref.h"
#include "engine/scene/Destroy.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Lifecycle.h"
#include "engine/scene/SceneRegistry.h"
#include "engine/scene/Transform.h"
#include "tests/engine/scene/SceneTest.h"

namespace Engine::Tests {
namespace {

using Events = std::vector<std::string>;
using GameObjectTest = SceneTest;

// Has no tie to Component, so finding it on an object takes a cast across the component's bases,
// not just up its own chain.
struct IContract {
    virtual ~IContract() = default;
    [[nodiscard]] virtual int Id() const = 0;
};

// Reachable both as a behaviour and through the interface. The id tells equal-typed parts apart in
// the query tests.
struct Part : Behaviour, IContract {
    explicit Part(int id) : id(id) {}
    [[nodiscard]] int Id() const override { return id; }
    int id;
};

// A component that is not a behaviour, so a query for Behaviour must pass it over.
struct Plain : Component {};

// Keeps the order in which the parts were found, so one comparison checks both which were found
// and in what order.
std::vector<int> Ids(const std::vector<IContract*>& found) {
    std::vector<int> ids;
    for (const IContract* c : found) {
        ids.push_back(c->Id());
    }
    return ids;
}

// Callbacks go parent first and finish one child's subtree before the next child: leaf comes
// before sibling although it lies deeper.
TEST_F(GameObjectTest, ActivationCascadesInHierarchyOrder) {
    GameObject* root = GameObject::Create("root");
    GameObject* mid = GameObject::Create("mid", &root->transform());
    GameObject* leaf = GameObject::Create("leaf", &mid->transform());
    GameObject* sibling = GameObject::Create("sibling", &root->transform());
    for (GameObject* object : {root, mid, leaf, sibling}) {
        object->AddComponent<Recorder>(events, object->name());
    }
    // Drops the callbacks recorded while the components were added, so that only those of the
    // change remain.
    events.clear();

    root->SetActive(false);
    EXPECT_EQ(events, (Events{"root.OnDisable", "mid.OnDisable", "leaf.OnDisable", "sibling.OnDisable"}));
    EXPECT_FALSE(leaf->activeInHierarchy());
    // Deactivating an ancestor leaves the object's own flag alone. That flag is what lets the leaf
    // come back without being activated itself.
    EXPECT_TRUE(leaf->activeSelf());
    events.clear();

    mid->SetActive(false); // under an inactive parent: no callbacks
    root->SetActive(true);
    // mid was switched off on its own in the meantime, so the root's return must skip it and
    // everything below it.
    EXPECT_EQ(events, (Events{"root.OnEnable", "sibling.OnEnable"}));
    EXPECT_FALSE(leaf->activeInHierarchy());
    events.clear();

    mid->SetActive(true);
    EXPECT_EQ(events, (Events{"mid.OnEnable", "leaf.OnEnable"}));
}

// Awake is put off along with OnEnable until the object first becomes active in its hierarchy, and
// it still comes first.
TEST_F(GameObjectTest, ObjectsMadeUnderAnInactiveParentWakeWhenItActivates) {
    GameObject* parent = GameObject::Create("parent");
    parent->SetActive(false);
    GameObject* child = GameObject::Create("child", &parent->transform());
    child->AddComponent<Recorder>(events, "child");
    EXPECT_TRUE(events.empty());
    EXPECT_FALSE(child->activeInHierarchy());
    parent->SetActive(true);
    EXPECT_EQ(events, (Events{"child.Awake", "child.OnEnable"}));
}

// Moving an object can change its active state just as SetActive does. Going back to no parent
// enables it again, and Awake is not repeated.
TEST_F(GameObjectTest, ReparentingUnderAnInactiveParentDisables) {
    GameObject* hidden = GameObject::Create("hidden");
    hidden->SetActive(false);
    GameObject* object = GameObject::Create("object");
    object->AddComponent<Recorder>(events, "object");
    events.clear();
    object->transform().SetParent(&hidden->transform());
    object->transform().SetParent(nullptr);
    EXPECT_EQ(events, (Events{"object.OnDisable", "object.OnEnable"}));
}

// Removing a behaviour must not make the object's activation lose track of the ones that stay, nor of one
// added afterwards.
TEST_F(GameObjectTest, ActivationReachesEveryBehaviourLeftAfterOneIsDestroyed) {
    GameObject* object = GameObject::Create("a");
    object->AddComponent<Recorder>(events, "first");
    auto* middle = object->AddComponent<Recorder>(events, "middle");
    object->AddComponent<Recorder>(events, "last");
    // Taken from the middle on purpose, so that behaviours on both sides must still be reached, in
    // their old order, with the new one last.
    DestroyImmediate(middle);
    object->AddComponent<Recorder>(events, "added");
    events.clear();
    object->SetActive(false);
    object->SetActive(true);
    EXPECT_EQ(events, (Events{"first.OnDisable", "last.OnDisable", "added.OnDisable", "first.OnEnable", "last.OnEnable",
                              "added.OnEnable"}));
}

// The first behaviour switches its object off while the object is still being activated. It gets
// its OnDisable at once, and the second behaviour is not reached at all, not even by Awake.
TEST_F(GameObjectTest, DeactivatingFromOnEnableStopsTheRestOfTheCascade) {
    GameObject* object = GameObject::Create("a");
    object->SetActive(false);
    auto* first = object->AddComponent<Recorder>(events, "first");
    object->AddComponent<Recorder>(events, "second");
    // Set while the object is inactive, so that it is in place for the very first OnEnable.
    first->onEnable = [](Recorder& self) { self.gameObject().SetActive(false); };
    object->SetActive(true);
    EXPECT_EQ(events, (Events{"first.Awake", "first.OnEnable", "first.OnDisable"}));
    EXPECT_FALSE(object->activeInHierarchy());
}

// A callback in the middle of one hierarchy's cascade may start another's: the inner cascade runs whole,
// then the outer one carries on where it was.
TEST_F(GameObjectTest, ACascadeStartedFromInsideAnotherRunsWholeAndTheOuterOneGoesOn) {
    // Builds a parent and child called, for example, a and a2, each with a recorder of the same
    // name, so an event tells which hierarchy it came from.
    const auto pair = [this](const std::string& name) {
        GameObject* root = GameObject::Create(name);
        GameObject* child = GameObject::Create(name + "2", &root->transform());
        root->AddComponent<Recorder>(events, name);
        child->AddComponent<Recorder>(events, name + "2");
        return root;
    };
    GameObject* outer = pair("a");
    GameObject* inner = pair("b");
    Ref<GameObject> innerRef(inner);
    auto* trigger = outer->GetComponent<Recorder>();

    // Both hierarchies start out inactive, so that activating the outer one makes the hook's call
    // on the inner one a real change.
    outer->SetActive(false);
    inner->SetActive(false);
    trigger->onEnable = [inner](Recorder&) { inner->SetActive(true); };
    events.clear();
    outer->SetActive(true);
    EXPECT_EQ(events, (Events{"a.OnEnable", "b.OnEnable", "b2.OnEnable", "a2.OnEnable"}));

    // Tear-down runs in two passes, OnDisable through the whole hierarchy and then OnDestroy. The
    // hook fires in the outer first pass, so both passes of the inner hierarchy must fit in before
    // a2 is disabled.
    trigger->onEnable = nullptr;
    trigger->onDisable = [inner](Recorder&) { DestroyImmediate(inner); };
    events.clear();
    DestroyImmediate(outer);
    EXPECT_EQ(events, (Events{"a.OnDisable", "b.OnDisable", "b2.OnDisable", "b.OnDestroy", "b2.OnDestroy",
                              "a2.OnDisable", "a.OnDestroy", "a2.OnDestroy"}));
    EXPECT_FALSE(innerRef);
}

TEST_F(GameObjectTest, GetComponentFindsInterfacesInComponentOrder) {
    GameObject* object = GameObject::Create("a");
    object->AddComponent<Plain>();
    object->AddComponent<Part>(1);
    object->AddComponent<Part>(2);
    EXPECT_EQ(object->GetComponent<IContract>()->Id(), 1);
    EXPECT_EQ(Ids(object->GetComponents<IContract>()), (std::vector<int>{1, 2}));
    EXPECT_EQ(object->GetComponents<Component>().size(), 4u); // the transform counts
    // The type looked for comes from the pointer passed in, so the same call works for an
    // interface and for a concrete component.
    IContract* found = nullptr;
    EXPECT_TRUE(object->TryGetComponent(found));
    EXPECT_EQ(found->Id(), 1);
    Recorder* missing = nullptr;
    EXPECT_FALSE(object->TryGetComponent(missing));
    // A component passes the lookup on to its game object and so finds its siblings, not only
    // itself.
    EXPECT_EQ(object->GetComponent<Part>()->GetComponent<Plain>(), object->GetComponent<Plain>());
    EXPECT_EQ(object->GetOrAddComponent<Plain>(), object->GetComponent<Plain>());
    EXPECT_EQ(object->componentCount(), 4u);
}

// Answers are remembered per component type: asking for a base, a derived type and an unrelated one, in
// every order and more than once, must give what a cast gives each time.
struct Shape : Behaviour {};
// Sits between Shape and Ball, so a query for it must accept a Ball and refuse a plain Shape.
struct Round : Shape {};
// Final, so a query for this type can match nothing but a Ball itself.
struct Ball final : Round {};

// The first object holds a Plain and a Round, the second a Shape and a Ball. Asking for Round on
// the second must step over the Shape and return the Ball, while asking for Shape must return the
// Shape, which was added earlier.
TEST_F(GameObjectTest, GetComponentAnswersByTypeWhateverWasAskedBefore) {
    GameObject* object = GameObject::Create("a");
    Plain* plain = object->AddComponent<Plain>();
    Round* round = object->AddComponent<Round>();
    GameObject* other = GameObject::Create("b");
    Shape* shape = other->AddComponent<Shape>();
    Ball* ball = other->AddComponent<Ball>();
    struct Case {
        const char* asked;
        Component* onFirst;
        Component* onSecond;
        // Returns the common base, so that lookups of different types fit one table.
        Component* (*find)(const GameObject&);
    };
    const Case cases[] = {
        {"Ball", nullptr, ball, [](const GameObject& o) -> Component* { return o.GetComponent<Ball>(); }},
        {"Round", round, ball, [](const GameObject& o) -> Component* { return o.GetComponent<Round>(); }},
        {"Shape", round, shape, [](const GameObject& o) -> Component* { return o.GetComponent<Shape>(); }},
        {"Plain", plain, nullptr, [](const GameObject& o) -> Component* { return o.GetComponent<Plain>(); }},
        {"Behaviour", round, shape, [](const GameObject& o) -> Component* { return o.GetComponent<Behaviour>(); }},
    };
    // In the second pass each type has been asked for before, on both objects, so a remembered
    // answer is checked as well as a first one.
    for (int pass = 0; pass < 2; ++pass) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.asked) + " pass " + std::to_string(pass));
            EXPECT_EQ(c.find(*object), c.onFirst);
            EXPECT_EQ(c.find(*other), c.onSecond);
        }
    }
    // The list form must filter in the same way: the Shape is left out here and comes first in the
    // next check.
    EXPECT_EQ(other->GetComponents<Round>(), (std::vector<Round*>{ball}));
    EXPECT_EQ(other->GetComponents<Shape>(), (std::vector<Shape*>{shape, ball}));
}

TEST_F(GameObjectTest, GetOrAddComponentAddsOnce) {
    GameObject* object = GameObject::Create("a");
    Plain* added = object->GetOrAddComponent<Plain>();
    EXPECT_EQ(object->GetOrAddComponent<Plain>(), added);
    EXPECT_EQ(object->GetComponents<Plain>().size(), 1u);
}

// root(1) -> [a(2) -> [a1(3, inactive) -> [a1x(4)], a2(5)], b(6, disabled component), c(7, inactive)]
class HierarchyQueryTest : public SceneTest {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        root = Make("root", nullptr, 1);
        GameObject* a = Make("a", root, 2);
        a1 = Make("a1", a, 3);
        leaf = Make("a1x", a1, 4);
        Make("a2", a, 5);
        // Only the component is switched off and its object stays active, so queries that skip
        // inactive objects must still find id 6.
        Make("b", root, 6)->GetComponent<Part>()->SetEnabled(false);
        Make("c", root, 7)->SetActive(false);
        // Done after the leaf was made, which keeps its own active flag and is inactive only
        // through this parent.
        a1->SetActive(false);
    }

    // A null parent makes a root. The id given here is what the tests read back through IContract.
    GameObject* Make(const char* name, GameObject* parent, int id) {
        GameObject* object = GameObject::Create(name, parent != nullptr ? &parent->transform() : nullptr);
        object->AddComponent<Part>(id);
        return object;
    }

    GameObject* root = nullptr;
    GameObject* a1 = nullptr;
    GameObject* leaf = nullptr;
};

// Without inactive objects the walk drops 3 and 7 and also 4, which is active itself but lies
// under 3. Id 6 stays, since the filter looks at the object and not at whether the component is
// enabled.
TEST_F(HierarchyQueryTest, ChildrenArePreOrderSelfFirst) {
    struct Case {
        bool includeInactive;
        std::vector<int> ids;
    };
    for (const Case& c : {Case{false, {1, 2, 5, 6}}, Case{true, {1, 2, 3, 4, 5, 6, 7}}}) {
        SCOPED_TRACE(c.includeInactive);
        EXPECT_EQ(Ids(root->GetComponentsInChildren<IContract>(c.includeInactive)), c.ids);
    }
    EXPECT_EQ(root->GetComponentInChildren<IContract>()->Id(), 1);
    // The starting object gets no exception: if it is inactive, its own components are not found
    // either.
    EXPECT_EQ(a1->GetComponentInChildren<IContract>(), nullptr);
    EXPECT_EQ(a1->GetComponentInChildren<IContract>(true)->Id(), 3);
    EXPECT_EQ(leaf->GetComponentInChildren<IContract>(), nullptr); // an ancestor is inactive
}

// Walking up from the leaf meets 4, 3, 2 and 1. By default the first two are left out, 3 for being
// inactive and 4 for lying under it, so the nearest match is 2.
TEST_F(HierarchyQueryTest, ParentsAreSelfThenUp) {
    EXPECT_EQ(Ids(leaf->GetComponentsInParent<IContract>(true)), (std::vector<int>{4, 3, 2, 1}));
    EXPECT_EQ(Ids(leaf->GetComponentsInParent<IContract>()), (std::vector<int>{2, 1}));
    EXPECT_EQ(leaf->GetComponentInParent<IContract>()->Id(), 2);
    EXPECT_EQ(leaf->GetComponentInParent<IContract>(true)->Id(), 4);
}

TEST_F(GameObjectTest, RefsFollowGameObjectsAndComponents) {
    GameObject* object = GameObject::Create("a");
    Ref<GameObject> objectRef(object);
    Ref<Transform> transformRef(&object->transform());
    // The ref is made from the interface pointer, which is not an Object pointer, and must still
    // notice when the component behind it dies.
    Ref<IContract> contractRef(static_cast<IContract*>(object->AddComponent<Part>(1)));
    EXPECT_TRUE(contractRef);
    Destroy(object);
    // Destroy only queues the object. Refs to it, its transform and its components stay live until
    // the flush, so code later in the frame can still use them.
    EXPECT_TRUE(objectRef && transformRef && contractRef);
    Lifecycle::FlushDestroys();
    EXPECT_FALSE(objectRef);
    EXPECT_FALSE(transformRef);
    EXPECT_FALSE(contractRef);
    // Once dead, two refs compare equal although one pointed at the object and the other at a
    // component. As<Object>() gives both sides a common type.
    EXPECT_TRUE(objectRef == contractRef.As<Object>());
}

TEST_F(GameObjectTest, NamesLayersAndTags) {
    GameObject* object = GameObject::Create("before");
    Part* part = object->AddComponent<Part>(1);
    // The name belongs to the game object, so setting it through a component renames the object
    // and shows on its other components.
    part->SetName("after");
    EXPECT_EQ(object->name(), "after");
    EXPECT_EQ(static_cast<Object*>(part)->name(), "after");
    EXPECT_EQ(object->transform().name(), "after");
    // These lie just outside the valid range of 0 to 31. The upper end is set below.
    for (int bad : {-1, 32}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(object->SetLayer(bad), ArgumentOutOfRangeException);
    }
    object->SetLayer(31);
    EXPECT_EQ(object->layer(), 31);
    EXPECT_TRUE(object->CompareTag("Untagged"));
    object->SetTag("Player");
    EXPECT_TRUE(part->CompareTag("Player"));
}

// The hidden object is made first, so a search that stopped at the first matching name would
// return the wrong one. The shown one is a child, so looking through roots alone would not do
// either.
TEST_F(GameObjectTest, FindSkipsInactiveObjects) {
    GameObject* hidden = GameObject::Create("target");
    hidden->SetActive(false);
    GameObject* parent = GameObject::Create("parent");
    GameObject* shown = GameObject::Create("target", &parent->transform());
    EXPECT_EQ(GameObject::Find("target"), shown);
    EXPECT_EQ(GameObject::Find("nobody"), nullptr);
}

// One stack frame per level would be too much at this depth, so creating, activating, searching,
// computing positions and destroying all have to cope without recursion over the hierarchy.
TEST_F(GameObjectTest, DeepHierarchiesDoNotExhaustTheStack) {
    constexpr int Depth = 50000;
    GameObject* root = GameObject::Create("root");
    Transform* leaf = &root->transform();
    for (int i = 0; i < Depth; ++i) {
        leaf = &GameObject::Create("node", leaf)->transform();
        // Each node sits one unit above its parent, so the leaf's world height equals the depth if
        // no level is missed.
        leaf->SetLocalPosition({0, 1, 0});
    }
    leaf->gameObject().AddComponent<Recorder>(events, "leaf");
    root->SetActive(false);
    root->SetActive(true);
    EXPECT_EQ(root->GetComponentsInChildren<Recorder>().size(), 1u);
    EXPECT_NEAR(leaf->position().y, static_cast<float>(Depth), 1.0f);
    Ref<Transform> leafRef(leaf);
    DestroyImmediate(root);
    EXPECT_FALSE(leafRef);
    // The single recorder at the far end shows that each cascade got all the way down: made
    // active, switched off and on, then disabled and destroyed with the root.
    EXPECT_EQ(events, (Events{"leaf.Awake", "leaf.OnEnable", "leaf.OnDisable", "leaf.OnEnable", "leaf.OnDisable",
                              "leaf.OnDestroy"}));
}

// The refusal comes at run time: Plain{} compiles, and constructing it throws because AddComponent
// is not the one making it.
TEST_F(GameObjectTest, ComponentsCannotBeMadeOutsideAddComponent) {
    EXPECT_THROW(Plain{}, InvalidOperationException);
}

// A component keeps no name of its own: it reads its game object's, however either was renamed, for as long
// as it lives, its object's teardown included.
TEST_F(GameObjectTest, AComponentsNameIsItsObjectsWhateverRenamedIt) {
    GameObject* object = GameObject::Create("first");
    Part* part = object->AddComponent<Part>(1);
    Plain* plain = object->AddComponent<Plain>();
    struct Case {
        const char* name;
        Object* renamer; // SetName through the base, as code holding any Object would
    };
    for (const Case c : {Case{"by the object", object}, Case{"by a behaviour", part}, Case{"by a component", plain},
                         Case{"by the transform", &object->transform()},
                         Case{"a name longer than any short string buffer holds", part}}) {
        SCOPED_TRACE(c.name);
        c.renamer->SetName(c.name);
        // Each rename is read back through all four holders, as base pointers, so a copy of the
        // name kept anywhere would show up as stale.
        for (const Object* named :
             {static_cast<const Object*>(object), static_cast<const Object*>(part), static_cast<const Object*>(plain),
              static_cast<const Object*>(&object->transform())}) {
            EXPECT_EQ(named->name(), c.name);
        }
    }
    LogCapture log;
    // The context is a component, and the log entry must carry the name of the object it sits on.
    Debug::Log("context", plain);
    ASSERT_EQ(log.Entries().size(), 1u);
    EXPECT_EQ(log.Entries()[0].contextName, "a name longer than any short string buffer holds");

    // Read while the object goes, from the component's own OnDestroy and from another's.
    GameObject::Create("child", &object->transform())->AddComponent<Recorder>(events, "child")->onDestroy =
        [this, part](Recorder& self) { events.push_back(self.name() + " sees " + part->name()); };
    object->AddComponent<Recorder>(events, "own")->onDestroy = [this](Recorder& self) {
        events.push_back(self.name() + "/" + self.transform().name());
    };
    // A fresh name set just before the end, so that the events show the current name and not one
    // from an earlier case.
    object->SetName("going");
    events.clear();
    DestroyImmediate(object);
    // The child's hook runs after the parent's own components have had their OnDestroy and still
    // reads the parent part's name. Nothing of the hierarchy may therefore be freed until the last
    // OnDestroy has returned.
    EXPECT_EQ(events, (Events{"own.OnDisable", "child.OnDisable", "own.OnDestroy", "going/going", "child.OnDestroy",
                              "child sees going"}));
}

// Objects and components are made and freed in pooled memory, a freed slot going to the next one made; a
// Ref must follow its own object only, through any mix of makes and destroys, and every live object must
// keep its components in order.
TEST_F(GameObjectTest, RefsTellLiveFromDeadThroughInterleavedMakesAndDestroys) {
    // The test's own record of what should exist. Entries stay in the list after death, so parent
    // indexes remain valid and dead refs go on being checked.
    struct Made {
        Ref<GameObject> object;
        std::vector<Ref<Component>> components; // in order, the transform first
        std::string name;
        int parent; // index in `made`, -1 for a root
        bool alive;
    };
    std::vector<Made> made;
    // A fixed seed gives the same sequence of steps in each run, so a failure can be repeated, and
    // the traced step number says where it happened.
    std::uint32_t seed = 20261228;
    // The argument must not be zero, as it is used as a divisor. The multiplication wraps in 32
    // bits by design, and the shift drops the lowest bits, which repeat after short periods in a
    // generator of this kind.
    const auto next = [&seed](std::uint32_t below) {
        seed = seed * 1664525u + 1013904223u;
        return (seed >> 8) % below;
    };
    // Gives an index into made, or -1 when nothing is alive, which also avoids calling next with
    // zero.
    const auto randomLive = [&]() -> int {
        std::vector<int> live;
        for (int i = 0; i < static_cast<int>(made.size()); ++i) {
            if (made[i].alive) {
                live.push_back(i);
            }
        }
        return live.empty() ? -1 : live[next(static_cast<std::uint32_t>(live.size()))];
    };
    // An object counts as below itself. The walk uses only the recorded parents, so it works
    // whether or not entries on the way are still marked alive.
    const auto below = [&](int index, int ancestor) {
        for (int at = index; at >= 0; at = made[at].parent) {
            if (at == ancestor) {
                return true;
            }
        }
        return false;
    };
    for (int step = 0; step < 600; ++step) {
        SCOPED_TRACE(step);
        // Of the ten values, 0 to 5 make an object, 6 and 7 destroy one through the queue, 8
        // destroys one at once, and 9 removes a single component.
        const std::uint32_t roll = next(10);
        const int target = randomLive();
        // With nothing alive there is nothing to destroy, so the step makes an object whatever the
        // roll. The first step always ends up here.
        if (roll < 6 || target < 0) {
            // About one in three becomes a root; the others go under the chosen live object, which
            // makes hierarchies for later destroys to take down whole.
            const int parent = next(3) == 0 ? -1 : target;
            const std::string name = "object " + std::to_string(step);
            GameObject* object =
                GameObject::Create(name, parent < 0 ? nullptr : &made[parent].object.get()->transform());
            Made entry{Ref<GameObject>(object), {Ref<Component>(&object->transform())}, name, parent, true};
            for (std::uint32_t i = next(7); i > 0; --i) { // past the inline room of a component list at times
                Component* added = next(2) == 0 ? static_cast<Component*>(object->AddComponent<Part>(step))
                                                : object->AddComponent<Plain>();
                entry.components.emplace_back(added);
            }
            made.push_back(std::move(entry));
        } else if (roll < 9) {
            if (roll == 8) {
                DestroyImmediate(made[target].object.get());
            } else {
                Destroy(made[target].object.get());
                Lifecycle::FlushDestroys();
            }
            // Destroying the target takes its whole subtree along, so the model marks each entry
            // at or below it as dead. Entries that were dead already stay so.
            for (int i = 0; i < static_cast<int>(made.size()); ++i) {
                made[i].alive = made[i].alive && !below(i, target);
            }
        } else if (made[target].components.size() > 1) {
            auto& components = made[target].components;
            // Index 0 is the transform and is never picked. With four components, next(3) gives 0
            // to 2, so the index is 1 to 3. The size check above keeps the argument from being
            // zero.
            const auto index = 1 + next(static_cast<std::uint32_t>(components.size() - 1));
            // Copied before the erase, so that the ref is still at hand to destroy the component
            // and to see it go dead.
            Ref<Component> doomed = components[index];
            components.erase(components.begin() + index);
            DestroyImmediate(doomed.get());
            ASSERT_FALSE(doomed);
        }
        // Goes over everything ever made, not just this step's target. A dead ref whose slot now
        // holds a newer object would look live here and fail.
        for (const Made& entry : made) {
            ASSERT_EQ(static_cast<bool>(entry.object), entry.alive) << entry.name;
            for (const Ref<Component>& component : entry.components) {
                ASSERT_EQ(static_cast<bool>(component), entry.alive) << entry.name;
            }
            if (!entry.alive) {
                continue;
            }
            const GameObject& object = *entry.object.get();
            ASSERT_EQ(object.name(), entry.name);
            // The counts are compared before the loop, so an extra component on the object fails
            // here and the indexes used below exist on both sides.
            ASSERT_EQ(object.componentCount(), entry.components.size()) << entry.name;
            for (std::size_t i = 0; i < entry.components.size(); ++i) {
                // Compares addresses, so after a removal the remaining components must be the same
                // ones in the same order, with the gap closed.
                ASSERT_EQ(&object.GetComponentAtIndex(i), entry.components[i].get()) << entry.name << " #" << i;
                ASSERT_EQ(object.GetComponentAtIndex(i).name(), entry.name);
            }
        }
    }
}

} // namespace
} // namespace Engine::Tests

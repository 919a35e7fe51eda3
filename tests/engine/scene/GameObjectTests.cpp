#include <string>
#include <vector>

#include <gtest/gtest.h>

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

struct IContract {
    virtual ~IContract() = default;
    [[nodiscard]] virtual int Id() const = 0;
};

struct Part : Behaviour, IContract {
    explicit Part(int id) : id(id) {}
    [[nodiscard]] int Id() const override { return id; }
    int id;
};

struct Plain : Component {};

std::vector<int> Ids(const std::vector<IContract*>& found) {
    std::vector<int> ids;
    for (const IContract* c : found) {
        ids.push_back(c->Id());
    }
    return ids;
}

TEST_F(GameObjectTest, ActivationCascadesInHierarchyOrder) {
    GameObject* root = GameObject::Create("root");
    GameObject* mid = GameObject::Create("mid", &root->transform());
    GameObject* leaf = GameObject::Create("leaf", &mid->transform());
    GameObject* sibling = GameObject::Create("sibling", &root->transform());
    for (GameObject* object : {root, mid, leaf, sibling}) {
        object->AddComponent<Recorder>(events, object->name());
    }
    events.clear();

    root->SetActive(false);
    EXPECT_EQ(events, (Events{"root.OnDisable", "mid.OnDisable", "leaf.OnDisable", "sibling.OnDisable"}));
    EXPECT_FALSE(leaf->activeInHierarchy());
    EXPECT_TRUE(leaf->activeSelf());
    events.clear();

    mid->SetActive(false); // under an inactive parent: no callbacks
    root->SetActive(true);
    EXPECT_EQ(events, (Events{"root.OnEnable", "sibling.OnEnable"}));
    EXPECT_FALSE(leaf->activeInHierarchy());
    events.clear();

    mid->SetActive(true);
    EXPECT_EQ(events, (Events{"mid.OnEnable", "leaf.OnEnable"}));
}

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
    DestroyImmediate(middle);
    object->AddComponent<Recorder>(events, "added");
    events.clear();
    object->SetActive(false);
    object->SetActive(true);
    EXPECT_EQ(events, (Events{"first.OnDisable", "last.OnDisable", "added.OnDisable", "first.OnEnable", "last.OnEnable",
                              "added.OnEnable"}));
}

TEST_F(GameObjectTest, DeactivatingFromOnEnableStopsTheRestOfTheCascade) {
    GameObject* object = GameObject::Create("a");
    object->SetActive(false);
    auto* first = object->AddComponent<Recorder>(events, "first");
    object->AddComponent<Recorder>(events, "second");
    first->onEnable = [](Recorder& self) { self.gameObject().SetActive(false); };
    object->SetActive(true);
    EXPECT_EQ(events, (Events{"first.Awake", "first.OnEnable", "first.OnDisable"}));
    EXPECT_FALSE(object->activeInHierarchy());
}

TEST_F(GameObjectTest, GetComponentFindsInterfacesInComponentOrder) {
    GameObject* object = GameObject::Create("a");
    object->AddComponent<Plain>();
    object->AddComponent<Part>(1);
    object->AddComponent<Part>(2);
    EXPECT_EQ(object->GetComponent<IContract>()->Id(), 1);
    EXPECT_EQ(Ids(object->GetComponents<IContract>()), (std::vector<int>{1, 2}));
    EXPECT_EQ(object->GetComponents<Component>().size(), 4u); // the transform counts
    IContract* found = nullptr;
    EXPECT_TRUE(object->TryGetComponent(found));
    EXPECT_EQ(found->Id(), 1);
    Recorder* missing = nullptr;
    EXPECT_FALSE(object->TryGetComponent(missing));
    EXPECT_EQ(object->GetComponent<Part>()->GetComponent<Plain>(), object->GetComponent<Plain>());
    EXPECT_EQ(object->GetOrAddComponent<Plain>(), object->GetComponent<Plain>());
    EXPECT_EQ(object->componentCount(), 4u);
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
        Make("b", root, 6)->GetComponent<Part>()->SetEnabled(false);
        Make("c", root, 7)->SetActive(false);
        a1->SetActive(false);
    }

    GameObject* Make(const char* name, GameObject* parent, int id) {
        GameObject* object = GameObject::Create(name, parent != nullptr ? &parent->transform() : nullptr);
        object->AddComponent<Part>(id);
        return object;
    }

    GameObject* root = nullptr;
    GameObject* a1 = nullptr;
    GameObject* leaf = nullptr;
};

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
    EXPECT_EQ(a1->GetComponentInChildren<IContract>(), nullptr);
    EXPECT_EQ(a1->GetComponentInChildren<IContract>(true)->Id(), 3);
    EXPECT_EQ(leaf->GetComponentInChildren<IContract>(), nullptr); // an ancestor is inactive
}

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
    Ref<IContract> contractRef(static_cast<IContract*>(object->AddComponent<Part>(1)));
    EXPECT_TRUE(contractRef);
    Destroy(object);
    EXPECT_TRUE(objectRef && transformRef && contractRef);
    Lifecycle::FlushDestroys();
    EXPECT_FALSE(objectRef);
    EXPECT_FALSE(transformRef);
    EXPECT_FALSE(contractRef);
    EXPECT_TRUE(objectRef == contractRef.As<Object>());
}

TEST_F(GameObjectTest, NamesLayersAndTags) {
    GameObject* object = GameObject::Create("before");
    Part* part = object->AddComponent<Part>(1);
    part->SetName("after");
    EXPECT_EQ(object->name(), "after");
    EXPECT_EQ(static_cast<Object*>(part)->name(), "after");
    EXPECT_EQ(object->transform().name(), "after");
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

TEST_F(GameObjectTest, FindSkipsInactiveObjects) {
    GameObject* hidden = GameObject::Create("target");
    hidden->SetActive(false);
    GameObject* parent = GameObject::Create("parent");
    GameObject* shown = GameObject::Create("target", &parent->transform());
    EXPECT_EQ(GameObject::Find("target"), shown);
    EXPECT_EQ(GameObject::Find("nobody"), nullptr);
}

TEST_F(GameObjectTest, DeepHierarchiesDoNotExhaustTheStack) {
    constexpr int Depth = 50000;
    GameObject* root = GameObject::Create("root");
    Transform* leaf = &root->transform();
    for (int i = 0; i < Depth; ++i) {
        leaf = &GameObject::Create("node", leaf)->transform();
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
    EXPECT_EQ(events, (Events{"leaf.Awake", "leaf.OnEnable", "leaf.OnDisable", "leaf.OnEnable", "leaf.OnDisable",
                              "leaf.OnDestroy"}));
}

TEST_F(GameObjectTest, ComponentsCannotBeMadeOutsideAddComponent) {
    EXPECT_THROW(Plain{}, InvalidOperationException);
}

} // namespace
} // namespace Engine::Tests

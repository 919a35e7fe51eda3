/*
 * Checks how a container builds or finds scene objects: instances of prefabs, new components, and
 * components already in the scene. The tests share a fixture whose container has a Journal bound.
 * Panel resolves that journal in Inject and logs there and again in Awake, so the order of lines
 * shows the order of calls. A binding is declared first and its object is made or found on
 * Resolve, which is why failed searches surface there as ResolveException.
 */
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/di/DiContainer.h"
#include "engine/di/ResolveException.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Destroy.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Lifecycle.h"
#include "engine/scene/Prefab.h"
#include "engine/scene/Transform.h"

namespace Engine {
namespace {

using namespace Engine;

struct Journal {
    std::vector<std::string> lines;
};

struct IHud {
    virtual ~IHud() = default;
};

// Records when it is injected relative to its Awake; fails loudly when Awake comes first.
class Panel : public Behaviour, public IInjectable, public IHud {
public:
    void Inject(DiContainer& container) override {
        // Resolve returns a reference to the fixture's journal, so the stored pointer stays valid
        // for as long as the fixture lives.
        journal = &container.Resolve<Journal>();
        journal->lines.push_back("inject " + gameObject().name());
    }
    void Awake() override {
        // A null journal means Inject has not run; throwing turns a wrong order into a clear
        // failure instead of a null dereference in the push below.
        if (journal == nullptr) {
            throw InvalidOperationException("Awake before Inject");
        }
        journal->lines.push_back("awake " + gameObject().name());
    }
    Journal* journal = nullptr;
};

class DiContainerObjectsTest : public ::testing::Test {
protected:
    DiContainerObjectsTest() {
        Lifecycle::ResetAll();
        container.BindInstance(journal);
    }
    ~DiContainerObjectsTest() override {
        // Disposing comes before the reset, while the journal and the scene objects the container
        // refers to still exist.
        container.Dispose();
        Lifecycle::ResetAll();
    }
    // A root with a panel and a child with a panel.
    static Prefab PanelPrefab() {
        // The child gets its parent on creation, so the whole hierarchy stands before injection
        // begins. The instance's root is named with "(Clone)" while the child keeps its plain
        // name, and the expected strings rely on that.
        return Prefab("Window", [](GameObject& root) {
            root.AddComponent<Panel>();
            GameObject::Create("Child", &root.transform())->AddComponent<Panel>();
        });
    }
    // Declared before the container, so it is destroyed after the container that is bound to it.
    Journal journal;
    DiContainer container;
};

TEST_F(DiContainerObjectsTest, PrefabInstancesAreInjectedBeforeAnyAwake) {
    Transform& parent = GameObject::Create("Parent")->transform();
    GameObject* root = container.InstantiatePrefab(PanelPrefab(), &parent);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->transform().parent(), &parent);
    // Injection covers the whole hierarchy before the first Awake. Handling one object at a time
    // would log "awake Window(Clone)" ahead of "inject Child".
    const std::vector<std::string> expected = {"inject Window(Clone)", "inject Child", "awake Window(Clone)",
                                               "awake Child"};
    EXPECT_EQ(journal.lines, expected);
}

TEST_F(DiContainerObjectsTest, InstantiatePrefabPlacesTheRootBeforeAwake) {
    Transform& parent = GameObject::Create("Parent")->transform();
    // The parent is moved off the origin to tell world from local placement: the root must end at
    // world (1, 2, 3), whereas a local reading of the argument would put it at (11, 2, 3).
    parent.SetPositionAndRotation(Vector3(10, 0, 0), Quaternion::identity);
    Vector3 seenInAwake;
    const Prefab probe("Probe", [&seenInAwake](GameObject& root) {
        struct Probe : Behaviour {
            Vector3* seen = nullptr;
            void Awake() override { *seen = transform().position(); }
        };
        // The pointer is stored after AddComponent returns and Awake writes through it, so Awake
        // has to run after the builder, or seen would still be null.
        root.AddComponent<Probe>()->seen = &seenInAwake;
    });
    const Quaternion turn = Quaternion::Euler(0, 90, 0);
    GameObject* root = container.InstantiatePrefab(probe, Vector3(1, 2, 3), turn, &parent);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->transform().parent(), &parent);
    EXPECT_NEAR((root->transform().position() - Vector3(1, 2, 3)).magnitude(), 0.0f, 1e-5f);
    EXPECT_NEAR((seenInAwake - Vector3(1, 2, 3)).magnitude(), 0.0f, 1e-5f);
    EXPECT_NEAR(Quaternion::Angle(root->transform().rotation(), turn), 0.0f, 1e-3f);
    IHud* hud = container.InstantiatePrefabForComponent<IHud>(PanelPrefab(), Vector3(4, 5, 6), turn, nullptr);
    ASSERT_NE(hud, nullptr);
    EXPECT_NEAR((dynamic_cast<Panel*>(hud)->transform().position() - Vector3(4, 5, 6)).magnitude(), 0.0f, 1e-5f);
}

TEST_F(DiContainerObjectsTest, InstantiatePrefabForComponentFindsInterfacesAndRejectsMissingOnes) {
    IHud* hud = container.InstantiatePrefabForComponent<IHud>(PanelPrefab());
    ASSERT_NE(hud, nullptr);
    EXPECT_EQ(dynamic_cast<Panel*>(hud)->gameObject().name(), "Window(Clone)");

    // The builder adds nothing, so the search for IHud fails at a point where the instance already
    // exists.
    const Prefab empty("Empty", [](GameObject&) {});
    EXPECT_THROW(container.InstantiatePrefabForComponent<IHud>(empty), ResolveException);
    EXPECT_EQ(GameObject::Find("Empty(Clone)"), nullptr) << "the useless instance is destroyed again";
}

// A component that is already in the scene, found rather than made.
class Badge : public Behaviour, public IHud {};

TEST_F(DiContainerObjectsTest, ComponentBindingFormsInjectBeforeAwakeAndShareTheirObject) {
    GameObject* host = GameObject::Create("Host");
    GameObject::Create("Existing")->AddComponent<Badge>();
    // This badge is disabled and one level down; FromComponentOn must still find it, while the
    // hierarchy search is expected to return the enabled badge on Existing.
    GameObject::Create("Deep", &GameObject::Create("Holder")->transform())->AddComponent<Badge>()->SetEnabled(false);
    struct Case {
        const char* form;
        std::function<void(DiContainer&)> bind;
        std::string objectName;
        bool newComponent;
    };
    // The object made by FromNewComponentOnNewGameObject is named after the concrete type Panel,
    // not the contract. The cases share one scene, so the hierarchy case asks for Badge, a type
    // that no case creates.
    const Case cases[] = {
        {"FromNewComponentOn", [&](DiContainer& c) { c.Bind<IHud>().To<Panel>().FromNewComponentOn(host).AsSingle(); },
         "Host", true},
        {"FromNewComponentOnNewGameObject",
         [](DiContainer& c) { c.Bind<IHud>().To<Panel>().FromNewComponentOnNewGameObject().AsSingle(); }, "Panel",
         true},
        {"FromComponentOn", [](DiContainer& c) { c.Bind<IHud>().FromComponentOn(GameObject::Find("Deep")).AsSingle(); },
         "Deep", false},
        {"FromComponentInHierarchy",
         [](DiContainer& c) { c.Bind<IHud>().To<Badge>().FromComponentInHierarchy().AsSingle(); }, "Existing", false},
        {"FromComponentInNewPrefab",
         [](DiContainer& c) { c.Bind<IHud>().To<Panel>().FromComponentInNewPrefab(PanelPrefab()).AsSingle(); },
         "Window(Clone)", true},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.form);
        // A child container per case keeps the IHud bindings apart, while Panel still finds the
        // journal through the parent.
        DiContainer scope(&container);
        test.bind(scope);
        // Cleared after binding, so the lines checked below come from Resolve.
        journal.lines.clear();
        IHud& hud = scope.Resolve<IHud>();
        EXPECT_EQ(&scope.Resolve<IHud>(), &hud);
        auto* component = dynamic_cast<Component*>(&hud);
        ASSERT_NE(component, nullptr);
        EXPECT_EQ(component->gameObject().name(), test.objectName);
        if (test.newComponent) {
            ASSERT_FALSE(journal.lines.empty());
            EXPECT_EQ(journal.lines.front(), "inject " + test.objectName);
            // The awake line is searched for, not expected at a fixed place, because the prefab
            // case logs "inject Child" between the root's two lines.
            EXPECT_NE(std::find(journal.lines.begin(), journal.lines.end(), "awake " + test.objectName),
                      journal.lines.end());
        } else {
            EXPECT_TRUE(journal.lines.empty()) << "an existing component is handed out as it is";
        }
    }
}

TEST_F(DiContainerObjectsTest, ComponentFormErrors) {
    GameObject* bare = GameObject::Create("Bare");
    // Both bindings are accepted although no matching component exists; the search runs on Resolve
    // and fails there. A null host, in contrast, is rejected by the bind call itself.
    container.Bind<IHud>().FromComponentOn(bare).AsSingle();
    container.Bind<Panel>().FromComponentInHierarchy();
    EXPECT_THROW(container.Resolve<IHud>(), ResolveException);
    EXPECT_THROW(container.Resolve<Panel>(), ResolveException);
    EXPECT_THROW(container.Bind<Panel>().FromNewComponentOn(nullptr), ArgumentNullException);
}

TEST_F(DiContainerObjectsTest, ADestroyedSingleComponentIsNotHandedOutAgain) {
    GameObject* host = GameObject::Create("Host");
    container.Bind<Panel>().FromNewComponentOn(host).AsSingle();
    container.Resolve<Panel>();
    // The single was created by the Resolve above and its object is now gone. The container must
    // notice this, because returning the remembered pointer would hand out a dead component.
    DestroyImmediate(host);
    EXPECT_THROW(container.Resolve<Panel>(), ResolveException);
}

} // namespace
} // namespace Engine

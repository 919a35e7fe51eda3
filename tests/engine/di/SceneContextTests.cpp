/*
 * Runs a whole scene through its container: project installers provide the journal and signal bus,
 * a context object in the scene installs three services, and a frame starts and ticks everything.
 * Services and the HUD component append lines to one shared journal, so the tests read the order
 * of injection, start, tick and dispose from it. Unloading the scene must end its ticks and
 * subscriptions while the project container lives on. The fixture has to register its installers
 * before anything asks for the project context.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Debug.h"
#include "engine/di/ProjectContext.h"
#include "engine/di/SceneContext.h"
#include "engine/di/SignalBusInstaller.h"
#include "engine/loop/FrameLoop.h"
#include "engine/runtime/Time.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Lifecycle.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneRegistry.h"
#include "tests/engine/di/fakes/MethodInstaller.h"

namespace Engine {
namespace {

using namespace Engine;
using Engine::Tests::MethodInstaller;

struct Journal {
    std::vector<std::string> lines;
};
struct ToastText {
    std::string text;
};

// A scene service: logs Initialize, Tick and Dispose, and listens to toasts while the scene lives.
struct Service : IInitializable, ITickable, IDisposable {
    using Dependencies = Deps<Journal, SignalBus>;
    Service(Journal& journal, SignalBus& bus, std::string name) : journal(journal), bus(bus), name(std::move(name)) {}
    void Initialize() override {
        // The handler captures this, and Dispose does not unsubscribe it; the subscription ends
        // with the scene's own bus, which goes away together with the scene container.
        bus.Subscribe<ToastText>(
            [this](const ToastText& toast) { journal.lines.push_back(name + " hears " + toast.text); });
    }
    void Tick() override { journal.lines.push_back("tick " + name); }
    void Dispose() override { journal.lines.push_back("dispose " + name); }
    Journal& journal;
    SignalBus& bus;
    std::string name;
};
// The character parameter makes each service a distinct type, so three can be bound side by side
// in one container; Named<'B'> journals as "B".
template <char Name>
struct Named : Service {
    using Dependencies = Deps<Journal, SignalBus>;
    Named(Journal& journal, SignalBus& bus) : Service(journal, bus, std::string(1, Name)) {}
};

// A component placed in the scene by its builder, injected by the scene context before its Start.
class HudPanel : public Behaviour, public IInjectable {
public:
    void Inject(DiContainer& container) override {
        journal = &container.Resolve<Journal>();
        journal->lines.push_back("inject hud");
    }
    void Start() override {
        // The pointer stays null when no context has injected the panel, and Start then journals
        // nothing.
        if (journal != nullptr) {
            journal->lines.push_back("start hud");
        }
    }
    Journal* journal = nullptr;
};

class SceneContextFixture : public ::testing::Test {
protected:
    SceneContextFixture() {
        Lifecycle::ResetAll();
        FrameLoop::Reset();
        ProjectContext::RegisterInstaller(std::make_unique<SignalBusInstaller>());
        // The lambda captures the fixture and binds its own journal by reference, so the
        // destructor resets the project context while that member still exists.
        ProjectContext::RegisterInstaller(MethodInstaller::Make([this](DiContainer& container) {
            container.BindInstance(journal);
            container.DeclareSignal<ToastText>();
        }));
    }
    ~SceneContextFixture() override {
        ProjectContext::Reset();
        FrameLoop::Reset();
        Lifecycle::ResetAll();
    }

    // A scene with a HUD object and a context object whose installer binds services A, B and C.
    Scene& BuildScene() {
        Scene& scene = SceneRegistry::CreateScene("Game");
        SceneRegistry::SetActiveScene(scene);
        // The HUD is created before the context object, so its injection ahead of Start cannot be
        // explained by creation order.
        GameObject::Create("Hud")->AddComponent<HudPanel>();
        auto* context = GameObject::Create("Context")->AddComponent<SceneContext>();
        // The installer is only stored here; the lambda runs when the context does, during the
        // first frame or on an explicit Run.
        context->AddInstaller(MethodInstaller::Make([](DiContainer& container) {
            container.BindInterfacesTo<Named<'A'>>().AsSingle().NonLazy();
            container.BindInterfacesTo<Named<'B'>>().AsSingle().NonLazy();
            container.BindInterfacesTo<Named<'C'>>().AsSingle().NonLazy();
        }));
        return scene;
    }

    // Behaviours' Start, then the frame loop's hooks (tickables).
    static void Frame() {
        Lifecycle::RunStart();
        FrameLoop::Tick(0.02f);
    }

    Journal journal;
};

TEST_F(SceneContextFixture, RunsInjectsSceneComponentsBeforeTheirStartAndTicks) {
    BuildScene();
    Frame();
    const std::vector<std::string> expected = {"inject hud", "start hud", "tick A", "tick B", "tick C"};
    EXPECT_EQ(journal.lines, expected);
}

TEST_F(SceneContextFixture, UnloadingTheSceneDisposesInReverseOrderAndDropsSubscriptions) {
    Scene& scene = BuildScene();
    Frame();
    SignalBus& projectBus = ProjectContext::Instance().container().Resolve<SignalBus>();
    projectBus.Fire(ToastText{"hello"});
    journal.lines.clear();

    SceneRegistry::UnloadScene(scene);
    // Disposal runs against the order of binding, so a service is disposed before those bound
    // ahead of it.
    EXPECT_EQ(journal.lines, (std::vector<std::string>{"dispose C", "dispose B", "dispose A"}));

    journal.lines.clear();
    LogCapture capture;
    // The signal is still declared on the project bus, so firing is legal; with the scene's bus
    // gone it finds no subscriber and logs a warning instead.
    projectBus.Fire(ToastText{"after"});
    Frame();
    EXPECT_TRUE(journal.lines.empty()) << "nothing of the unloaded scene hears or ticks";
    EXPECT_TRUE(capture.Contains(LogType::Warning, "no subscriptions found"));
}

TEST_F(SceneContextFixture, SceneContainersResolveProjectBindings) {
    BuildScene();
    auto* context = GameObject::Find("Context")->GetComponent<SceneContext>();
    // No frame has run yet, so this is the first run; a context runs once, and the second call
    // below throws.
    context->Run();
    EXPECT_EQ(&context->container().Resolve<Journal>(), &journal);
    EXPECT_EQ(context->container().parent(), &ProjectContext::Instance().container());
    EXPECT_THROW(context->Run(), InvalidOperationException);
}

} // namespace
} // namespace Engine

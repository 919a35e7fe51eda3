/*
 * Exercises the application-wide container, which is built on the first Instance call from
 * installers registered beforehand. Installers write to a journal so that their order and the
 * single build can be checked. Further tests derive a scene container from it and follow a
 * component it creates through a scene unload and two frames. The context, the frame loop and the
 * lifecycle are static state, so the fixture resets them around each test.
 */
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/di/ProjectContext.h"
#include "engine/di/SignalBusInstaller.h"
#include "engine/loop/FrameLoop.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Lifecycle.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneRegistry.h"
#include "engine/scene/Transform.h"

namespace Engine {
namespace {

struct Settings {
    std::vector<std::string>* journal = nullptr;
};

struct RecordingInstaller : Installer {
    RecordingInstaller(std::vector<std::string>& journal, std::string name) : journal(journal), name(std::move(name)) {}
    void InstallBindings(DiContainer& container) override {
        journal.push_back("install " + name);
        // Both installers run on the same container, so only the first finds Settings missing and
        // binds it; without the guard the second would bind it again.
        if (!container.HasBinding<Settings>()) {
            container.BindInstance(std::make_unique<Settings>(Settings{&journal}));
        }
    }
    std::vector<std::string>& journal;
    std::string name;
};

class ProjectContextTest : public ::testing::Test {
protected:
    ProjectContextTest() {
        Lifecycle::ResetAll();
        FrameLoop::Reset();
    }
    ~ProjectContextTest() override {
        // The installers and the bound Settings refer to the journal member, which still exists
        // while this body runs and is destroyed only afterwards.
        ProjectContext::Reset();
        FrameLoop::Reset();
        Lifecycle::ResetAll();
    }
    std::vector<std::string> journal;
};

TEST_F(ProjectContextTest, BuildsOnceFromTheRegisteredInstallersInOrder) {
    ProjectContext::RegisterInstaller(std::make_unique<RecordingInstaller>(journal, "first"));
    ProjectContext::RegisterInstaller(std::make_unique<RecordingInstaller>(journal, "second"));
    EXPECT_FALSE(ProjectContext::HasInstance());
    DiContainer& container = ProjectContext::Instance().container();
    EXPECT_EQ(&ProjectContext::Instance().container(), &container);
    EXPECT_EQ(journal, (std::vector<std::string>{"install first", "install second"}));
    EXPECT_TRUE(container.IsStarted());
    EXPECT_EQ(container.Resolve<Settings>().journal, &journal);
    // Once the context is built, a late installer could no longer take part in it, so registration
    // throws.
    EXPECT_THROW(ProjectContext::RegisterInstaller(std::make_unique<RecordingInstaller>(journal, "late")),
                 InvalidOperationException);
}

TEST_F(ProjectContextTest, SceneContainersAreChildrenWithTheirOwnBus) {
    ProjectContext::RegisterInstaller(std::make_unique<SignalBusInstaller>());
    DiContainer& project = ProjectContext::Instance().container();
    auto scene = project.CreateSubContainer();
    EXPECT_EQ(scene->parent(), &project);
    EXPECT_EQ(scene->Resolve<SignalBus>().parent(), &project.Resolve<SignalBus>());
}

// An application-wide component with a per-frame tick.
class Overlay : public Behaviour, public ITickable {
public:
    void Tick() override { ++ticks; }
    int ticks = 0;
};

struct OverlayInstaller : Installer {
    void InstallBindings(DiContainer& container) override {
        container.BindInterfacesAndSelfTo<Overlay>().FromNewComponentOnNewGameObject().AsSingle().NonLazy();
    }
};

TEST_F(ProjectContextTest, ItsObjectsSurviveSceneChangesAndTickWithTheFrameLoop) {
    Scene& first = SceneRegistry::CreateScene("First");
    ProjectContext::RegisterInstaller(std::make_unique<OverlayInstaller>());
    ProjectContext& context = ProjectContext::Instance();
    Overlay& overlay = context.container().Resolve<Overlay>();
    EXPECT_EQ(overlay.transform().parent(), &context.gameObject()->transform());
    EXPECT_EQ(context.gameObject()->scene(), &SceneRegistry::DontDestroyOnLoadScene());

    // The overlay hangs below the context's object, outside the scene being unloaded, so the two
    // ticks that follow must still bring its count to 2.
    SceneRegistry::UnloadScene(first);
    FrameLoop::Tick(0.02f);
    FrameLoop::Tick(0.02f);
    EXPECT_EQ(overlay.ticks, 2);
}

} // namespace
} // namespace Engine

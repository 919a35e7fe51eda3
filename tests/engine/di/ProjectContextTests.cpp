#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/di/ProjectContext.h"
#include "engine/scene/Lifecycle.h"
#include "engine/signals/SignalBusInstaller.h"

namespace Engine {
namespace {

struct Settings {
    std::vector<std::string>* journal = nullptr;
};

struct RecordingInstaller : Installer {
    RecordingInstaller(std::vector<std::string>& journal, std::string name) : journal(journal), name(std::move(name)) {}
    void InstallBindings(DiContainer& container) override {
        journal.push_back("install " + name);
        if (!container.HasBinding<Settings>()) {
            container.BindInstance(std::make_unique<Settings>(Settings{&journal}));
        }
    }
    std::vector<std::string>& journal;
    std::string name;
};

class ProjectContextTest : public ::testing::Test {
protected:
    ProjectContextTest() { Lifecycle::ResetAll(); }
    ~ProjectContextTest() override {
        ProjectContext::Reset();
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

} // namespace
} // namespace Engine

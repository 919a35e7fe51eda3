#include <memory>

#include <gtest/gtest.h>

#include "Ostrane.Kavi7/app/installers/SceneInstallers.h"
#include "engine/di/DiContainer.h"
#include "engine/render/post/Volume.h"
#include "engine/render/post/VolumeProfile.h"
#include "engine/scene/Lifecycle.h"
#include "tests/Ostrane.Kavi7/fakes/FakeServices.h"

namespace Ostrane::Kavi7::App {
namespace {

class SceneInstallersTest : public ::testing::Test {
protected:
    void SetUp() override { Engine::Lifecycle::ResetAll(); }
    void TearDown() override { Engine::Lifecycle::ResetAll(); }
};

TEST_F(SceneInstallersTest, EachMainSceneLoadMakesOneGlobalVolumeWithAFreshProfile) {
    std::shared_ptr<Engine::VolumeProfile> previous;
    for (int load = 0; load < 2; ++load) {
        SCOPED_TRACE(load);
        Engine::DiContainer scene;
        MainSceneInstaller installer;
        installer.InstallBindings(scene);
        Engine::Volume* volume = installer.volume();
        ASSERT_NE(volume, nullptr);
        EXPECT_EQ(volume->priority(), 99.f);
        EXPECT_EQ(volume->weight(), 1.f);
        EXPECT_TRUE(volume->isGlobal());
        ASSERT_NE(volume->sharedProfile(), nullptr);
        EXPECT_TRUE(volume->sharedProfile()->components().empty());
        EXPECT_EQ(&scene.Resolve<Engine::VolumeProfile>(), volume->sharedProfile().get());
        EXPECT_NE(volume->sharedProfile(), previous);
        previous = volume->sharedProfile();
    }
}

TEST_F(SceneInstallersTest, ToolbarPaletteOnlyWhenNoneIsBound) {
    Ui::UiPalette own;
    own.colours[0] = Engine::Color(1.f, 0.f, 0.f, 1.f);
    Ui::UiPalette application;
    application.colours[0] = Engine::Color(0.f, 0.f, 1.f, 1.f);
    {
        Engine::DiContainer scene;
        ToolbarInstaller(own).InstallBindings(scene);
        EXPECT_EQ(scene.Resolve<Ui::UiPalette>().GetColor(0), own.colours[0]);
    }
    Engine::DiContainer project;
    project.BindInstance(application);
    auto scene = project.CreateSubContainer();
    ToolbarInstaller(own).InstallBindings(*scene);
    EXPECT_EQ(scene->Resolve<Ui::UiPalette>().GetColor(0), application.colours[0]);
    EXPECT_THROW((void)application.GetColor(6), Engine::ArgumentOutOfRangeException);
}

// Only a feedback form that can send gets a report to fill.
TEST_F(SceneInstallersTest, FeedbackReportOnlyWhenFeedbackCanBeSent) {
    for (const bool available : {false, true}) {
        SCOPED_TRACE(available);
        Fakes::FakeApplication application;
        application.feedbackAvailable = available;
        Engine::DiContainer scene;
        scene.Bind<IApplicationService>().FromInstance(application);
        FeedbackInstaller installer;
        installer.InstallBindings(scene);
        EXPECT_EQ(installer.report() != nullptr, available);
        EXPECT_EQ(scene.HasBinding<Engine::FeedbackReport>(), available);
    }
}

} // namespace
} // namespace Ostrane::Kavi7::App

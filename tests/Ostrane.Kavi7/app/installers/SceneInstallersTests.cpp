/*
 * Runs each scene installer on a real container and checks what can be resolved afterwards. An
 * installer gets its settings in its constructor or from bindings already in the container, so
 * those bindings have to be made before InstallBindings. Several installers decide by what they
 * find: a palette or popup host that is already bound wins over their own, and a feedback report
 * depends on the application service. The notification case then starts the container and fires
 * signals through its bus.
 */
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Ostrane.Kavi7/app/GameSignals.h"
#include "Ostrane.Kavi7/app/installers/SceneInstallers.h"
#include "Ostrane.Kavi7/screens/INotificationPopups.h"
#include "engine/di/DiContainer.h"
#include "engine/di/SignalBusInstaller.h"
#include "engine/render/post/Volume.h"
#include "engine/render/post/VolumeProfile.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Lifecycle.h"
#include "engine/scene/Prefab.h"
#include "engine/signals/SignalBus.h"
#include "tests/Ostrane.Kavi7/fakes/FakeServices.h"

namespace Ostrane::Kavi7::App {
namespace {

// The lifecycle state is shared by the whole process, so it is reset on both sides of a test.
// Objects made by one installer would otherwise still be there for the next test.
class SceneInstallersTest : public ::testing::Test {
protected:
    void SetUp() override { Engine::Lifecycle::ResetAll(); }
    void TearDown() override { Engine::Lifecycle::ResetAll(); }
};

TEST_F(SceneInstallersTest, EachMainSceneLoadMakesOneGlobalVolumeWithAFreshProfile) {
    // Keeps the first load's profile alive through the second load. Were it freed, a new profile
    // could get the same address and the inequality check would fail by chance.
    std::shared_ptr<Engine::VolumeProfile> previous;
    for (int load = 0; load < 2; ++load) {
        SCOPED_TRACE(load);
        // Container and installer are made anew in each round, as for a scene that is loaded
        // twice.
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
        // Compares addresses: code that resolves the profile must edit the very object the volume
        // renders with, not a copy.
        EXPECT_EQ(&scene.Resolve<Engine::VolumeProfile>(), volume->sharedProfile().get());
        EXPECT_NE(volume->sharedProfile(), previous);
        previous = volume->sharedProfile();
    }
}

TEST_F(SceneInstallersTest, ToolbarPaletteOnlyWhenNoneIsBound) {
    // Red here and blue in the application's palette, so colour 0 alone tells which of the two was
    // resolved.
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
    // The application's palette is bound in the parent container only. The installer has to see it
    // from the child scope, or its own palette would hide it there.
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
        // The report and its binding come and go together, so code in the scene can use the
        // binding to ask whether there is a report.
        EXPECT_EQ(installer.report() != nullptr, available);
        EXPECT_EQ(scene.HasBinding<Engine::FeedbackReport>(), available);
    }
}

// A host the scene binds itself, counting what reaches it.
class RecordingPopups final : public Screens::INotificationPopups {
public:
    void ShowMessage(const std::string& text) override { messages.push_back(text); }
    void ClearPopups() override { ++clears; }
    std::vector<std::string> messages;
    int clears = 0;
};

// The toast text shows a popup and photo playback clears them, on the scene's own host when it has
// one, else on the stand-in.
TEST_F(SceneInstallersTest, NotificationSignalsReachThePopupHost) {
    for (const bool ownHost : {false, true}) {
        SCOPED_TRACE(ownHost);
        Engine::DiContainer scene;
        // The bus and both signals are in place before the installer runs, and the signals are
        // fired only after the container has started.
        Engine::SignalBusInstaller::Install(scene);
        scene.DeclareSignal<ToastTextSignal>();
        scene.DeclareSignal<PhotoPlaybackStartedSignal>();
        RecordingPopups own;
        if (ownHost) {
            scene.Bind<Screens::INotificationPopups>().FromInstance(own);
        }
        NotificationInstaller().InstallBindings(scene);
        scene.Start();
        EXPECT_EQ(scene.HasBinding<Screens::StandInNotificationPopups>(), !ownHost);
        auto& bus = scene.Resolve<Engine::SignalBus>();
        bus.Fire(ToastTextSignal{"offer_withdrawn"});
        bus.Fire(ToastTextSignal{"picture_failed"});
        // Both texts are expected in the order they were fired: the second does not replace the
        // first.
        const std::vector<std::string> both{"offer_withdrawn", "picture_failed"};
        if (ownHost) {
            EXPECT_EQ(own.messages, both);
            bus.Fire(PhotoPlaybackStartedSignal{});
            EXPECT_EQ(own.clears, 1);
        } else {
            auto& standIn = scene.Resolve<Screens::StandInNotificationPopups>();
            EXPECT_EQ(standIn.shown(), both);
            bus.Fire(PhotoPlaybackStartedSignal{});
            EXPECT_TRUE(standIn.shown().empty());
        }
    }
}

// The scatterer is made from the installer's settings, one per scene.
TEST_F(SceneInstallersTest, PropScattererUsesTheInstallersSettings) {
    City::PropScatterSettings settings;
    City::PropEntry stone;
    // The build function does nothing, as the test counts props and never looks at their content.
    stone.prefab = std::make_shared<Engine::Prefab>("Stone", [](Engine::GameObject&) {});
    settings.entries = {stone};
    settings.lowestCount = 4;
    // With the lowest count equal to the limit, four is the only count possible, so the result
    // does not hang on the seed passed to Init.
    settings.countLimit = 4;
    settings.radiusRange = {5.f, 6.f};
    Engine::DiContainer scene;
    PropInstaller(settings).InstallBindings(scene);
    EXPECT_EQ(scene.Resolve<City::PropScatterSettings>().lowestCount, 4);
    auto& scatterer = scene.Resolve<City::PropScatterer>();
    // Resolving twice gives the same address, so props placed through one reference are visible
    // through the other.
    EXPECT_EQ(&scene.Resolve<City::PropScatterer>(), &scatterer);
    scatterer.Init(11);
    EXPECT_EQ(scatterer.props().size(), 4u);
}

} // namespace
} // namespace Ostrane::Kavi7::App

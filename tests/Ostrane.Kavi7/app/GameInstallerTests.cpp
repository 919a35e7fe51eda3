/*
 * Boots the project's dependency container through GameInstaller and checks what was bound, in
 * which order the services start and which signals expect a subscriber. Boot builds, fills and
 * starts a container that the fixture owns, and a second call disposes the first one, as a
 * restarted game would. Application and Lifecycle hold static state, so they are reset around a
 * test.
 */
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "Ostrane.Kavi7/app/AppSignals.h"
#include "Ostrane.Kavi7/app/GameInstaller.h"
#include "Ostrane.Kavi7/app/GameSettings.h"
#include "Ostrane.Kavi7/app/GameSignals.h"
#include "Ostrane.Kavi7/app/ISaveService.h"
#include "Ostrane.Kavi7/app/IStatsTracker.h"
#include "Ostrane.Kavi7/app/SaveManager.h"
#include "Ostrane.Kavi7/app/SteamApplicationService.h"
#include "Ostrane.Kavi7/app/SteamStatsTracker.h"
#include "engine/core/Debug.h"
#include "engine/di/DiContainer.h"
#include "engine/loop/Application.h"
#include "engine/scene/Lifecycle.h"
#include "engine/signals/SignalBus.h"
#include "engine/tween/TweenManager.h"
#include "tests/Ostrane.Kavi7/fakes/AppTestSupport.h"

namespace Ostrane::Kavi7::App {
namespace {

using Engine::LogCapture;
using Engine::LogType;

class GameInstallerTest : public Testing::TempFolderTest {
protected:
    void SetUp() override {
        TempFolderTest::SetUp();
        Engine::Lifecycle::ResetAll();
        Engine::Application::Reset();
        Engine::Application::SetPersistentDataPath((folder / "data").string());
    }
    void TearDown() override {
        // The container is disposed while the application paths and the temporary folder still
        // exist, since its services work with files there.
        if (container) {
            container->Dispose();
            container.reset();
        }
        Engine::Application::Reset();
        Engine::Lifecycle::ResetAll();
        TempFolderTest::TearDown();
    }
    // The returned reference lasts until the next Boot or TearDown, which destroys the container
    // behind it.
    Engine::DiContainer& Boot(GameConfig config = {}) {
        if (container) {
            container->Dispose();
        }
        container = std::make_unique<Engine::DiContainer>();
        GameInstaller(std::move(config)).InstallBindings(*container);
        container->Start();
        return *container;
    }

    std::unique_ptr<Engine::DiContainer> container;
};

// The statistics start last: they register with the profile, which the save manager opens.
TEST_F(GameInstallerTest, ServicesStartInBindingOrderWithTheStatisticsLast) {
    // Capturing begins before Boot, so the lines logged during startup are included.
    LogCapture log;
    Engine::DiContainer& services = Boot();
    const auto lines = log.Entries();
    const auto first = [&lines](std::string_view text) {
        for (size_t i = 0; i < lines.size(); ++i) {
            if (lines[i].message.find(text) != std::string::npos) {
                return static_cast<int>(i);
            }
        }
        return -1;
    };
    ASSERT_GE(first("[Saves] info: Ready"), 0);
    EXPECT_LT(first("[Saves] info: Ready"), first("Locale"));
    auto& saves = dynamic_cast<SaveManager&>(services.Resolve<ISaveService>());
    services.Resolve<IStatsTracker>().AddBuildingPlaced();
    saves.ProfileFile().Save();
    EXPECT_NE(saves.ProfileFile().Data().size(), 0u);
    // Both the interface and the concrete type must lead to the same object, hence the comparison
    // of addresses.
    EXPECT_EQ(&services.Resolve<IApplicationService>(), &services.Resolve<ApplicationService>());
    EXPECT_TRUE(services.Resolve<IApplicationService>().FeedbackAvailable()) << "saved locally without an endpoint";
}

TEST_F(GameInstallerTest, PlatformVariantBindsOnlyItsOwnServices) {
    for (const bool plain : {true, false}) {
        SCOPED_TRACE(plain ? "plain" : "store");
        GameConfig config;
        config.platform.usePlainService = plain;
        Engine::DiContainer& services = Boot(config);
        EXPECT_EQ(services.TryResolve<SteamApplicationService>() != nullptr, !plain);
        EXPECT_EQ(dynamic_cast<SteamStatsTracker*>(&services.Resolve<IStatsTracker>()) != nullptr, !plain);
        EXPECT_EQ(services.TryResolve<ApplicationService>() != nullptr, plain);
    }
}

TEST_F(GameInstallerTest, OnlyTheSaveAndScreenshotSignalsWantSubscribers) {
    Engine::DiContainer& services = Boot();
    auto& bus = services.Resolve<Engine::SignalBus>();
    // Created after Boot, so warnings from startup do not count here.
    LogCapture log;
    bus.Fire(CameraPannedSignal{});
    bus.Fire(UnlockNowSignal{});
    bus.Fire(ToastTextSignal{"hello"});
    bus.Fire(PausedChangedSignal{true});
    EXPECT_EQ(log.Count(LogType::Warning), 0u);
    bus.Fire(ScreenshotTakenSignal{"shot.jpg"});
    bus.Fire(SaveCompletedSignal{"save"});
    // The four signals above left the count at 0, so both warnings come from these last two.
    EXPECT_EQ(log.Count(LogType::Warning), 2u);
}

TEST_F(GameInstallerTest, ASecondStartBeginsWithoutTheFirstRunsTweens) {
    Boot();
    float value = 0.f;
    (void)Engine::TweenManager::To([&value] { return value; }, [&value](float v) { value = v; }, 1.f, 10.f);
    EXPECT_EQ(Engine::TweenManager::TotalActiveTweens(), 1);
    Boot();
    // No frame is stepped in between, so it is the second Boot that removes the tween and, with
    // it, the lambdas that refer to the local value.
    EXPECT_EQ(Engine::TweenManager::TotalActiveTweens(), 0);
}

} // namespace
} // namespace Ostrane::Kavi7::App

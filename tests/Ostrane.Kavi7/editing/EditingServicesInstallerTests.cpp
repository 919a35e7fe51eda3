/*
 * Installs the application's editing services into a container and checks that simulated keys and
 * mouse moves reach them with the shipped configuration. The signal bus, statistics and
 * application service are bound in SetUp, and the test then installs the services and starts the
 * container. Key taps advance both the engine frame and the container's tickables.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Ostrane.Kavi7/app/AppSignals.h"
#include "Ostrane.Kavi7/app/GameSignals.h"
#include "Ostrane.Kavi7/app/PlayStatistics.h"
#include "Ostrane.Kavi7/editing/EditingServicesInstaller.h"
#include "Ostrane.Kavi7/editing/GameInputActions.h"
#include "Ostrane.Kavi7/editing/IWindowStack.h"
#include "Ostrane.Kavi7/editing/PointerInteractionController.h"
#include "engine/di/DiContainer.h"
#include "engine/di/SignalBusInstaller.h"
#include "engine/input/Key.h"
#include "engine/resources/Resources.h"
#include "engine/signals/SignalBus.h"
#include "tests/Ostrane.Kavi7/fakes/EditingFakes.h"
#include "tests/Ostrane.Kavi7/fakes/FakeServices.h"

namespace Ostrane::Kavi7::Editing {
namespace {

// The application's editing services from their installer, started and ticked by the container as the
// project context does, driven by the shipped key bindings.
class EditingServicesInstallerTest : public Fakes::EditingInputTest {
protected:
    // The previous resource root is kept so that TearDown can restore it for later tests, after
    // the container is disposed.
    void SetUp() override {
        EditingInputTest::SetUp();
        previousRoot = Engine::Resources::root();
        Engine::Resources::SetRoot(KAVI7_SOURCE_DIR "/assets/Resources");
        Engine::SignalBusInstaller::Install(container);
        container.BindInstance<App::IStatsTracker>(stats);
        container.BindInstance<App::IApplicationService>(application);
    }
    void TearDown() override {
        container.Dispose();
        Engine::Resources::SetRoot(previousRoot);
        EditingInputTest::TearDown();
    }
    // Press and release each get their own frame and tick, so tickables run once with the key down
    // and once after it is up.
    void Tap(Engine::Key key) {
        Engine::VirtualInput::Press(key);
        Frame();
        container.tickables().Tick();
        Engine::VirtualInput::Release(key);
        Frame();
        container.tickables().Tick();
    }

    std::string previousRoot;
    // Not bound into the container; it only supplies the profile behind stats.
    Fakes::FakeSaveService save;
    App::PlayStatistics stats{save.profile};
    Fakes::FakeApplication application;
    Engine::DiContainer container;
};

TEST_F(EditingServicesInstallerTest, TheInstalledServicesTakeTheShippedKeys) {
    EditingServicesConfig config;
    config.hotkeys = HotkeyConfig::Shipping();
    InstallEditingServices(container, config);
    container.Start();
    int toggles = 0;
    (void)container.Resolve<Engine::SignalBus>().Subscribe<App::ToggleUiSignal>([&] { ++toggles; });
    std::vector<std::string> log;
    Fakes::LoggingInteractable top("top", log);
    IWindowStack& windows = container.Resolve<IWindowStack>();
    windows.Push(&top);

    Tap(Engine::Key::Escape);
    EXPECT_EQ(log, (std::vector<std::string>{"top.interact"}));
    Tap(Engine::Key::F3);
    EXPECT_EQ(toggles, 1);
    Engine::VirtualInput::MoveMouseTo({321, 123});
    // Only the engine frame runs here, so the pointer position must be current without a container
    // tick.
    Frame();
    EXPECT_EQ(windows.GetPointerPosition(), Engine::Vector2(321, 123));
    // A non-zero count lets the check below notice if F7 changed it.
    stats.AddBuildingPlaced();
    Tap(Engine::Key::F7); // off in the shipped configuration
    EXPECT_EQ(stats.BuildingsPlaced(), 1);
}

} // namespace
} // namespace Ostrane::Kavi7::Editing

/*
 * Presses virtual keys and checks what the hotkey controller does under debug, shipping and
 * default settings: time scale, overlay, signals, statistics and screenshots. Subscribers turn the
 * signals into words in one list, which shows both which ones fired and in what order. Make has to
 * initialize the controller before its first Tick, and Press runs a frame before every Tick so
 * that the key state is current. The time scale is global, so it is put back to 1 around each
 * test.
 */
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

#include "Ostrane.Kavi7/app/AppSignals.h"
#include "Ostrane.Kavi7/app/CatalogKeySignal.h"
#include "Ostrane.Kavi7/app/GameSignals.h"
#include "Ostrane.Kavi7/app/PlayStatistics.h"
#include "Ostrane.Kavi7/editing/HotkeyController.h"
#include "engine/core/Debug.h"
#include "engine/di/DiContainer.h"
#include "engine/input/Key.h"
#include "engine/render/RenderDevice.h"
#include "engine/render/RenderSystem.h"
#include "engine/runtime/Time.h"
#include "engine/scene/GameObject.h"
#include "engine/signals/SignalBus.h"
#include "tests/Ostrane.Kavi7/fakes/EditingFakes.h"
#include "tests/Ostrane.Kavi7/fakes/FakeServices.h"

namespace Ostrane::Kavi7::Editing {
namespace {

using Engine::Key;

class HotkeyControllerTest : public Fakes::EditingInputTest {
protected:
    void SetUp() override {
        EditingInputTest::SetUp();
        // The signal types are declared before anything subscribes to them. The catalog handler
        // also writes down whether the value was set, so a plain "catalog" in an expected list
        // means that it was not.
        signals.DeclareSignal<App::ToggleObjectsSignal>();
        signals.DeclareSignal<App::ToggleUiSignal>();
        signals.DeclareSignal<App::UnlockNowSignal>();
        signals.DeclareSignal<App::CatalogKeySignal>();
        (void)signals.Subscribe<App::ToggleObjectsSignal>([this] { fired.push_back("objects"); });
        (void)signals.Subscribe<App::ToggleUiSignal>([this] { fired.push_back("ui"); });
        (void)signals.Subscribe<App::UnlockNowSignal>([this] { fired.push_back("unlock"); });
        (void)signals.Subscribe<App::CatalogKeySignal>(
            [this](const App::CatalogKeySignal& s) { fired.push_back(s.value ? "catalog(set)" : "catalog"); });
        // The process id keeps test processes that run at the same time out of each other's
        // folder. Ids can come round again, so a leftover folder is removed before a new one is
        // made.
        folder = std::filesystem::temp_directory_path() / ("kavi7-hotkeys-" + std::to_string(::getpid()));
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        Engine::Time::SetTimeScale(1.0f);
    }
    void TearDown() override {
        Engine::Time::SetTimeScale(1.0f);
        std::filesystem::remove_all(folder);
        EditingInputTest::TearDown();
    }

    // There is one config in the fixture, so a second Make replaces the settings of the first; the
    // tests finish with one controller before they make the next. The screenshot folder is
    // overwritten whatever the caller passed, which keeps files inside the temporary folder.
    std::unique_ptr<HotkeyController> Make(HotkeyConfig settings) {
        config = std::move(settings);
        config.screenshotFolder = folder.string();
        auto controller = std::make_unique<HotkeyController>(config, stats, signals, container);
        controller->Initialize();
        return controller;
    }

    // Presses the keys together, ticks the controller in that frame, then lets them go.
    static void Press(HotkeyController& controller, std::initializer_list<Key> keys) {
        for (const Key key : keys) {
            Engine::VirtualInput::Press(key);
        }
        Frame();
        controller.Tick();
        // The second half lets the controller see the keys up, so pressing the same key again
        // counts as a new press. The F1 test depends on this.
        for (const Key key : keys) {
            Engine::VirtualInput::Release(key);
        }
        Frame();
        controller.Tick();
    }

    Fakes::FakeProfileStore profile;
    App::PlayStatistics stats{profile};
    Engine::SignalBus signals;
    Engine::DiContainer container;
    HotkeyConfig config;
    std::vector<std::string> fired;
    std::filesystem::path folder;
};

TEST_F(HotkeyControllerTest, TimeScaleKeysTheLastOfSeveralWinsAndFourDoesNothing) {
    auto controller = Make(HotkeyConfig::Debug());
    struct Case {
        std::initializer_list<Key> keys;
        float scale;
    };
    // The cases build on each other: 1 and 3 pressed together give 3, and Digit4 then expects 3
    // because it leaves the scale as it was.
    for (const Case& c : {Case{{Key::Digit2}, 2.0f}, Case{{Key::Digit1, Key::Digit3}, 3.0f}, Case{{Key::Digit4}, 3.0f},
                          Case{{Key::Digit5}, 0.1f}, Case{{Key::Digit0}, 0.0f}}) {
        SCOPED_TRACE(c.scale);
        Press(*controller, c.keys);
        EXPECT_FLOAT_EQ(Engine::Time::timeScale(), c.scale);
    }
    auto shipping = Make(HotkeyConfig::Shipping());
    // The last case left the scale at 0, so it is set to 1 before checking that the shipping
    // controller ignores the key.
    Engine::Time::SetTimeScale(1.0f);
    Press(*shipping, {Key::Digit3});
    EXPECT_FLOAT_EQ(Engine::Time::timeScale(), 1.0f);
}

TEST_F(HotkeyControllerTest, F1TogglesTheOverlayAndADestroyedOneCountsAsAbsent) {
    int built = 0;
    auto overlay = std::make_shared<Engine::Prefab>("Overlay", [&built](Engine::GameObject&) { ++built; });
    auto controller = Make(HotkeyConfig::Debug(overlay));
    Press(*controller, {Key::F1});
    ASSERT_NE(controller->Overlay(), nullptr);
    Press(*controller, {Key::F1});
    EXPECT_EQ(controller->Overlay(), nullptr);
    Press(*controller, {Key::F1});
    EXPECT_NE(controller->Overlay(), nullptr);
    // The first and third presses build an overlay, while the second only removes the existing
    // one. After the removal Overlay gives null and not the old pointer, which is why the third
    // press builds again.
    EXPECT_EQ(built, 2);

    auto without = Make(HotkeyConfig::Debug());
    Press(*without, {Key::F1});
    EXPECT_EQ(without->Overlay(), nullptr);
}

// Players must not be able to wipe their statistics and achievements or unlock content by a stray key;
// those keys exist only in the debug configuration.
TEST_F(HotkeyControllerTest, ShippedKeysCannotResetOrUnlockWhileDebugKeysDo) {
    // One placed building gives the statistics something to lose; without it a reset could not be
    // told from no reset.
    stats.AddBuildingPlaced();
    auto shipping = Make(HotkeyConfig::Shipping());
    Press(*shipping, {Key::F7, Key::M, Key::N, Key::F2, Key::F3});
    EXPECT_EQ(stats.BuildingsPlaced(), 1);
    // All five keys went down in the same frame, yet only the interface toggle got through and the
    // count stayed at 1.
    EXPECT_EQ(fired, (std::vector<std::string>{"ui"}));

    fired.clear();
    auto debug = Make(HotkeyConfig::Debug());
    Press(*debug, {Key::F2, Key::F3, Key::M, Key::F7, Key::N});
    EXPECT_EQ(fired, (std::vector<std::string>{"objects", "ui", "unlock", "catalog"}));
    EXPECT_EQ(stats.BuildingsPlaced(), 0);
}

TEST_F(HotkeyControllerTest, F11WritesAScreenshotWithEveryFlagOff) {
    // Taking a screenshot needs a device and a render system. Both are held in locals, so they
    // last until the end of the test, after the key press.
    auto device = Engine::RenderDevice::Boot(Engine::RenderBackend::Null);
    auto rendering = Engine::RenderSystem::Install(false);
    auto controller = Make(HotkeyConfig{});
    std::tm when{};
    // In std::tm years count from 1900 and months from 0, so 11 appears as 12 in the file name.
    // Single digits are padded: minute 5 becomes 05.
    when.tm_year = 126;
    when.tm_mon = 11;
    when.tm_mday = 27;
    when.tm_hour = 22;
    when.tm_min = 5;
    when.tm_sec = 9;
    // Replaces the clock with a fixed time, so the file name is known in advance.
    controller->localNow = [when] { return when; };
    // Must be in place before the key press, or the message with the path would be missed.
    Engine::LogCapture capture;
    Press(*controller, {Key::F11});
    const auto path = folder / "Kavi7_2026-12-27_22-05-09.png";
    EXPECT_TRUE(std::filesystem::exists(path)) << path;
    EXPECT_TRUE(capture.Contains(Engine::LogType::Warning, path.string()));
}

} // namespace
} // namespace Ostrane::Kavi7::Editing

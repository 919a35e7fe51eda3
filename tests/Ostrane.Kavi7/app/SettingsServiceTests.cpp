/*
 * Runs the real SettingsService and ApplicationService on a null render device and checks how a
 * display change is applied, kept or reverted. ApplyDisplaySettings changes the screen, scales and
 * frame rate at once and hands a dialog to FakeWindows. The test then settles the outcome by
 * calling that dialog's button, timeout or close action. Results are read from the engine's static
 * state, the stored settings and the two callback counters.
 */
#include <gtest/gtest.h>

#include "Ostrane.Kavi7/app/ApplicationService.h"
#include "Ostrane.Kavi7/app/IWindowService.h"
#include "Ostrane.Kavi7/app/SettingsService.h"
#include "engine/loop/Application.h"
#include "engine/render/RenderDevice.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Screen.h"
#include "engine/signals/SignalBus.h"
#include "tests/Ostrane.Kavi7/fakes/AppTestSupport.h"

namespace Ostrane::Kavi7::App {
namespace {

using Engine::Application;
using Engine::FullScreenMode;
using Engine::Screen;

// Holds the dialogs it shows so a test can press their buttons or let them time out.
class FakeWindows final : public IWindowService, public IAudioCuePlayer {
public:
    float CurrentScaleFactor() const override { return 1.f; }
    // A preview changes only what is shown; a real set also stores it. Applying index 2 gives
    // shown 2 and stored 0, and keeping it makes stored 2.
    void SetScalePreset(int index, bool preview) override {
        shown = index;
        if (!preview) {
            stored = index;
        }
    }
    int StoredScalePreset() const override { return stored; }
    // The returned handle is the dialog's index in the list, so the first dialog is 0. Clearing
    // the list starts the numbering again.
    int ShowDialog(Ostran::Core::PopupRequest request) override {
        dialogs.push_back(std::move(request));
        return static_cast<int>(dialogs.size()) - 1;
    }
    void CloseDialog(int dialog) override { closed.push_back(dialog); }
    void ShowTooltip(std::string_view) override {}
    void HideTooltip() override {}
    void PlayOneShot(std::string_view cue) override { cues.emplace_back(cue); }
    void SetTrack(Engine::Object*) override {}

    int shown = 0;
    int stored = 0;
    // Showing another dialog can reallocate this vector, so a reference to an element must not be
    // held across a second apply.
    std::vector<Ostran::Core::PopupRequest> dialogs;
    std::vector<int> closed;
    std::vector<std::string> cues;
};

class SettingsServiceTest : public Testing::TempFolderTest {
protected:
    // The order matters: the application service takes a reference to the settings, so the
    // settings service is initialized first, and Connect then needs the finished application. The
    // state left here, 1280 x 720 windowed at render scale 1, is what the revert tests expect
    // back.
    void SetUp() override {
        TempFolderTest::SetUp();
        Application::Reset();
        device = Engine::RenderDevice::Boot(Engine::RenderBackend::Null);
        Engine::RenderSystem::SetRenderScale(1.f);
        Screen::SetResolution(1280, 720, FullScreenMode::Windowed);
        service.Initialize();
        application = std::make_unique<ApplicationService>(PlatformConfig{}, *service.Settings(), bus, links);
        service.Connect(*application, nullptr);
        application->Initialize();
    }
    // The application service refers to settings owned by the service member, which lives until
    // the fixture is destroyed, so it is released here first.
    void TearDown() override {
        application.reset();
        Application::Reset();
        Engine::RenderSystem::SetRenderScale(1.f);
        TempFolderTest::TearDown();
    }
    // Every value differs from the SetUp state, so a revert that misses one can be noticed: 1024 x
    // 768 for 1280 x 720, full-screen window for windowed, interface scale 2 for 0, 144 for 60 and
    // render scale 0.5 for 1.
    void Apply() {
        DisplayChoice choice;
        choice.resolution = Engine::Resolution{1024, 768, {}};
        choice.mode = FullScreenMode::FullScreenWindow;
        choice.scaleIndex = 2;
        choice.frameRateIndex = 3; // 144
        choice.renderScale = 0.5f;
        service.ApplyDisplaySettings(
            choice, [this] { ++reverts; }, [this] { ++keeps; });
    }

    std::unique_ptr<Engine::RenderDevice> device; // the screen without a window is its back buffer
    FakeWindows windows;
    // Takes the same fake twice, once for each interface it implements. The fake must be declared
    // above, since members are constructed in declaration order.
    SettingsService service{windows, windows};
    Engine::SignalBus bus;
    Testing::FakePlatformLinks links;
    std::unique_ptr<ApplicationService> application;
    int reverts = 0;
    int keeps = 0;
};

TEST_F(SettingsServiceTest, ApplyShowsTheChoiceAndAsksWithACountdown) {
    Apply();
    EXPECT_EQ(Engine::RenderSystem::renderScale(), 0.5f);
    EXPECT_EQ(windows.shown, 2);
    // The scale is only previewed until the player keeps it.
    EXPECT_EQ(windows.stored, 0);
    EXPECT_EQ(Application::targetFrameRate(), 144);
    ASSERT_EQ(windows.dialogs.size(), 1u);
    const auto& dialog = windows.dialogs[0];
    EXPECT_TRUE(dialog.autoClose);
    EXPECT_EQ(dialog.autoCloseSeconds, 5.f);
    ASSERT_EQ(dialog.buttons.size(), 2u);
}

TEST_F(SettingsServiceTest, KeepStoresScaleAndFrameRateAndPlaysTheCue) {
    Apply();
    windows.dialogs[0].buttons[0].action();
    EXPECT_EQ(windows.stored, 2);
    // The setting holds the rate itself, 144, and not the chosen index 3.
    EXPECT_EQ(service.Settings()->FrameRate().Value(), 144);
    EXPECT_EQ(keeps, 1);
    EXPECT_EQ(reverts, 0);
    EXPECT_EQ(windows.cues, std::vector<std::string>{std::string(SettingsService::ConfirmCue)});
    EXPECT_EQ(windows.closed, std::vector<int>{0});
    // A countdown firing after keep must not undo it.
    windows.dialogs[0].onTimeout();
    EXPECT_EQ(reverts, 0);
    EXPECT_EQ(Application::targetFrameRate(), 144);
}

TEST_F(SettingsServiceTest, EveryRevertPathRestoresThePreviousState) {
    struct Case {
        const char* name;
        int path; // 0 revert button, 1 countdown, 2 close button
    };
    // All passes share one fixture, so each relies on the previous revert having fully restored
    // the starting state.
    for (const Case& c : {Case{"revert button", 0}, {"countdown", 1}, {"close button", 2}}) {
        SCOPED_TRACE(c.name);
        reverts = 0;
        // Makes the dialog opened by this pass index 0 again.
        windows.dialogs.clear();
        Apply();
        auto& dialog = windows.dialogs[0];
        if (c.path == 0) {
            dialog.buttons[1].action();
        } else if (c.path == 1) {
            dialog.onTimeout();
        } else {
            dialog.onClose();
        }
        dialog.onTimeout(); // a second path after the first does nothing
        EXPECT_EQ(reverts, 1);
        EXPECT_EQ(Engine::RenderSystem::renderScale(), 1.f);
        EXPECT_EQ(Screen::width(), 1280);
        EXPECT_EQ(Screen::fullScreenMode(), FullScreenMode::Windowed);
        EXPECT_EQ(windows.shown, 0);
        EXPECT_EQ(Application::targetFrameRate(), 60);
        EXPECT_EQ(service.Settings()->FrameRate().Value(), 60);
    }
}

// The first dialog remembers 1280 wide at scale 1; the second apply starts from 1024 at 0.5.
// Timing out the first must bring back its own starting state, even though a newer change lies on
// top.
TEST_F(SettingsServiceTest, EachDialogRevertsToItsOwnApply) {
    Apply();
    DisplayChoice second;
    second.resolution = Engine::Resolution{800, 600, {}};
    second.frameRateIndex = 0;
    second.renderScale = 2.f;
    service.ApplyDisplaySettings(second, {}, {});
    windows.dialogs[0].onTimeout();
    EXPECT_EQ(Engine::RenderSystem::renderScale(), 1.f);
    EXPECT_EQ(Screen::width(), 1280);
}

TEST_F(SettingsServiceTest, ABadFrameRateIndexChangesNothing) {
    DisplayChoice choice;
    choice.resolution = Engine::Resolution{800, 600, {}};
    // No rate has index 9. The unchanged width and the missing dialog show that the index is
    // checked before anything is applied.
    choice.frameRateIndex = 9;
    EXPECT_THROW(service.ApplyDisplaySettings(choice, {}, {}), Engine::IndexOutOfRangeException);
    EXPECT_EQ(Screen::width(), 1280);
    EXPECT_TRUE(windows.dialogs.empty());
}

} // namespace
} // namespace Ostrane::Kavi7::App

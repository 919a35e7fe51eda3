/*
 * Builds a SettingsMenu over fake widgets, with a real SettingsService behind it, and checks which
 * changes are written at once and which wait for Apply and a dialog. A test changes the display or
 * locale state, calls Refresh so the widgets pick it up, then works the widgets and reads the
 * settings, the dialogs or the save service's calls. The menu borrows what the fixture owns, so it
 * is destroyed before the settings service.
 */
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Ostrane.Kavi7/app/GameSettings.h"
#include "Ostrane.Kavi7/app/SettingsMenu.h"
#include "Ostrane.Kavi7/app/SettingsService.h"
#include "Ostrane.Kavi7/editing/IWindowStack.h"
#include "Ostrane.Kavi7/screens/ISettingsSlider.h"
#include "Ostrane.Kavi7/ui/IOptionStepper.h"
#include "engine/io/PlayerPrefs.h"
#include "engine/loop/Application.h"
#include "engine/render/RenderDevice.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Screen.h"
#include "tests/Ostrane.Kavi7/fakes/AppTestSupport.h"
#include "tests/Ostrane.Kavi7/fakes/FakeServices.h"
#include "tests/Ostrane.Kavi7/fakes/FakeWindowStack.h"
#include "tests/Ostrane.Kavi7/fakes/SaveTestSupport.h"
#include "tests/Ostrane.Kavi7/fakes/SettingsWidgets.h"

namespace Ostrane::Kavi7::App {
namespace {

using Fakes::Button;
using Fakes::Locales;
using Fakes::Slider;
using Fakes::Stepper;

// The settings menu takes its camera slider ranges from the window stack.
struct Stack {
    // The ranges are set during construction, so they are in place before SetUp builds the menu.
    Stack() {
        windows.speedRange = {0.5f, 3.f};
        windows.pointerSpeedRange = {0.25f, 2.f};
    }
    // Lets a Stack be passed directly where SettingsMenu::Services expects an IWindowStack
    // reference.
    operator Editing::IWindowStack&() { return windows; }
    Fakes::FakeWindowStack windows;
};

class SettingsMenuTest : public Testing::TempFolderTest {
protected:
    void SetUp() override {
        TempFolderTest::SetUp();
        Engine::Application::Reset();
        // The device is booted before the resolution is set, because without a window the screen
        // is the device's back buffer.
        device = Engine::RenderDevice::Boot(Engine::RenderBackend::Null);
        Engine::Screen::SetResolution(1280, 720, Engine::FullScreenMode::Windowed);
        settings = std::make_unique<SettingsService>(windows, windows);
        settings->Initialize();
        settings->Connect(application, &locales);
        application.frameRates = {{"30", 30}, {"60", 60}, {"144", 144}};
        saves.presets = {{"shot.hd", ScreenshotResolution::FullHd}, {"shot.uhd", ScreenshotResolution::UltraHd}};
        // Listed smallest first on purpose: the menu shows the reverse, so 1920 x 1080 is index 0
        // and 1280 x 720 index 1.
        display.resolutions = {{1280, 720, {60, 1}}, {1920, 1080, {60, 1}}};
        display.current = {1920, 1080, {60, 1}};
        display.targetFrameRate = 60;
        // The widgets are matched by position, and neighbours such as resolution and mode share a
        // type. Swapping two of them would still compile and tie the wrong control to a setting.
        menu = std::make_unique<SettingsMenu>(
            SettingsMenu::Widgets{&apply, &language, &resolution, &mode, &scale, &rate, &renderScale, &general, &music,
                                  &material, &cameraSpeed, &pointerSpeed, &edge, &pivot, &screenshot, &link, &reset},
            SettingsMenu::Services{*settings, locales, windows, stack, application, saves, {}, nullptr},
            [this] { return display; });
        menu->Refresh();
    }
    // The menu goes first because it refers to the settings service. Render scale and Application
    // state are static and would carry over into the next test, so both are put back.
    void TearDown() override {
        menu.reset();
        settings.reset();
        device.reset();
        Engine::RenderSystem::SetRenderScale(1.f);
        Engine::Application::Reset();
        TempFolderTest::TearDown();
    }

    std::unique_ptr<Engine::RenderDevice> device;
    Fakes::FakeWindows windows;
    Fakes::FakeApplication application;
    Fakes::FakeSaveService saves;
    Locales locales;
    Stack stack;
    std::unique_ptr<SettingsService> settings;
    // The menu gets this through a callback that returns a copy, so an edit shows only once the
    // menu asks again, as in Refresh.
    SettingsMenu::Display display;
    Button apply, link, reset;
    Stepper language, resolution, mode, scale, rate, edge, pivot, screenshot;
    Slider renderScale, general, music, material, cameraSpeed, pointerSpeed;
    std::unique_ptr<SettingsMenu> menu;
};

TEST_F(SettingsMenuTest, PagesStartFromTheCurrentState) {
    struct Case {
        const char* name;
        Engine::Resolution current;
        Engine::FullScreenMode mode;
        int targetFrameRate;
        int resolutionIndex, modeIndex, rateIndex;
    };
    // In the first case 1920 x 1080 is index 0, Windowed is 1 and 144 is the third rate, 2. The
    // second case has a size and a rate that are in neither list, and both fall back to 0. The
    // third takes 1280 x 720, index 1, and rate 30, index 0.
    for (const Case c :
         {Case{"listed", {1920, 1080, {60, 1}}, Engine::FullScreenMode::Windowed, 144, 0, 1, 2},
          Case{"unlisted size and rate", {800, 600, {75, 1}}, Engine::FullScreenMode::ExclusiveFullScreen, 50, 0, 0, 0},
          Case{"second mode", {1280, 720, {60, 1}}, Engine::FullScreenMode::Windowed, 30, 1, 1, 0}}) {
        SCOPED_TRACE(c.name);
        display.current = c.current;
        display.mode = c.mode;
        display.targetFrameRate = c.targetFrameRate;
        menu->Refresh();
        EXPECT_EQ(resolution.index, c.resolutionIndex);
        EXPECT_EQ(resolution.labels.front(), "1920 x 1080 @ 60 Hz") << "newest modes first";
        EXPECT_EQ(mode.index, c.modeIndex);
        EXPECT_EQ(rate.index, c.rateIndex);
    }
    EXPECT_EQ(language.index, 0);
    EXPECT_EQ(language.labels[1], "settings.locale de");
    EXPECT_EQ(scale.labels.size(), 3u);
    EXPECT_EQ(screenshot.index, 0);
    EXPECT_FALSE(link.visible) << "no service offers the link";
}

TEST_F(SettingsMenuTest, AudioAndGameplayWriteAtOnce) {
    IGameSettings& game = *settings->Settings();
    general.Move(0.3f);
    EXPECT_FLOAT_EQ(game.GeneralVolume().Value(), 0.3f);
    // Stepping to the opposite of the current value makes this a real change whatever the default
    // is. Index 0 is off and 1 is on.
    edge.Step(game.CameraEdgeScroll().Value() ? 0 : 1);
    EXPECT_EQ(game.CameraEdgeScroll().Value(), edge.index == 1);
    screenshot.Step(1);
    EXPECT_EQ(game.ScreenshotPreset().Value(), ScreenshotResolution::UltraHd);
    EXPECT_TRUE(windows.dialogs.empty()) << "only the graphics group asks to keep";
    // These settings are already stored, so they must not count as a change waiting for Apply.
    EXPECT_FALSE(menu->IsDirty());
}

TEST_F(SettingsMenuTest, ApplyWithoutAGraphicsChangeDoesNothing) {
    // Nothing has changed since the Refresh in SetUp, so no dialog may open.
    menu->Apply();
    EXPECT_TRUE(windows.dialogs.empty());
    menu->UpdateApplyButton();
    EXPECT_FALSE(apply.interactable);
}

// A language change alone is still a display change the player confirms; reverting brings the old
// language back with the display.
TEST_F(SettingsMenuTest, LanguageOnlyChangeIsKeptOrRevertedWithTheDisplay) {
    // Button 1 reverts and button 0 keeps. The first pass goes en, de, en; the second goes en, de
    // and stays there until the loop's last line sets it back.
    for (const size_t button : {size_t{1}, size_t{0}}) {
        SCOPED_TRACE(button == 0 ? "keep" : "revert");
        // Reads the locale again, so each pass starts from "en" and Step(1) counts as a change.
        menu->Refresh();
        language.Step(1);
        menu->UpdateApplyButton();
        EXPECT_TRUE(apply.interactable);
        ASSERT_TRUE(apply.click);
        apply.click();
        EXPECT_EQ(locales.current, "de") << "the language shows at once";
        // Calling back() on an empty list is undefined, so the test stops here if no dialog
        // opened. The last dialog is the one this pass caused.
        ASSERT_FALSE(windows.dialogs.empty());
        windows.dialogs.back().buttons[button].action();
        EXPECT_EQ(locales.current, button == 0 ? "de" : "en");
        locales.current = "en";
    }
}

TEST_F(SettingsMenuTest, ResetDeletesEveryPreferenceOnConfirmation) {
    // This key belongs to no setting, so its removal shows that the whole store is cleared and not
    // just the menu's own values.
    Engine::PlayerPrefs::SetInt("one-time-prompt", 1);
    ASSERT_TRUE(reset.click);
    reset.click();
    EXPECT_EQ(saves.calls, std::vector<std::string>{"ResetDialog"});
    EXPECT_FALSE(Engine::PlayerPrefs::HasKey("one-time-prompt"));
}

TEST_F(SettingsMenuTest, ButtonsOutlivingTheMenuDoNothing) {
    // Both buttons still hold their handlers after this. An empty call list shows that the reset
    // click no longer reaches the save service.
    menu.reset();
    apply.click();
    reset.click();
    EXPECT_TRUE(saves.calls.empty());
}

} // namespace
} // namespace Ostrane::Kavi7::App

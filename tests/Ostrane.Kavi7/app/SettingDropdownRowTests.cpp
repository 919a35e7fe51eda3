/*
 * Drives a SettingDropdownRow through fake widgets and services and checks what reaches the locale
 * service, the music volume and the application. A test builds a row, calls Bind or Start on it,
 * then steps, clicks or moves the fakes and reads the result back from them. The fixture owns the
 * widgets and services that the row is only lent by pointer or reference. That lets a test destroy
 * the row early while its widgets live on.
 */
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Ostrane.Kavi7/app/GameSettings.h"
#include "Ostrane.Kavi7/app/SettingDropdownRow.h"
#include "Ostrane.Kavi7/app/SettingsService.h"
#include "engine/core/Exceptions.h"
#include "engine/loop/Application.h"
#include "engine/ui/ITextDisplay.h"
#include "tests/Ostrane.Kavi7/fakes/AppTestSupport.h"
#include "tests/Ostrane.Kavi7/fakes/FakeServices.h"
#include "tests/Ostrane.Kavi7/fakes/SaveTestSupport.h"
#include "tests/Ostrane.Kavi7/fakes/SettingsWidgets.h"

namespace Ostrane::Kavi7::App {
namespace {

class Label final : public Engine::ITextDisplay {
public:
    void SetDisplayedText(std::string_view value) override { text = std::string(value); }
    std::string text;
};

class SettingDropdownRowTest : public Testing::TempFolderTest {
protected:
    void SetUp() override {
        TempFolderTest::SetUp();
        Engine::Application::Reset();
        settings = std::make_unique<SettingsService>(windows, windows);
        settings->Initialize();
        settings->Connect(application, &locales);
        application.frameRates = {{"30", 30}, {"60", 60}, {"144", 144}};
    }
    void TearDown() override {
        // The row was built with a reference to *settings, so it has to go before the service
        // does.
        row.reset();
        settings.reset();
        Engine::Application::Reset();
        TempFolderTest::TearDown();
    }

    // A second call replaces the row, and the new one is constructed before the old one is
    // destroyed. The hertz lambda captures by value because the row keeps it after Make returns.
    SettingDropdownRow& Make(bool withVolume, int hertz = 60) {
        row = std::make_unique<SettingDropdownRow>(
            SettingDropdownRow::Widgets{&language, &confirm, withVolume ? &volume : nullptr, &version},
            SettingDropdownRow::Services{*settings, locales, application}, [hertz] { return hertz; });
        return *row;
    }

    Fakes::FakeWindows windows;
    Fakes::FakeApplication application;
    Fakes::Locales locales;
    std::unique_ptr<SettingsService> settings;
    Fakes::Stepper language;
    Fakes::Button confirm;
    Fakes::Slider volume;
    Label version;
    std::unique_ptr<SettingDropdownRow> row;
};

} // namespace

TEST_F(SettingDropdownRowTest, OffersTheLocalesStartingAtTheCurrentOne) {
    struct Case {
        std::string current;
        int start;
    };
    // The offered list is en, de, fr, so "de" starts at 1 and "fr" at 2. "pt" is not in the list
    // and gives -1, no option.
    for (const Case& c : {Case{"de", 1}, {"fr", 2}, {"pt", -1}}) {
        SCOPED_TRACE(c.current);
        locales.current = c.current;
        Make(false).Bind({});
        EXPECT_EQ(language.index, c.start);
        EXPECT_EQ(language.labels,
                  (std::vector<std::string>{"settings.locale en", "settings.locale de", "settings.locale fr"}));
    }
}

TEST_F(SettingDropdownRowTest, EachStepShowsItsLocaleAndConfirmKeepsTheChoice) {
    int confirmed = 0;
    Make(false).Bind([&] { ++confirmed; });
    // Step takes the index to land on, not a distance: 2 is "fr", and the following Step(1) is
    // "de".
    language.Step(2);
    EXPECT_EQ(locales.current, "fr");
    language.Step(1);
    EXPECT_EQ(locales.current, "de");
    EXPECT_EQ(confirmed, 0);
    confirm.click();
    EXPECT_EQ(locales.current, "de");
    EXPECT_EQ(confirmed, 1);

    // A stepper on no option leaves the locale alone.
    locales.current = "pt";
    // The new row binds while the locale is "pt", so its stepper stands at -1. Confirm still runs
    // the callback, taking the count from 1 to 2.
    Make(false).Bind([&] { ++confirmed; });
    confirm.click();
    EXPECT_EQ(locales.current, "pt");
    EXPECT_EQ(confirmed, 2);
}

TEST_F(SettingDropdownRowTest, TheVolumeSliderWritesTheMusicVolume) {
    Make(true).Bind({});
    // Comparing addresses proves the slider is bound to the setting object itself, not to a copy.
    ASSERT_EQ(volume.bound, &settings->Settings()->BusOneVolume());
    volume.Move(0.25f);
    EXPECT_EQ(settings->Settings()->BusOneVolume().Value(), 0.25f);
}

TEST_F(SettingDropdownRowTest, StartShowsTheVersionAndFollowsTheDisplaysRefreshRate) {
    struct Case {
        int hertz;
        int index;
    };
    application.versionLabel = "0.2.1+4f2a";
    // With rates 30, 60 and 144 listed, 144 Hz picks index 2 and 60 Hz index 1. 75 Hz matches none
    // and falls back to index 0.
    for (const Case c : {Case{144, 2}, {60, 1}, {75, 0}}) {
        SCOPED_TRACE(c.hertz);
        application.frameRateIndices.clear();
        Make(false, c.hertz).Start();
        EXPECT_EQ(application.frameRateIndices, std::vector<int>{c.index});
        EXPECT_EQ(version.text, "Version 0.2.1 build 4f2a");
    }
}

TEST_F(SettingDropdownRowTest, AWindowWithoutItsStepperOrButtonIsRefused) {
    // The constructor accepts the null confirm button; it is Bind that throws.
    row = std::make_unique<SettingDropdownRow>(SettingDropdownRow::Widgets{&language, nullptr, nullptr, nullptr},
                                               SettingDropdownRow::Services{*settings, locales, application});
    EXPECT_THROW(row->Bind({}), Engine::ArgumentNullException);
}

TEST_F(SettingDropdownRowTest, WidgetsThatOutliveTheWindowDoNothing) {
    int confirmed = 0;
    Make(false).Bind([&] { ++confirmed; });
    // The handlers stay in the widgets after the row is gone, so the step and click below still
    // reach them and must change nothing.
    row.reset();
    language.Step(2);
    confirm.click();
    EXPECT_EQ(locales.current, "en");
    EXPECT_EQ(confirmed, 0);
}

} // namespace Ostrane::Kavi7::App

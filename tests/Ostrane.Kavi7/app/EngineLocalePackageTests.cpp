/*
 * Checks that EngineLocalePackage passes locale queries, selection and text lookup through to the
 * engine's LocalizationSettings. Those settings are static and shared by the process, so the
 * fixture resets them before and after a test and fills them with two locales and one German
 * table.
 */
#include <memory>

#include <gtest/gtest.h>

#include "Ostrane.Kavi7/app/EngineLocalePackage.h"
#include "engine/localization/Locale.h"
#include "engine/localization/LocalizationSettings.h"
#include "engine/localization/StringTable.h"

namespace Ostrane::Kavi7::App {
namespace {

using Engine::LocalizationSettings;
using Engine::SystemLanguage;

class EngineLocalePackageTest : public ::testing::Test {
protected:
    void SetUp() override {
        LocalizationSettings::Reset();
        LocalizationSettings::AddLocale(std::make_shared<Engine::Locale>("en", "English"));
        LocalizationSettings::AddLocale(std::make_shared<Engine::Locale>("de", "Deutsch"));
        // The table belongs to "de" alone, so the lookup below finds "Behalten" through the German
        // selection.
        Engine::StringTable table("Dialogs", "de");
        table.Set("keep", "Behalten");
        LocalizationSettings::AddTable(std::move(table));
    }
    void TearDown() override { LocalizationSettings::Reset(); }

    EngineLocalePackage package;
};

TEST_F(EngineLocalePackageTest, FindsLocalesByCodeAndLanguage) {
    // The codes come back in the order in which SetUp added the locales, so swapping those two
    // calls breaks this line.
    EXPECT_EQ(package.AvailableLocales(), (std::vector<std::string>{"en", "de"}));
    EXPECT_EQ(package.LocaleForCode("de"), std::optional<std::string>("de"));
    EXPECT_EQ(package.LocaleForCode("fr"), std::nullopt);
    EXPECT_EQ(package.LocaleForLanguage(SystemLanguage::German), std::optional<std::string>("de"));
    EXPECT_EQ(package.LocaleForLanguage(SystemLanguage::French), std::nullopt);
    EXPECT_EQ(package.LocaleForLanguage(SystemLanguage::Unknown), std::nullopt);
}

TEST_F(EngineLocalePackageTest, SelectionDrivesTheEnginesTexts) {
    package.SelectLocale("de");
    EXPECT_EQ(package.SelectedLocale(), "de");
    // Read from the engine as well, to show that the package changed the shared selection and not
    // just a value of its own.
    EXPECT_EQ(LocalizationSettings::SelectedLocale()->code(), "de");
    EXPECT_EQ(package.Lookup("Dialogs", "keep"), "Behalten");
    package.SelectLocale("xx"); // not offered: the selection stays
    EXPECT_EQ(package.SelectedLocale(), "de");
}

} // namespace
} // namespace Ostrane::Kavi7::App

/*
 * Checks how LocalisationService picks a locale at start, which locales it offers and how it looks
 * up texts. The fixture fills an in-memory package with English, French and German, of which the
 * service's configuration offers only English and German, so French stands for a locale that is
 * installed but not allowed. Make builds a service without initialising it; only the test of the
 * start-up choice calls Initialize. The choice draws on the stored preference, the locale setting
 * and the system language, and the result must be written back to both stores.
 */
#include <gtest/gtest.h>

#include "Ostrane.Kavi7/app/ApplicationService.h"
#include "Ostrane.Kavi7/app/GameSettings.h"
#include "Ostrane.Kavi7/app/LocalePackage.h"
#include "Ostrane.Kavi7/app/LocalisationService.h"
#include "engine/core/Debug.h"
#include "engine/core/Exceptions.h"
#include "engine/io/PlayerPrefs.h"
#include "engine/signals/SignalBus.h"
#include "tests/Ostrane.Kavi7/fakes/AppTestSupport.h"

namespace Ostrane::Kavi7::App {
namespace {

using Engine::LogCapture;
using Engine::LogType;
using Engine::PlayerPrefs;
using Engine::SystemLanguage;

// The system language as a test wants it.
class LanguageApplication final : public ApplicationService {
public:
    using ApplicationService::ApplicationService;
    // The return type is qualified because inside this class the plain name SystemLanguage means
    // this method.
    Engine::SystemLanguage SystemLanguage() const override { return language; }
    // Read on each call, so a test can change the language after the application has been built.
    Engine::SystemLanguage language = Engine::SystemLanguage::English;
};

class LocalisationServiceTest : public Testing::TempFolderTest {
protected:
    void SetUp() override {
        TempFolderTest::SetUp();
        package.AddLocale("en", SystemLanguage::English);
        package.AddLocale("fr", SystemLanguage::French);
        package.AddLocale("de", SystemLanguage::German);
        package.AddString("de", "Dialogs", "keep", "Behalten");
        package.AddString("de", "General", "hello", "Hallo {0}, {0}!");
        // Made here and not as a plain member, because its constructor already writes preferences
        // and must wait for the base SetUp. The application follows because it takes the settings
        // by reference.
        settings = std::make_unique<GameSettings>();
        application = std::make_unique<LanguageApplication>(PlatformConfig{}, *settings, bus, links);
    }
    // The service is built directly in the caller's variable, with no copy or move.
    LocalisationService Make() { return LocalisationService(*settings, LocalisationConfig{}, *application, package); }

    MemoryLocalePackage package;
    Engine::SignalBus bus;
    Testing::FakePlatformLinks links;
    // Declared before the application that refers to it, so it is destroyed after it.
    std::unique_ptr<GameSettings> settings;
    std::unique_ptr<LanguageApplication> application;
};

TEST_F(LocalisationServiceTest, ChoosesTheLocaleAtStart) {
    struct Case {
        const char* name;
        bool chosenBefore;
        std::string storedLocale;
        SystemLanguage system;
        std::string expected;
        LogType logged;
    };
    // The log type separates two kinds of fallback to "en": a locale that is installed but not
    // offered, such as "fr", gives a warning, while one the package does not know, such as "xx",
    // gives an error.
    const std::vector<Case> cases{
        {"first start follows the system", false, "en", SystemLanguage::German, "de", LogType::Warning},
        {"system language not offered", false, "en", SystemLanguage::French, "en", LogType::Warning},
        {"system language not installed", false, "en", SystemLanguage::Unknown, "en", LogType::Error},
        {"later start follows the setting", true, "de", SystemLanguage::English, "de", LogType::Log},
        {"stored locale no longer offered", true, "fr", SystemLanguage::German, "en", LogType::Warning},
        {"stored locale unknown", true, "xx", SystemLanguage::German, "en", LogType::Error},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The previous case left its result under ChosenKey; without this, a first start would
        // look like a later one.
        PlayerPrefs::DeleteAll();
        if (c.chosenBefore) {
            PlayerPrefs::SetString(LocalisationService::ChosenKey, c.storedLocale);
        }
        settings->Locale().SetValue(c.storedLocale);
        application->language = c.system;
        // Created for each case and before Initialize, so it counts only the messages of this
        // choice.
        LogCapture capture;
        auto service = Make();
        service.Initialize();
        EXPECT_EQ(service.CurrentLocale(), c.expected);
        EXPECT_EQ(settings->Locale().Value(), c.expected);
        EXPECT_EQ(PlayerPrefs::GetString(LocalisationService::ChosenKey), c.expected);
        // At least one, so further messages of the same type do not fail the case.
        EXPECT_GE(capture.Count(c.logged), 1u);
    }
}

TEST_F(LocalisationServiceTest, OffersOnlyAllowedLocalesInPackageOrder) {
    auto service = Make();
    // The package lists en, fr, de; dropping fr leaves the other two in their order.
    EXPECT_EQ(service.GetLocales(), (std::vector<std::string>{"en", "de"}));
    EXPECT_FALSE(service.IsAllowed(std::nullopt));
    EXPECT_FALSE(service.IsAllowed("fr"));
}

TEST_F(LocalisationServiceTest, TablesByCategory) {
    auto service = Make();
    struct Case {
        int category;
        std::string table;
    };
    // Categories 0 and 1 share the General table, so a table name does not lead back to a single
    // category.
    for (const Case& c : {Case{0, "General"}, {1, "General"}, {2, "Messages"}, {3, "Dialogs"}, {4, "Content"}}) {
        SCOPED_TRACE(c.category);
        EXPECT_EQ(service.GetTable(static_cast<TextCategory>(c.category)), c.table);
    }
    EXPECT_THROW((void)service.GetTable(static_cast<TextCategory>(5)), Engine::ArgumentOutOfRangeException);
    EXPECT_THROW((void)service.GetTable(static_cast<TextCategory>(-1)), Engine::ArgumentOutOfRangeException);
}

TEST_F(LocalisationServiceTest, LooksUpTextsInTheSelectedLocale) {
    auto service = Make();
    // Works without Initialize and also updates the setting, as the next check shows.
    service.SetLocale("de");
    EXPECT_EQ(settings->Locale().Value(), "de");
    EXPECT_EQ(service.GetDialogText("keep"), "Behalten");
    // The text holds {0} twice, and both places must be filled.
    EXPECT_EQ(service.GetLocalizedString("hello", TextCategory::General, "Ana"), "Hallo Ana, Ana!");
    // A key with no entry comes back as the text itself, not as an empty string or an exception.
    EXPECT_EQ(service.GetLocalizedString("missing", TextCategory::Dialogs), "missing");
    // An argument that itself holds the placeholder is not expanded again.
    EXPECT_EQ(service.GetLocalizedString("hello", TextCategory::General, "{0}"), "Hallo {0}, {0}!");
}

} // namespace
} // namespace Ostrane::Kavi7::App

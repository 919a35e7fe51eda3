/*
 * Exercises string localization from placeholder filling and table parsing up to texts that
 * refresh themselves on a locale switch. The fixture writes a small tree of XML files to a
 * temporary folder and points the resource root at it, so lookups through LocalizationSettings
 * read real files. Settings, resource root and main-thread queue are process-wide state, which is
 * why setup and teardown put them back around each fixture test. The parser, formatter and system
 * locale tests need no fixture because they pass their input in directly.
 */
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/Debug.h"
#include "engine/core/Exceptions.h"
#include "engine/io/Directory.h"
#include "engine/io/File.h"
#include "engine/localization/Locale.h"
#include "engine/localization/LocalizationSettings.h"
#include "engine/localization/LocalizeStringEvent.h"
#include "engine/localization/LocalizedString.h"
#include "engine/localization/StringTable.h"
#include "engine/localization/SystemLocaleSelector.h"
#include "engine/resources/Resources.h"
#include "engine/runtime/MainThread.h"
#include "engine/scene/Destroy.h"
#include "engine/scene/Instantiate.h"
#include "tests/engine/scene/SceneTest.h"
#include "tests/engine/support/TempFolder.h"

namespace Engine::Tests {
namespace {

// Only "en" and "de" get a Menu table. "ja" is listed as a locale but has no table, so tests use
// it as an argument or as a selection, not for looking up Menu texts.
class LocalizationTest : public SceneTest {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        // Read before SetRoot replaces it, because TearDown needs the old value to restore the
        // root for later tests.
        previousRoot = Resources::root();
        const std::string base = folder / "Localization";
        Directory::CreateDirectory(base + "/Menu");
        Directory::CreateDirectory(base + "/Broken");
        File::WriteAllText(base + "/Locales.xml", R"(<Locales default="en">
            <Locale code="en" name="English"/><Locale code="de" name="Deutsch"/><Locale code="ja" name="日本語"/>
        </Locales>)");
        File::WriteAllText(base + "/Menu/en.xml", R"(<StringTable name="Menu" locale="en">
            <Entry key="Play">Play</Entry>
            <Entry key="Greeting">Hello, {0}! You have {1} coins.</Entry>
            <Entry key="Language">Language: {Name}</Entry>
        </StringTable>)");
        // The German table leaves out "Language" on purpose: the missing-entry test and the locale
        // override test both depend on that gap.
        File::WriteAllText(base + "/Menu/de.xml", R"(<StringTable name="Menu" locale="de">
            <Entry key="Play">Spielen</Entry>
            <Entry key="Greeting">Hallo, {0}! Du hast {1} Münzen.</Entry>
        </StringTable>)");
        // The Entry element is never closed, so this is a file that exists but cannot be parsed,
        // which is a different case from a table that is absent.
        File::WriteAllText(base + "/Broken/en.xml", "<StringTable><Entry key=\"a\">unclosed</StringTable>");
        Resources::SetRoot(folder.path());
        LocalizationSettings::Reset();
        ::setenv("LC_ALL", "C", 1); // the machine's language must not pick the startup locale
    }
    void TearDown() override {
        ::unsetenv("LC_ALL");
        // Undone in reverse order of SetUp: localization state goes before the root it was loaded
        // from, and the base fixture comes last.
        LocalizationSettings::Reset();
        Resources::SetRoot(previousRoot);
        MainThread::Clear();
        SceneTest::TearDown();
    }

    // The code must be one listed in Locales.xml, since the lookup result is passed on unchecked.
    static void Select(std::string_view code) {
        LocalizationSettings::SetSelectedLocale(LocalizationSettings::GetLocale(code));
    }

    TempFolder folder;
    std::string previousRoot;
};

TEST(StringArgument, FillsIndexedAndNamedPlaceholders) {
    const Locale german("de", "Deutsch");
    // Index 2 is a locale passed as an argument. It can be printed by index, giving its name, and
    // it also supplies the named fields {Name} and {Code}.
    const std::vector<StringArgument> arguments{"Ada", 3, german.ToArgument()};
    struct Case {
        std::string_view pattern;
        std::string_view out;
    };
    // Placeholders may repeat and come in any order: "{1}{1}{0}" gives "33Ada". Doubled braces
    // become single literal ones. Whatever cannot be resolved, such as index 9, an unknown name, a
    // lone brace or "{}", stays in the text as written instead of failing.
    for (const Case c : {Case{"{0} has {1}", "Ada has 3"},
                         {"{Name} ({Code})", "Deutsch (de)"},
                         {"{2}", "Deutsch"},
                         {"{1}{1}{0}", "33Ada"},
                         {"{{0}} is literal", "{0} is literal"},
                         {"{9} and {Missing}", "{9} and {Missing}"},
                         {"open { brace", "open { brace"},
                         {"close } brace", "close } brace"},
                         {"{0", "{0"},
                         {"{}", "{}"},
                         {"", ""}}) {
        SCOPED_TRACE(c.pattern);
        EXPECT_EQ(FormatString(c.pattern, arguments), c.out);
    }
}

TEST(StringTable, MalformedFilesAreErrorsNamingTheFile) {
    struct Case {
        std::string_view xml;
        std::string_view mentions;
    };
    // Each row breaks one rule: well-formed XML, the root element's name, a key on every entry,
    // and unique keys. Empty input counts as malformed XML, not as an empty table.
    for (const Case c : {Case{"<StringTable><Entry key='a'>x</StringTable>", "not valid XML"},
                         {"<Table><Entry key='a'>x</Entry></Table>", "<StringTable>"},
                         {"<StringTable><Entry>x</Entry></StringTable>", "no key"},
                         {"<StringTable><Entry key='a'>x</Entry><Entry key='a'>y</Entry></StringTable>", "twice"},
                         {"", "not valid XML"}}) {
        SCOPED_TRACE(c.xml);
        try {
            (void)StringTable::Parse(c.xml, "Localization/Menu/fr.xml", "Menu", "fr");
            // Reached only if Parse accepted the bad input. It records a failure without leaving
            // the loop, so the remaining rows still run.
            ADD_FAILURE() << "no error";
        } catch (const FormatException& error) {
            EXPECT_NE(std::string(error.what()).find("Localization/Menu/fr.xml"), std::string::npos) << error.what();
            EXPECT_NE(std::string(error.what()).find(c.mentions), std::string::npos) << error.what();
        }
    }
}

TEST_F(LocalizationTest, LooksUpEntriesInTheSelectedLocaleWithArguments) {
    EXPECT_EQ(LocalizationSettings::SelectedLocale()->code(), "en"); // the list's default
    EXPECT_EQ(LocalizationSettings::GetLocalizedString("Menu", "Greeting", {"Ada", 5}),
              "Hello, Ada! You have 5 coins.");
    Select("de");
    EXPECT_EQ(LocalizationSettings::GetLocalizedString("Menu", "Greeting", {"Ada", 5}),
              "Hallo, Ada! Du hast 5 Münzen.");

    LocalizedString language("Menu", "Language");
    language.SetArguments({LocalizationSettings::GetLocale("ja")->ToArgument()});
    // German is still selected here and has no "Language" entry, so the text can only come from
    // the English table through the override. The {Name} in it is filled from the Japanese locale
    // argument, not from the locale doing the lookup.
    language.SetLocaleOverride(LocalizationSettings::GetLocale("en"));
    EXPECT_EQ(language.GetLocalizedString(), "Language: 日本語");
}

TEST_F(LocalizationTest, MissingEntriesGiveTheMissingTextAndOneWarning) {
    struct Case {
        std::string_view table;
        std::string_view entry;
    };
    // The first row misses a key in an existing table, the second misses the whole table. Both
    // must behave alike.
    for (const Case c : {Case{"Menu", "NoSuchKey"}, {"NoSuchTable", "Play"}}) {
        SCOPED_TRACE(std::string(c.table) + "/" + std::string(c.entry));
        // A fresh capture per row starts the count at zero, so the three lookups below must add up
        // to exactly one warning for that row.
        LogCapture log;
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(LocalizationSettings::GetLocalizedString(c.table, c.entry),
                      LocalizationSettings::MissingEntryText(c.table, c.entry));
        }
        EXPECT_EQ(log.Count(LogType::Warning), 1u);
        EXPECT_TRUE(log.Contains(LogType::Warning, c.table));
    }
    // The German table lacks "Language": that locale warns on its own.
    LogCapture log;
    // English has this entry, yet the German lookup gives the missing text: there is no silent
    // fallback to the default locale.
    Select("de");
    EXPECT_EQ(LocalizationSettings::GetLocalizedString("Menu", "Language"),
              LocalizationSettings::MissingEntryText("Menu", "Language"));
    EXPECT_EQ(log.Count(LogType::Warning), 1u);
}

TEST_F(LocalizationTest, ADamagedTableIsOneErrorNamingItsFile) {
    LogCapture log;
    // The second lookup must not report the file again, so the failure has to be remembered.
    // Unlike a missing entry, damage is logged as an error, while the caller still gets the
    // missing text.
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(LocalizationSettings::GetLocalizedString("Broken", "a"),
                  LocalizationSettings::MissingEntryText("Broken", "a"));
    }
    EXPECT_EQ(log.Count(LogType::Error), 1u);
    EXPECT_TRUE(log.Contains(LogType::Error, "Localization/Broken/en.xml"));
    EXPECT_EQ(LocalizationSettings::GetLocalizedString("Menu", "Play"), "Play"); // others still work
}

TEST_F(LocalizationTest, LocaleSwitchRefreshesBoundTexts) {
    std::vector<std::string> shown;
    GameObject* label = GameObject::Create("label");
    auto* binding = label->AddComponent<LocalizeStringEvent>();
    // Added before the reference is set, because setting it pushes the first text at once and that
    // push is counted below.
    binding->OnUpdateString().Add([&](const std::string& text) { shown.push_back(text); });
    binding->SetStringReference(LocalizedString("Menu", "Play"));
    EXPECT_EQ(shown, (std::vector<std::string>{"Play"}));

    Select("de");
    EXPECT_EQ(shown.back(), "Spielen");
    // New arguments cause a refresh even though "Spielen" has no placeholder and the text stays
    // the same. That is the third push, after "Play" and "Spielen".
    binding->SetArguments({"unused"});
    EXPECT_EQ(shown.size(), 3u);

    binding->SetEnabled(false);
    Select("en");
    EXPECT_EQ(shown.size(), 3u); // a disabled binding stays quiet …
    binding->SetEnabled(true);
    EXPECT_EQ(shown.back(), "Play"); // … and catches up when enabled

    Select("en"); // the same locale again changes nothing
    EXPECT_EQ(shown.size(), 4u);

    // Strings held by code follow too, until their handler is removed.
    LocalizedString held("Menu", "Play");
    std::string last;
    // Adding a handler calls it immediately with the current text, so no locale switch is needed
    // to get the first value.
    const EventToken token = held.AddStringChanged([&](const std::string& text) { last = text; });
    EXPECT_EQ(last, "Play");
    // The subscription moves along with the string: the handler keeps firing, and the token
    // obtained from the old object must still remove it from the new one.
    LocalizedString moved = std::move(held);
    Select("de");
    EXPECT_EQ(last, "Spielen");
    moved.RemoveStringChanged(token);
    Select("en");
    EXPECT_EQ(last, "Spielen");
}

TEST_F(LocalizationTest, AClonedBindingFollowsTheLocaleOnItsOwn) {
    GameObject* label = GameObject::Create("label");
    label->AddComponent<LocalizeStringEvent>()->SetStringReference(LocalizedString("Menu", "Play"));
    GameObject* copy = Instantiate(*label);
    auto* binding = copy->GetComponent<LocalizeStringEvent>();
    ASSERT_NE(binding, nullptr);
    EXPECT_EQ(binding->StringReference().TableEntryReference(), "Play");
    std::string shown;
    // Attached to the copy only, so what arrives here proves the clone has its own subscription.
    binding->OnUpdateString().Add([&](const std::string& text) { shown = text; });
    Select("de");
    EXPECT_EQ(shown, "Spielen");
    // Destroying the original must not take the clone's subscription with it. The switch after
    // this checks that.
    DestroyImmediate(label);
    Select("en");
    EXPECT_EQ(shown, "Play");
}

TEST_F(LocalizationTest, InitialisesAsynchronouslyAndPicksTheSystemLocale) {
    ::setenv("LC_ALL", "ja_JP.UTF-8", 1);
    Task<void> init = LocalizationSettings::InitializeAsync();
    // The main-thread queue has to be drained here, as nothing else in the test pumps it while the
    // task runs. With at least 1 ms per round, the loop gives up after no less than two seconds.
    for (int i = 0; i < 2000 && !init.IsCompleted(); ++i) { // a hang guard, not a speed check
        MainThread::Drain();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(init.IsCompleted());
    init.GetResult();
    EXPECT_TRUE(LocalizationSettings::IsReady());
    // Asserted, not just expected, because the next line indexes the list. Locales keep the order
    // of the file, which puts Deutsch at index 1.
    ASSERT_EQ(LocalizationSettings::AvailableLocales().size(), 3u);
    EXPECT_EQ(LocalizationSettings::AvailableLocales()[1]->LocaleName(), "Deutsch");
    // The environment wins over the file's default, which is "en".
    EXPECT_EQ(LocalizationSettings::SelectedLocale()->code(), "ja");
    EXPECT_TRUE(LocalizationSettings::IsLocaleSelected(*LocalizationSettings::GetLocale("ja")));
}

TEST(SystemLocaleSelector, ReadsThePosixVariablesInOrder) {
    // "pt-BR" stands before "pt" so that "pt_PT" shows the plain language is preferred over an
    // earlier entry for another region.
    std::vector<std::shared_ptr<const Locale>> locales{
        std::make_shared<Locale>("en", "English"), std::make_shared<Locale>("pt-BR", "Português"),
        std::make_shared<Locale>("pt", "Português (PT)"), std::make_shared<Locale>("zh-Hant", "繁體中文"),
        std::make_shared<Locale>("de", "Deutsch")};
    struct Case {
        std::string_view all;
        std::string_view messages;
        std::string_view lang;
        std::string_view picked; // empty: none
    };
    // LC_ALL outranks LC_MESSAGES, which outranks LANG. The codeset and modifier are dropped, so
    // "en_GB.UTF-8@euro" falls back to "en", and "zh_TW" maps to the script code "zh-Hant".
    // "POSIX" in LC_ALL ends the search with no pick, even though LANG names German.
    for (const Case c : {Case{"", "", "de_DE.UTF-8", "de"},
                         {"", "pt_BR.UTF-8", "de_DE.UTF-8", "pt-BR"},
                         {"pt_PT", "de_DE", "de_DE", "pt"},
                         {"", "", "zh_TW.UTF-8", "zh-Hant"},
                         {"", "", "en_GB.UTF-8@euro", "en"},
                         {"", "", "C.UTF-8", ""},
                         {"POSIX", "", "de_DE", ""},
                         {"", "", "fr_FR.UTF-8", ""},
                         {"", "", "", ""}}) {
        SCOPED_TRACE(std::string(c.all) + "|" + std::string(c.messages) + "|" + std::string(c.lang));
        // Stands in for the process environment, so no real variables are touched. An empty column
        // is reported as unset.
        const auto environment = [&](std::string_view name) -> std::optional<std::string> {
            const std::string_view value = name == "LC_ALL" ? c.all : (name == "LC_MESSAGES" ? c.messages : c.lang);
            return value.empty() ? std::nullopt : std::optional<std::string>(value);
        };
        const auto picked = SystemLocaleSelector::GetStartupLocale(locales, environment);
        EXPECT_EQ(picked ? picked->code() : std::string(), c.picked);
    }
}

} // namespace
} // namespace Engine::Tests

/*
 * Checks the string tables in the source tree against the keys the code looks up, and the locales
 * against each other. Each table is parsed with the engine's StringTable for lookups, and again
 * with pugixml where a full list of keys is needed. A new lookup key has to be added to
 * KeysTheGameLooksUp by hand unless it comes from a config or content file read there. Otherwise
 * only the comparison between locales covers it, and that passes when every locale lacks the key.
 */
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include "Ostrane.Kavi7/app/LocalisationService.h"
#include "Ostrane.Kavi7/app/SaveConfig.h"
#include "Ostrane.Kavi7/app/StandInWindowManager.h"
#include "Ostrane.Kavi7/city/MaterialVariantOption.h"
#include "Ostrane.Kavi7/city/PrefabCatalog.h"
#include "Ostrane.Kavi7/city/TextOption.h"
#include "engine/localization/StringTable.h"

namespace Ostrane::Kavi7::App {
namespace {

// The path is joined by the compiler from adjacent literals, so KAVI7_SOURCE_DIR must be defined
// as a quoted string.
const std::string Folder = KAVI7_SOURCE_DIR "/assets/Resources/Localization";
// Both table tests loop over this list, so a new locale must be added here to have its tables
// checked. The locale list test compares with the config instead.
const std::vector<std::string> Locales{"en", "de"};

// A file that can't be opened gives an empty string rather than an error. Binary mode keeps line
// endings as they are in the file.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The keys in a table file, in file order; the engine's table offers lookups only.
std::vector<std::string> KeysOf(const std::string& xml) {
    pugi::xml_document document;
    document.load_buffer(xml.data(), xml.size());
    std::vector<std::string> keys;
    for (const pugi::xml_node entry : document.document_element().children("Entry")) {
        // An Entry with no key attribute adds an empty string, because pugixml returns "" for a
        // missing attribute. Duplicate keys are kept.
        keys.emplace_back(entry.attribute("key").value());
    }
    return keys;
}

// Collects the placeholders with their braces. A multiset ignores their order, so a translation
// may move them, but it counts repeats: "{0} of {1}, {0}" gives {0} twice and {1} once.
std::multiset<std::string> PlaceholdersOf(std::string_view text) {
    std::multiset<std::string> found;
    for (size_t open = text.find('{'); open != std::string_view::npos; open = text.find('{', open + 1)) {
        const size_t close = text.find('}', open);
        // With no closing brace after this point, no later opening brace can be closed either, so
        // the search ends.
        if (close == std::string_view::npos) {
            break;
        }
        // The extra 1 takes in the closing brace: in "Hi {0}!" open is 3 and close is 5, so three
        // characters are copied.
        found.emplace(text.substr(open, close - open + 1));
    }
    return found;
}

// Every key the game looks up, by the table the lookup goes to (categories General and Dialogs share
// the first table, Settings is the dialogs' table).
std::map<std::string, std::vector<std::string>> KeysTheGameLooksUp() {
    const LocalisationConfig config;
    std::map<std::string, std::vector<std::string>> keys;
    // The reference stays valid while more tables are added below, since inserting into a std::map
    // does not move its elements.
    std::vector<std::string>& general = keys[config.tables[0]];
    general = {City::PrefabCatalog::BuiltInPresetKey,
               City::MaterialVariantOption::ImageLostMessageKey,
               "settings.language",
               "settings.locale",
               "settings.resolution",
               "settings.display",
               "settings.display.fullscreen",
               "settings.display.window",
               "settings.scale",
               "settings.framerate",
               "settings.renderscale",
               "settings.off",
               "settings.on",
               "settings.volume.general",
               "settings.volume.music",
               "settings.material",
               "settings.camera.speed",
               "settings.camera.pointer",
               "settings.camera.edge",
               "settings.camera.pivot",
               "settings.screenshot"};
    // Scale and screenshot labels are taken from the options themselves, so a new option needs its
    // text in each locale without an edit here.
    for (const std::string& preset : StandInWindowManager().ScalePresets()) {
        general.push_back(preset);
    }
    for (const ScreenshotPresetOption& option : SaveConfig().screenshotPresetOptions) {
        general.push_back(option.label);
    }
    // The look presets the content ships name their keys in the same table as the built-in one.
    pugi::xml_document looks;
    looks.load_file(KAVI7_SOURCE_DIR "/assets/Resources/City/LookPresets.xml");
    for (const pugi::xml_node entry : looks.document_element().children("ContentEntry")) {
        general.emplace_back(entry.attribute("localisationKey").value());
    }
    // Adds the table with an empty key list. No key is looked up in it, but its files must still
    // exist, have content and parse for each locale.
    keys[config.tables[1]];
    keys[config.tables[2]] = {City::TextOption::ConfirmKey,
                              City::TextOption::CancelKey,
                              "display.confirm.title",
                              "display.confirm.text",
                              "display.confirm.keep",
                              "display.confirm.revert",
                              "reset.title",
                              "reset.text",
                              "reset.confirm",
                              "reset.cancel"};
    keys[config.tables[3]] = {"option_next_poster", "option_own_picture", "option_next_plant", "option_name_well"};
    return keys;
}

TEST(ShippedStringTablesTest, EveryLocaleHasEveryKeyTheGameLooksUp) {
    for (const auto& [table, keys] : KeysTheGameLooksUp()) {
        for (const std::string& locale : Locales) {
            const std::string path = Folder + "/" + table + "/" + locale + ".xml";
            SCOPED_TRACE(path);
            const std::string xml = ReadFile(path);
            // Stops before Parse is given an empty text. An ASSERT leaves the whole test, so later
            // tables and locales are not checked in that run.
            ASSERT_FALSE(xml.empty()) << "missing or empty file";
            const Engine::StringTable strings = Engine::StringTable::Parse(xml, path, table, locale);
            for (const std::string& key : keys) {
                const auto text = strings.Get(key);
                // The optional is dereferenced on the next line, so a missing key has to end the
                // test. An empty text is only recorded, and the loop goes on.
                ASSERT_TRUE(text.has_value()) << "no entry '" << key << "'";
                EXPECT_FALSE(text->empty()) << "empty entry '" << key << "'";
            }
        }
    }
}

TEST(ShippedStringTablesTest, LocalesShareKeysAndPlaceholders) {
    for (const std::string& table : LocalisationConfig().tables) {
        SCOPED_TRACE(table);
        const std::string englishPath = Folder + "/" + table + "/en.xml";
        const std::string englishXml = ReadFile(englishPath);
        const Engine::StringTable english = Engine::StringTable::Parse(englishXml, englishPath, table, "en");
        const std::vector<std::string> englishKeys = KeysOf(englishXml);
        // English is in the list too and is compared with itself.
        for (const std::string& locale : Locales) {
            SCOPED_TRACE(locale);
            const std::string path = Folder + "/" + table + "/" + locale + ".xml";
            const std::string xml = ReadFile(path);
            const Engine::StringTable other = Engine::StringTable::Parse(xml, path, table, locale);
            const std::vector<std::string> keys = KeysOf(xml);
            // Sets are compared, so the order of entries and repeated keys make no difference.
            EXPECT_EQ(std::set<std::string>(keys.begin(), keys.end()),
                      std::set<std::string>(englishKeys.begin(), englishKeys.end()));
            for (const std::string& key : englishKeys) {
                const auto text = other.Get(key);
                // A key this locale lacks has already failed the set comparison above, so it is
                // skipped here instead of dereferencing an empty optional.
                if (text) {
                    EXPECT_EQ(PlaceholdersOf(*text), PlaceholdersOf(*english.Get(key))) << "key '" << key << "'";
                }
            }
        }
    }
}

TEST(ShippedStringTablesTest, LocaleListOffersTheGamesLocales) {
    pugi::xml_document document;
    ASSERT_TRUE(document.load_file((Folder + "/Locales.xml").c_str()));
    const pugi::xml_node root = document.child("Locales");
    // A child that doesn't exist comes back as a null node, which is false here.
    ASSERT_TRUE(root);
    // The attribute value is a C string, so it is compared by content; EXPECT_EQ would compare
    // pointers.
    EXPECT_STREQ(root.attribute("default").value(), "en");
    std::vector<std::string> codes;
    for (const pugi::xml_node locale : root.children("Locale")) {
        codes.emplace_back(locale.attribute("code").value());
    }
    // Vectors are compared, so the order counts as well: the same codes listed in another order
    // would fail.
    EXPECT_EQ(codes, LocalisationConfig().allowedCodes);
}

} // namespace
} // namespace Ostrane::Kavi7::App

/*
 * Holds locales and their texts in memory. Locales sit in a list in the order they were added, and
 * the code and language queries scan it from the front; texts sit in one map under a key that
 * joins locale, table and text key. Selecting a locale only stores its code, which every later
 * lookup puts into that key.
 */
#include "Ostrane.Kavi7/app/LocalePackage.h"

namespace Ostrane::Kavi7::App {

namespace {

// The line breaks keep the parts apart: without them, table "ab" with key "c" would collide with
// table "a" and key "bc".
std::string StringKey(std::string_view code, std::string_view table, std::string_view key) {
    std::string joined(code);
    joined += '\n';
    joined += table;
    joined += '\n';
    joined += key;
    return joined;
}

} // namespace

void MemoryLocalePackage::AddLocale(std::string code, Engine::SystemLanguage language) {
    locales.emplace_back(std::move(code), language);
}

void MemoryLocalePackage::AddString(std::string_view code, std::string_view table, std::string_view key,
                                    std::string text) {
    strings[StringKey(code, table, key)] = std::move(text);
}

std::vector<std::string> MemoryLocalePackage::AvailableLocales() const {
    std::vector<std::string> codes;
    codes.reserve(locales.size());
    for (const auto& [code, language] : locales) {
        codes.push_back(code);
    }
    return codes;
}

std::optional<std::string> MemoryLocalePackage::LocaleForCode(std::string_view code) const {
    for (const auto& [known, language] : locales) {
        if (known == code) {
            return known;
        }
    }
    return std::nullopt;
}

// When two locales share a language, the one added first wins.
std::optional<std::string> MemoryLocalePackage::LocaleForLanguage(Engine::SystemLanguage language) const {
    for (const auto& [code, known] : locales) {
        if (known == language) {
            return code;
        }
    }
    return std::nullopt;
}

std::string MemoryLocalePackage::Lookup(std::string_view table, std::string_view key) const {
    const auto found = strings.find(StringKey(selected, table, key));
    return found != strings.end() ? found->second : std::string(key);
}

} // namespace Ostrane::Kavi7::App

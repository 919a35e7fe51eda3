/*
 * Turns a locale name into a SystemLanguage and a SystemLanguage into its name. The first goes
 * through a table of language codes, with the region consulted only for Chinese; the second
 * indexes a table of names by the enum's value.
 */
#include "engine/loop/SystemLanguage.h"

#include <array>
#include <string>

namespace Engine {

namespace {

struct LanguageCode {
    std::string_view code;
    SystemLanguage language;
};

// Codes must be lower case, because the lookup lowers its input and then compares exactly. Several
// codes may share a language: "iw" and "he" both give Hebrew, and "nb", "nn" and "no" all give
// Norwegian.
constexpr std::array<LanguageCode, 47> Codes{{
    {"af", SystemLanguage::Afrikaans},     {"ar", SystemLanguage::Arabic},        {"eu", SystemLanguage::Basque},
    {"be", SystemLanguage::Belarusian},    {"bg", SystemLanguage::Bulgarian},     {"ca", SystemLanguage::Catalan},
    {"cs", SystemLanguage::Czech},         {"da", SystemLanguage::Danish},        {"nl", SystemLanguage::Dutch},
    {"en", SystemLanguage::English},       {"et", SystemLanguage::Estonian},      {"fo", SystemLanguage::Faroese},
    {"fi", SystemLanguage::Finnish},       {"fr", SystemLanguage::French},        {"de", SystemLanguage::German},
    {"el", SystemLanguage::Greek},         {"he", SystemLanguage::Hebrew},        {"iw", SystemLanguage::Hebrew},
    {"hu", SystemLanguage::Hungarian},     {"is", SystemLanguage::Icelandic},     {"id", SystemLanguage::Indonesian},
    {"in", SystemLanguage::Indonesian},    {"it", SystemLanguage::Italian},       {"ja", SystemLanguage::Japanese},
    {"ko", SystemLanguage::Korean},        {"lv", SystemLanguage::Latvian},       {"lt", SystemLanguage::Lithuanian},
    {"nb", SystemLanguage::Norwegian},     {"nn", SystemLanguage::Norwegian},     {"no", SystemLanguage::Norwegian},
    {"pl", SystemLanguage::Polish},        {"pt", SystemLanguage::Portuguese},    {"ro", SystemLanguage::Romanian},
    {"ru", SystemLanguage::Russian},       {"sr", SystemLanguage::SerboCroatian}, {"hr", SystemLanguage::SerboCroatian},
    {"bs", SystemLanguage::SerboCroatian}, {"sh", SystemLanguage::SerboCroatian}, {"sk", SystemLanguage::Slovak},
    {"sl", SystemLanguage::Slovenian},     {"es", SystemLanguage::Spanish},       {"sv", SystemLanguage::Swedish},
    {"th", SystemLanguage::Thai},          {"tr", SystemLanguage::Turkish},       {"uk", SystemLanguage::Ukrainian},
    {"vi", SystemLanguage::Vietnamese},    {"zh", SystemLanguage::Chinese},
}};

// Position equals enum value, from Afrikaans at 0 to Unknown at 42, so a new language must be
// added at the same place in both. Hungarian and Hugarian share 18 and therefore one name.
constexpr std::array<std::string_view, 43> Names{
    "Afrikaans",  "Arabic",   "Basque",  "Belarusian",    "Bulgarian",  "Catalan",           "Chinese",
    "Czech",      "Danish",   "Dutch",   "English",       "Estonian",   "Faroese",           "Finnish",
    "French",     "German",   "Greek",   "Hebrew",        "Hungarian",  "Icelandic",         "Indonesian",
    "Italian",    "Japanese", "Korean",  "Latvian",       "Lithuanian", "Norwegian",         "Polish",
    "Portuguese", "Romanian", "Russian", "SerboCroatian", "Slovak",     "Slovenian",         "Spanish",
    "Swedish",    "Thai",     "Turkish", "Ukrainian",     "Vietnamese", "ChineseSimplified", "ChineseTraditional",
    "Unknown"};

// Changes only ASCII letters, so the result does not depend on the process's own locale.
std::string Lower(std::string_view text) {
    std::string lower(text);
    for (char& c : lower) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return lower;
}

SystemLanguage ChineseVariant(std::string_view region) {
    const std::string lower = Lower(region);
    if (lower == "tw" || lower == "hk" || lower == "mo" || lower == "hant") {
        return SystemLanguage::ChineseTraditional;
    }
    if (lower == "cn" || lower == "sg" || lower == "hans") {
        return SystemLanguage::ChineseSimplified;
    }
    // A region outside both groups leaves the script open, so the general value is returned.
    return SystemLanguage::Chinese;
}

} // namespace

std::string_view ToString(SystemLanguage language) {
    const auto index = static_cast<size_t>(language);
    // The bounds check covers values cast from outside the enum; a negative one becomes a huge
    // size_t and also gives "Unknown".
    return index < Names.size() ? Names[index] : "Unknown";
}

// For example, "zh_TW.UTF-8" is cut to "zh_TW", its language part "zh" matches Chinese, and "TW"
// then selects ChineseTraditional. "pt_BR" gives Portuguese, its region being ignored.
SystemLanguage SystemLanguageFromLocale(std::string_view locale) {
    // language[_territory][.codeset][@modifier]
    locale = locale.substr(0, locale.find_first_of(".@"));
    // Compared before lowering, so only these exact spellings count.
    if (locale == "C" || locale == "POSIX") {
        return SystemLanguage::English;
    }
    const size_t separator = locale.find_first_of("_-");
    // With no separator the position is npos, and substr then takes the whole text.
    const std::string language = Lower(locale.substr(0, separator));
    for (const LanguageCode& entry : Codes) {
        if (entry.code == language) {
            if (entry.language == SystemLanguage::Chinese && separator != std::string_view::npos) {
                return ChineseVariant(locale.substr(separator + 1));
            }
            return entry.language;
        }
    }
    return SystemLanguage::Unknown;
}

} // namespace Engine

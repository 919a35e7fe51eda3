#pragma once

#include <string_view>

namespace Engine {

// The operating system's language, with the platform's names and values (Hungarian keeps the
// platform's misspelt name as well).
enum class SystemLanguage {
    Afrikaans = 0,
    Arabic = 1,
    Basque = 2,
    Belarusian = 3,
    Bulgarian = 4,
    Catalan = 5,
    Chinese = 6,
    Czech = 7,
    Danish = 8,
    Dutch = 9,
    English = 10,
    Estonian = 11,
    Faroese = 12,
    Finnish = 13,
    French = 14,
    German = 15,
    Greek = 16,
    Hebrew = 17,
    Hungarian = 18,
    Hugarian = 18,
    Icelandic = 19,
    Indonesian = 20,
    Italian = 21,
    Japanese = 22,
    Korean = 23,
    Latvian = 24,
    Lithuanian = 25,
    Norwegian = 26,
    Polish = 27,
    Portuguese = 28,
    Romanian = 29,
    Russian = 30,
    SerboCroatian = 31,
    Slovak = 32,
    Slovenian = 33,
    Spanish = 34,
    Swedish = 35,
    Thai = 36,
    Turkish = 37,
    Ukrainian = 38,
    Vietnamese = 39,
    ChineseSimplified = 40,
    ChineseTraditional = 41,
    Unknown = 42,
};

[[nodiscard]] std::string_view ToString(SystemLanguage language);

// Maps a POSIX locale name ("de_DE.UTF-8", "pt_BR", "zh_TW") to a language. The plain C/POSIX locale
// counts as English; a name we do not know is Unknown.
[[nodiscard]] SystemLanguage SystemLanguageFromLocale(std::string_view locale);

} // namespace Engine

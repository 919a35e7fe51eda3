/*
 * Gives the application access to the engine's localization settings through plain locale codes
 * instead of locale objects. Each call asks the engine afresh, as nothing is cached here. A locale
 * that cannot be found comes back as an empty optional or leaves the selection alone, rather than
 * raising an error here.
 */
#include "Ostrane.Kavi7/app/EngineLocalePackage.h"

#include "engine/localization/Locale.h"
#include "engine/localization/LocalizationSettings.h"

namespace Ostrane::Kavi7::App {

using Engine::LocalizationSettings;
using Engine::SystemLanguage;

// The views point at string literals, so they stay valid for the whole run.
std::string_view LanguageCode(SystemLanguage language) {
    switch (language) {
    case SystemLanguage::English:
        return "en";
    case SystemLanguage::German:
        return "de";
    case SystemLanguage::French:
        return "fr";
    case SystemLanguage::Spanish:
        return "es";
    case SystemLanguage::Italian:
        return "it";
    case SystemLanguage::Portuguese:
        return "pt";
    case SystemLanguage::Dutch:
        return "nl";
    case SystemLanguage::Polish:
        return "pl";
    case SystemLanguage::Russian:
        return "ru";
    case SystemLanguage::Japanese:
        return "ja";
    case SystemLanguage::Korean:
        return "ko";
    // Chinese without a stated script is treated as Simplified.
    case SystemLanguage::Chinese:
    case SystemLanguage::ChineseSimplified:
        return "zh-Hans";
    case SystemLanguage::ChineseTraditional:
        return "zh-Hant";
    // An empty code means the language has no mapping; LocaleForLanguage relies on this.
    default:
        return {};
    }
}

std::vector<std::string> EngineLocalePackage::AvailableLocales() const {
    std::vector<std::string> codes;
    for (const auto& locale : LocalizationSettings::AvailableLocales()) {
        codes.push_back(locale->code());
    }
    return codes;
}

std::optional<std::string> EngineLocalePackage::LocaleForCode(std::string_view code) const {
    if (const auto locale = LocalizationSettings::GetLocale(code)) {
        // Returns the found locale's own code, not the text that was asked for.
        return locale->code();
    }
    return std::nullopt;
}

std::optional<std::string> EngineLocalePackage::LocaleForLanguage(SystemLanguage language) const {
    const std::string_view code = LanguageCode(language);
    // Two things can leave this empty: a language without a code, which is never looked up, or a
    // code without a locale. Dutch maps to "nl" but yields nothing if no such locale is available.
    return code.empty() ? std::nullopt : LocaleForCode(code);
}

std::string EngineLocalePackage::SelectedLocale() const {
    const auto locale = LocalizationSettings::SelectedLocale();
    // An empty string means that no locale is selected.
    return locale ? locale->code() : std::string();
}

void EngineLocalePackage::SelectLocale(std::string_view code) {
    // An unknown code keeps the current selection.
    if (auto locale = LocalizationSettings::GetLocale(code)) {
        LocalizationSettings::SetSelectedLocale(std::move(locale));
    }
}

bool EngineLocalePackage::HasSettings() const {
    return LocalizationSettings::IsReady();
}

std::string EngineLocalePackage::Lookup(std::string_view table, std::string_view key) const {
    return LocalizationSettings::GetLocalizedString(table, key);
}

} // namespace Ostrane::Kavi7::App

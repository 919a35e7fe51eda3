/*
 * Picks the locale at start, keeps the locale package and the locale setting in step, and turns a
 * key and a category into text. Initialize has a locale chosen, marks the choice as made in the
 * player preferences, then selects it in the package and writes it to the setting. The next start
 * sees the mark and reads the setting instead of asking for the system language. Lookups go
 * straight to the package, so they follow whichever locale it has selected at that moment.
 */
#include "Ostrane.Kavi7/app/LocalisationService.h"

#include <algorithm>

#include "Ostrane.Kavi7/app/GameSettings.h"
#include "Ostrane.Kavi7/app/IApplicationService.h"
#include "Ostrane.Kavi7/app/LocalePackage.h"
#include "engine/core/Exceptions.h"
#include "engine/io/PlayerPrefs.h"

namespace Ostrane::Kavi7::App {

LocalisationService::LocalisationService(IGameSettings& gameSettings, LocalisationConfig localisationConfig,
                                         const IApplicationService& app, ILocalePackage& localePackage)
    : settings(&gameSettings), config(std::move(localisationConfig)), application(&app), package(&localePackage) {}

// Any standard exception ends up in the log, so a failed choice does not stop the start.
void LocalisationService::Initialize() {
    SetLogPrefix("Localisation");
    try {
        const std::string code = ChooseLocale();
        // Written only after ChooseLocale has returned; if that throws, the mark is not written
        // and a first start stays a first start.
        Engine::PlayerPrefs::SetString(ChosenKey, code);
        Log("Locale " + code);
        package->SelectLocale(code);
        settings->Locale().SetValue(code);
        Log("Locale selected: " + code);
    } catch (const std::exception& error) {
        LogError("Choosing the locale failed", &error);
    }
}

std::string LocalisationService::ChooseLocale() {
    std::optional<std::string> candidate;
    if (Engine::PlayerPrefs::HasKey(ChosenKey)) {
        // Passing the stored code through the package turns a locale that is no longer installed
        // into no candidate.
        candidate = package->LocaleForCode(settings->Locale().Value());
    } else {
        const Engine::SystemLanguage language = application->SystemLanguage();
        LogWarning("First start: following the system language " + std::string(Engine::ToString(language)));
        candidate = package->LocaleForLanguage(language);
    }
    if (candidate && IsAllowed(candidate)) {
        return *candidate;
    }
    if (candidate) {
        LogWarning("Locale " + *candidate + " is not offered; using " + std::string(GameSettings::DefaultLocaleCode));
    } else {
        LogError("No locale matches; using " + std::string(GameSettings::DefaultLocaleCode));
    }
    // The default has to be installed but is not checked against the allowed codes. If it is
    // absent, the exception reaches the handler in Initialize.
    const auto fallback = package->LocaleForCode(GameSettings::DefaultLocaleCode);
    if (!fallback) {
        throw Engine::InvalidOperationException("The default locale " + std::string(GameSettings::DefaultLocaleCode) +
                                                " is not installed");
    }
    return *fallback;
}

// Filters the package's locales once and keeps the result, in the package's order. Locales added
// to the package after the first call do not appear, and the returned reference stays good as long
// as the service lives.
const std::vector<std::string>& LocalisationService::GetLocales() {
    if (!allowed) {
        allowed.emplace();
        for (const std::string& code : package->AvailableLocales()) {
            if (std::find(config.allowedCodes.begin(), config.allowedCodes.end(), code) != config.allowedCodes.end()) {
                allowed->push_back(code);
            }
        }
    }
    return *allowed;
}

bool LocalisationService::IsAllowed(const std::optional<std::string>& code) {
    if (!code) {
        return false;
    }
    const auto& locales = GetLocales();
    return std::find(locales.begin(), locales.end(), *code) != locales.end();
}

std::string LocalisationService::CurrentLocale() const {
    return package->SelectedLocale();
}

bool LocalisationService::IsReady() const {
    return package->HasSettings();
}

void LocalisationService::SetLocale(std::string_view code) {
    Log("Locale " + std::string(code));
    package->SelectLocale(code);
    settings->Locale().SetValue(std::string(code));
}

// Five categories share four tables, since General and Dialogs both read the first.
const std::string& LocalisationService::GetTable(TextCategory category) const {
    switch (category) {
    case TextCategory::General:
    case TextCategory::Dialogs:
        return config.tables[0];
    case TextCategory::Messages:
        return config.tables[1];
    case TextCategory::Settings:
        return config.tables[2];
    case TextCategory::Content:
        return config.tables[3];
    }
    throw Engine::ArgumentOutOfRangeException("Text category " + std::to_string(static_cast<int>(category)) +
                                              " is not one of 0 to 4");
}

std::string LocalisationService::GetLocalizedString(std::string_view key, TextCategory category) {
    return package->Lookup(GetTable(category), key);
}

std::string LocalisationService::GetLocalizedString(std::string_view key, TextCategory category,
                                                    std::string_view argument) {
    std::string text = GetLocalizedString(key, category);
    // The search resumes behind the inserted text, so a "{0}" inside the argument is left alone
    // and cannot loop forever. With "{0} of {0}" and "Park", the first hit is at 0, the search
    // goes on from 4 and finds the second at 8.
    for (size_t at = text.find("{0}"); at != std::string::npos; at = text.find("{0}", at + argument.size())) {
        text.replace(at, 3, argument);
    }
    return text;
}

} // namespace Ostrane::Kavi7::App

#pragma once

#include "Ostrane.Kavi7/app/LocalePackage.h"

namespace Ostrane::Kavi7::App {

// The locale package over the engine's localisation settings, so the interface texts that follow the
// engine's selected locale follow the service's choice too.
class EngineLocalePackage final : public ILocalePackage {
public:
    [[nodiscard]] std::vector<std::string> AvailableLocales() const override;
    [[nodiscard]] std::optional<std::string> LocaleForCode(std::string_view code) const override;
    // The locale whose code is the language's ISO code; nothing for a language the game has no code for.
    [[nodiscard]] std::optional<std::string> LocaleForLanguage(Engine::SystemLanguage language) const override;
    [[nodiscard]] std::string SelectedLocale() const override;
    // A code the settings do not offer leaves the selection as it is.
    void SelectLocale(std::string_view code) override;
    [[nodiscard]] bool HasSettings() const override;
    [[nodiscard]] std::string Lookup(std::string_view table, std::string_view key) const override;
};

// The ISO 639-1 code of a language ("de" for German); empty for Unknown and the languages without one.
[[nodiscard]] std::string_view LanguageCode(Engine::SystemLanguage language);

} // namespace Ostrane::Kavi7::App

#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/loop/SystemLanguage.h"

namespace Ostrane::Kavi7::App {

// What the localisation service needs of the locale package: its locales in order, lookup by code and
// by system language, the selected locale and string tables. Locales are named by their code.
class ILocalePackage {
public:
    virtual ~ILocalePackage() = default;
    [[nodiscard]] virtual std::vector<std::string> AvailableLocales() const = 0;
    [[nodiscard]] virtual std::optional<std::string> LocaleForCode(std::string_view code) const = 0;
    [[nodiscard]] virtual std::optional<std::string> LocaleForLanguage(Engine::SystemLanguage language) const = 0;
    [[nodiscard]] virtual std::string SelectedLocale() const = 0;
    virtual void SelectLocale(std::string_view code) = 0;
    [[nodiscard]] virtual bool HasSettings() const = 0;
    // The key itself when the table or the key is missing in the selected locale.
    [[nodiscard]] virtual std::string Lookup(std::string_view table, std::string_view key) const = 0;
};

// A package held in memory: locales added in order with their language, tables per locale.
class MemoryLocalePackage final : public ILocalePackage {
public:
    void AddLocale(std::string code, Engine::SystemLanguage language);
    void AddString(std::string_view code, std::string_view table, std::string_view key, std::string text);

    [[nodiscard]] std::vector<std::string> AvailableLocales() const override;
    [[nodiscard]] std::optional<std::string> LocaleForCode(std::string_view code) const override;
    [[nodiscard]] std::optional<std::string> LocaleForLanguage(Engine::SystemLanguage language) const override;
    [[nodiscard]] std::string SelectedLocale() const override { return selected; }
    void SelectLocale(std::string_view code) override { selected = code; }
    [[nodiscard]] bool HasSettings() const override { return true; }
    [[nodiscard]] std::string Lookup(std::string_view table, std::string_view key) const override;

private:
    std::vector<std::pair<std::string, Engine::SystemLanguage>> locales;
    std::map<std::string, std::string, std::less<>> strings; // "code\ntable\nkey" → text
    std::string selected;
};

} // namespace Ostrane::Kavi7::App

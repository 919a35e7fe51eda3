#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace Ostrane::Kavi7::App {

// Which string table a key is looked up in (General and Dialogs share the first table).
enum class TextCategory { General = 0, Dialogs = 1, Messages = 2, Settings = 3, Content = 4 };

class ILocalisationService {
public:
    virtual ~ILocalisationService() = default;
    // The offered locales (codes), in the package's order.
    [[nodiscard]] virtual const std::vector<std::string>& GetLocales() = 0;
    [[nodiscard]] virtual std::string CurrentLocale() const = 0;
    [[nodiscard]] virtual bool IsReady() const = 0;
    // Selects the locale and stores its code in the locale setting.
    virtual void SetLocale(std::string_view code) = 0;
    // The text for the key in the current locale; the key itself when the table has none. "{0}" in the
    // text is replaced by the argument when one is given.
    [[nodiscard]] virtual std::string GetLocalizedString(std::string_view key, TextCategory category) = 0;
    [[nodiscard]] virtual std::string GetLocalizedString(std::string_view key, TextCategory category,
                                                         std::string_view argument) = 0;
    // Category 3: dialog titles, texts and buttons.
    [[nodiscard]] std::string GetDialogText(std::string_view key) {
        return GetLocalizedString(key, TextCategory::Settings);
    }
    // Category 1: short messages.
    [[nodiscard]] std::string GetMessageText(std::string_view key) {
        return GetLocalizedString(key, TextCategory::Dialogs);
    }
};

} // namespace Ostrane::Kavi7::App

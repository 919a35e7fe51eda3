#pragma once

#include <string>
#include <string_view>

namespace Ostrane::Kavi7::App {

// Which string table a key is looked up in.
enum class TextCategory { General = 0, Dialogs = 1, Messages = 2, Settings = 3, Content = 4 };

class ILocalisationService {
public:
    virtual ~ILocalisationService() = default;
    // The text for the key in the current locale; the key itself when the table has none.
    [[nodiscard]] virtual std::string GetLocalizedString(std::string_view key, TextCategory category) = 0;
};

} // namespace Ostrane::Kavi7::App

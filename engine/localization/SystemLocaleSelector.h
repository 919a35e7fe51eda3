#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace Engine {

class Locale;

// Picks the player's language from the environment: LC_ALL, then LC_MESSAGES, then LANG (the first one
// set and not empty wins, as for POSIX programs). "pt_BR.UTF-8" matches a locale "pt-BR" first, then
// "pt"; Chinese regions pick "zh-Hant" or "zh-Hans". The C and POSIX locales select nothing.
class SystemLocaleSelector {
public:
    using Environment = std::function<std::optional<std::string>(std::string_view name)>;

    // `environment` defaults to the process environment.
    [[nodiscard]] static std::shared_ptr<const Locale>
    GetStartupLocale(std::span<const std::shared_ptr<const Locale>> available, const Environment& environment = {});
};

} // namespace Engine

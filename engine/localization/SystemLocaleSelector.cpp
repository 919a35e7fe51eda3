/*
 * Turns a POSIX locale name into a short list of codes and returns the first available locale that
 * matches one of them. Both sides go through Lower, so case and the choice of '_' or '-' do not
 * matter. The result is null when nothing matches.
 */
#include "engine/localization/SystemLocaleSelector.h"

#include <cstdlib>
#include <vector>

#include "engine/localization/Locale.h"

namespace Engine {

namespace {

std::string Lower(std::string_view text) {
    std::string lower(text);
    for (char& c : lower) {
        c = c == '_' ? '-' : (c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c);
    }
    return lower;
}

// The codes to try for a POSIX locale name, most specific first.
std::vector<std::string> Candidates(std::string_view posix) {
    // Drops the encoding and modifier: "de_DE.UTF-8" becomes "de-de", and "C.UTF-8" becomes "c",
    // which yields no candidates.
    const size_t cut = posix.find_first_of(".@");
    const std::string name = Lower(posix.substr(0, cut));
    if (name.empty() || name == "c" || name == "posix") {
        return {};
    }
    std::vector<std::string> codes{name};
    const size_t dash = name.find('-');
    const std::string language = name.substr(0, dash);
    // The script code goes between the full name and the bare language: "zh_TW" gives "zh-tw",
    // "zh-hant", "zh". Other regions, such as "cn", give "zh-hans".
    if (language == "zh" && dash != std::string::npos) {
        const std::string region = name.substr(dash + 1);
        codes.push_back(region == "tw" || region == "hk" || region == "mo" ? "zh-hant" : "zh-hans");
    }
    if (dash != std::string::npos) {
        codes.push_back(language);
    }
    return codes;
}

} // namespace

std::shared_ptr<const Locale>
SystemLocaleSelector::GetStartupLocale(std::span<const std::shared_ptr<const Locale>> available,
                                       const Environment& environment) {
    const auto read = [&](std::string_view name) -> std::optional<std::string> {
        if (environment) {
            return environment(name);
        }
        const char* value = std::getenv(std::string(name).c_str());
        return value != nullptr ? std::optional<std::string>(value) : std::nullopt;
    };
    std::string posix;
    for (std::string_view name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        // The first non-empty variable decides alone; the later ones are not tried even if its
        // value matches no locale.
        if (auto value = read(name); value && !value->empty()) {
            posix = *value;
            break;
        }
    }
    // Codes form the outer loop so that a more specific match wins whatever the order of the
    // available locales.
    for (const std::string& code : Candidates(posix)) {
        for (const auto& locale : available) {
            if (locale && Lower(locale->code()) == code) {
                return locale;
            }
        }
    }
    return nullptr;
}

} // namespace Engine

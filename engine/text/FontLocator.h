#pragma once

#include <string>
#include <string_view>

namespace Engine {

// Finds installed font files through fontconfig.
class FontLocator {
public:
    // The file of the family's regular (or bold) cut. Empty when fontconfig knows no font of that family
    // in that weight: fontconfig would otherwise hand back its nearest substitute, which is not what
    // the caller asked for.
    [[nodiscard]] static std::string FindFamily(std::string_view family, bool bold = false);
    // The file fontconfig would use for a sans-serif text in the language ("ja", "zh-cn"); empty without
    // any font.
    [[nodiscard]] static std::string FindForLanguage(std::string_view language);
};

} // namespace Engine

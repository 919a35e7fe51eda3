#include "engine/text/FontLocator.h"

#include <string>

#include <fontconfig/fontconfig.h>

namespace Engine {

namespace {

std::string Lower(std::string_view text) {
    std::string lower(text);
    for (char& c : lower) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return lower;
}

// Runs the match and returns the file with the matched family (lower case) and weight.
struct Match {
    std::string file;
    std::string family;
    int weight = FC_WEIGHT_REGULAR;
};

// fontconfig's configuration, loaded once and kept for the run (font lookups are rare).
FcConfig* Config() {
    static FcConfig* config = FcInitLoadConfigAndFonts();
    return config;
}

Match Run(FcPattern* pattern) {
    Match match;
    FcConfig* config = Config();
    if (config == nullptr) {
        FcPatternDestroy(pattern);
        return match;
    }
    FcConfigSubstitute(config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* found = FcFontMatch(config, pattern, &result);
    FcPatternDestroy(pattern);
    if (found == nullptr) {
        return match;
    }
    FcChar8* file = nullptr;
    FcChar8* family = nullptr;
    if (FcPatternGetString(found, FC_FILE, 0, &file) == FcResultMatch && file != nullptr) {
        match.file = reinterpret_cast<const char*>(file);
    }
    if (FcPatternGetString(found, FC_FAMILY, 0, &family) == FcResultMatch && family != nullptr) {
        match.family = Lower(reinterpret_cast<const char*>(family));
    }
    int weight = FC_WEIGHT_REGULAR;
    if (FcPatternGetInteger(found, FC_WEIGHT, 0, &weight) == FcResultMatch) {
        match.weight = weight;
    }
    FcPatternDestroy(found);
    return match;
}

} // namespace

std::string FontLocator::FindFamily(std::string_view family, bool bold) {
    const std::string name(family);
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(name.c_str()));
    FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern, FC_SLANT, FC_SLANT_ROMAN);
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    const Match match = Run(pattern);
    if (match.family != Lower(family)) {
        return {};
    }
    if (bold != (match.weight >= FC_WEIGHT_BOLD)) {
        return {};
    }
    return match.file;
}

std::string FontLocator::FindForLanguage(std::string_view language) {
    const std::string lang(language);
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>("sans-serif"));
    FcPatternAddString(pattern, FC_LANG, reinterpret_cast<const FcChar8*>(lang.c_str()));
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    return Run(pattern).file;
}

} // namespace Engine

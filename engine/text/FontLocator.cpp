#include "engine/text/FontLocator.h"

#include <string>

#include <fontconfig/fontconfig.h>

#if defined(__SANITIZE_ADDRESS__)
#define KAVI7_LSAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KAVI7_LSAN 1
#endif
#endif
#if defined(KAVI7_LSAN)
#include <sanitizer/lsan_interface.h>
#endif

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

FcConfig* LoadConfig() {
#if defined(KAVI7_LSAN)
    // fontconfig 2.14 loses a few bytes while parsing its configuration files; that happens once per
    // run and is not ours to mend, so the leak checker is told to look away for this call only.
    __lsan_disable();
    FcConfig* config = FcInitLoadConfigAndFonts();
    __lsan_enable();
    return config;
#else
    return FcInitLoadConfigAndFonts();
#endif
}

// fontconfig's configuration, loaded once and kept for the run (font lookups are rare).
FcConfig* Config() {
    static FcConfig* config = LoadConfig();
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

/*
 * Maps each screenshot resolution to its name and pixel size through one table indexed by the
 * enumeration's value. Lookups by value go through PresetOf and throw outside the table, while
 * parsing a name scans the table and answers nothing when no entry matches.
 */
#include "Ostrane.Kavi7/app/ScreenshotResolution.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string>

#include "engine/core/Exceptions.h"

namespace Ostrane::Kavi7::App {

namespace {

struct Preset {
    std::string_view name;
    PixelSize size;
};

// The order must follow the enumeration, as the value is the index: 2 gives UltraWide, 3440 x
// 1440.
constexpr std::array<Preset, 4> Presets{{
    {"FullHd", {1920, 1080}},
    {"UltraHd", {3840, 2160}},
    {"UltraWide", {3440, 1440}},
    {"SuperUltraWide", {5120, 1440}},
}};

const Preset& PresetOf(ScreenshotResolution value) {
    const auto index = static_cast<int>(value);
    if (index < 0 || index >= static_cast<int>(Presets.size())) {
        throw Engine::ArgumentOutOfRangeException("Screenshot resolution " + std::to_string(index) +
                                                  " is not one of the presets 0 to 3");
    }
    return Presets[static_cast<size_t>(index)];
}

bool EqualIgnoringCase(std::string_view a, std::string_view b) {
    // Passing both ends makes names of different length unequal, so a mere prefix does not match.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        // tolower is undefined for negative values, which a plain char can hold.
        return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
    });
}

} // namespace

std::string_view ToString(ScreenshotResolution value) {
    return PresetOf(value).name;
}

std::optional<ScreenshotResolution> ParseScreenshotResolution(std::string_view name) {
    for (size_t i = 0; i < Presets.size(); ++i) {
        if (EqualIgnoringCase(Presets[i].name, name)) {
            return static_cast<ScreenshotResolution>(i);
        }
    }
    return std::nullopt;
}

PixelSize SizeOf(ScreenshotResolution value) {
    return PresetOf(value).size;
}

} // namespace Ostrane::Kavi7::App

#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Ostrane.Kavi7/app/ScreenshotResolution.h"

namespace Ostrane::Kavi7::App {

// A screenshot size offered by the settings menu: its label (a localisation key) and the size.
struct ScreenshotPresetOption {
    std::string label;
    ScreenshotResolution value = ScreenshotResolution::FullHd;
};

// Where and how the save games and the profile are written. The names only need to stay the same
// between writing and reading.
struct SaveConfig {
    bool autoLoadLastSave = true;
    std::int32_t formatVersion = 1; // written into every save and profile header
    std::string screenshotFolder = "Screenshots";
    std::string saveFolder = "saves";
    std::string saveExtension = ".city";
    std::string thumbnailExtension = ".jpg";
    std::string profileFolder = "profile";
    std::string profileFileName = "profile";
    std::string profileExtension = ".dat";
    int thumbnailWidth = 480;
    int thumbnailHeight = 270;
    bool savingEnabled = true; // saving is offered and the game saves at quit
    bool pauseMenuOption = false;
    std::vector<ScreenshotPresetOption> screenshotPresetOptions{
        {"screenshot.preset.fullhd", ScreenshotResolution::FullHd},
        {"screenshot.preset.uhd", ScreenshotResolution::UltraHd},
        {"screenshot.preset.wide", ScreenshotResolution::UltraWide},
        {"screenshot.preset.superwide", ScreenshotResolution::SuperUltraWide}};
};

} // namespace Ostrane::Kavi7::App

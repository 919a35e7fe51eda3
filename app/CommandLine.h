#pragma once

#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Kavi7App {

struct LaunchOptions {
    bool help = false;
    bool headless = false;
    int frames = 0; // quit after this many frames; 0 runs until the player quits
    std::string dataDir;
    std::string assetsDir;
    std::string screenshotPath; // the last frame is written here as PNG before the game quits
    std::string playClipPath;   // this sound file is played once, then the game quits
    bool logInput = false;      // log the debug input actions' events (end-to-end input tests)
    bool uiTest = false;        // show the UI test canvas and log its controls (end-to-end UI tests)
    // --set NAME=VALUE: settings written as if the player changed them in the menu, in order.
    std::vector<std::pair<std::string, std::string>> settings;
};

// The text --help prints.
[[nodiscard]] std::string_view Usage();

// Reads the flags (argv without the program name). Throws Engine::ArgumentException naming the flag for
// an unknown flag, a missing value or a frame count that is not a positive whole number.
[[nodiscard]] LaunchOptions ParseCommandLine(std::span<const char* const> arguments);

} // namespace Kavi7App

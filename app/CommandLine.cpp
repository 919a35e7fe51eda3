/*
 * Turns the program's arguments into LaunchOptions in one pass from left to right. Flags with a
 * value fetch it through ValueOf, which moves the loop's index along, and anything not understood
 * throws, so a caller gets complete options or none. The texts are copied into the options, which
 * therefore do not depend on the argument array.
 */
#include "app/CommandLine.h"

#include <charconv>

#include "engine/core/Exceptions.h"

namespace Kavi7App {

namespace {

// Moves `i` onto the value, so the caller's loop steps past it. The next argument is taken
// whatever it looks like, even when it starts with dashes.
std::string_view ValueOf(std::span<const char* const> arguments, size_t& i) {
    const std::string_view flag = arguments[i];
    if (i + 1 >= arguments.size()) {
        throw Engine::ArgumentException(std::string(flag) + " needs a value");
    }
    return arguments[++i];
}

// Refuses "12x", "-3" and numbers too large for an int. Zero is refused as well because
// LaunchOptions uses 0 for no frame limit.
int PositiveCount(std::string_view flag, std::string_view text) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value <= 0) {
        throw Engine::ArgumentException(std::string(flag) + " needs a positive whole number, got '" +
                                        std::string(text) + "'");
    }
    return value;
}

} // namespace

// Kept by hand beside ParseCommandLine, so a new flag needs a line here too.
std::string_view Usage() {
    return "usage: kavi7 [flags]\n"
           "  --help             print this text and exit\n"
           "  --frames N         quit after N frames (through the normal quit path)\n"
           "  --headless         run without a visible window (offscreen rendering, no display needed)\n"
           "  --data-dir DIR     keep saves and the log in DIR instead of $XDG_DATA_HOME/kavi7\n"
           "  --assets-dir DIR   read game content from DIR instead of the assets folder beside the game\n"
           "  --screenshot PATH  write the last frame to PATH as PNG before quitting\n"
           "  --play-clip PATH   play the sound file at PATH once (logging the output sample it starts on)\n"
           "                     and quit when it has played\n"
           "  --log-input        log what the debug input actions (Resources/Input/DebugInput) see\n"
           "  --ui-test          show the UI test canvas and log what its controls do\n"
           "  --set NAME=VALUE   change a setting as the settings menu would (frameRate, generalVolume,\n"
           "                     musicVolume, uiScalePreset, cameraSpeed); it is kept for later runs\n";
}

LaunchOptions ParseCommandLine(std::span<const char* const> arguments) {
    LaunchOptions options;
    // For "--frames 120 --headless", `i` is 0 at the flag, ValueOf moves it to 1, and the loop
    // goes on at 2. A repeated flag overwrites its earlier value, except --set, which collects.
    // --help does not end the loop, so a later unknown flag still throws.
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string_view flag = arguments[i];
        if (flag == "--help" || flag == "-h") {
            options.help = true;
        } else if (flag == "--headless") {
            options.headless = true;
        } else if (flag == "--frames") {
            options.frames = PositiveCount(flag, ValueOf(arguments, i));
        } else if (flag == "--data-dir") {
            options.dataDir = ValueOf(arguments, i);
        } else if (flag == "--assets-dir") {
            options.assetsDir = ValueOf(arguments, i);
        } else if (flag == "--log-input") {
            options.logInput = true;
        } else if (flag == "--set") {
            const std::string_view assignment = ValueOf(arguments, i);
            // Splits at the first '=', so "a=b=c" gives "a" and "b=c". An empty value passes, an
            // empty name does not; whether the setting exists is not checked here.
            const size_t equals = assignment.find('=');
            if (equals == std::string_view::npos || equals == 0) {
                throw Engine::ArgumentException("--set needs NAME=VALUE, got '" + std::string(assignment) + "'");
            }
            options.settings.emplace_back(assignment.substr(0, equals), assignment.substr(equals + 1));
        } else if (flag == "--ui-test") {
            options.uiTest = true;
        } else if (flag == "--screenshot") {
            options.screenshotPath = ValueOf(arguments, i);
        } else if (flag == "--play-clip") {
            options.playClipPath = ValueOf(arguments, i);
        } else {
            throw Engine::ArgumentException("unknown flag '" + std::string(flag) + "'");
        }
    }
    return options;
}

} // namespace Kavi7App

#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

// Opens web addresses in the player's browser and the game's own folders in the file manager, through
// xdg-open started with an argument vector (never a shell). Addresses come from content and link texts,
// so only http and https are opened; folders only when they are, or lie inside, the persistent-data
// folder or a folder the game allowed. Everything else is refused with a warning in the log.
// Main thread; nothing waits for the browser.
class LinkOpener {
public:
    // Receives the argument vector that would be started; returns whether it started.
    using Launcher = std::function<bool(const std::vector<std::string>& arguments)>;

    // True when the address was handed to xdg-open.
    static bool OpenUrl(std::string_view address);
    // Opens the folder (an absolute path; links are resolved before the check) as a file: address.
    static bool OpenFolder(std::string_view path);

    // Lets OpenFolder open this folder and everything inside it (the documents folder of the game).
    static void AllowFolder(std::string path);

    // Replaces starting xdg-open, for tests; an empty launcher restores it.
    static void SetLauncher(Launcher launcher);
    // Forgets the allowed folders and the launcher.
    static void Reset();
};

} // namespace Engine

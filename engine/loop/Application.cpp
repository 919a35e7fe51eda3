/*
 * Holds the program-wide settings in one static AppState and derives the folders from overrides,
 * XDG variables and the executable's location. Quitting takes two steps: Quit only records a
 * request, and CarryOutPendingQuit later asks the handlers and performs the shutdown. Quit and
 * focus handlers run through GuardedCall, one by one. Nothing here takes a lock, so the calls that
 * change the state must not overlap across threads.
 */
#include "engine/loop/Application.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <pwd.h>
#include <system_error>
#include <unistd.h>

#include "engine/core/Debug.h"
#include "engine/core/Guarded.h"
#include "engine/core/HookList.h"
#include "engine/io/PlayerPrefs.h"
#include "engine/loop/detail/LifecycleCalls.h"

#ifndef KAVI7_VERSION
// Used when the build does not define a version.
#define KAVI7_VERSION "0.0.0"
#endif

namespace Engine {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view ProductName = "Kavi7";
constexpr std::string_view FolderName = "kavi7";

struct AppState {
    std::string dataDirOverride;
    std::string assetsDirOverride;
    // The result of the assets search, kept so that the folders are walked only once; empty means
    // not searched yet.
    std::string foundAssetsDir;
    // quitPending is a request that may still be refused; quit is final until Reset.
    bool quitPending = false;
    bool quit = false;
    bool runInBackground = false;
    int targetFrameRate = -1;
    // Starts true, so a first notification of gained focus is not a change and calls no handler.
    bool focused = true;
    HookList<std::function<bool()>> wantsToQuit;
    HookList<std::function<void()>> quitting;
    HookList<std::function<void(bool)>> focusChanged;
};

AppState& State() {
    // Created on first use, so other static initialisers can already register handlers.
    static AppState state;
    return state;
}

std::string Environment(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? std::string(value) : std::string();
}

std::string HomeFolder() {
    std::string home = Environment("HOME");
    if (home.empty()) {
        // Without HOME the folder comes from the user database; if that has none either, the
        // result is empty and paths built on it become relative.
        if (const passwd* entry = getpwuid(getuid()); entry != nullptr && entry->pw_dir != nullptr) {
            home = entry->pw_dir;
        }
    }
    return home;
}

// An XDG base folder: the variable when it holds an absolute path, else the fallback under home.
std::string XdgFolder(const char* variable, const char* fallbackUnderHome) {
    const std::string value = Environment(variable);
    // A relative value is ignored, as the XDG base directory specification asks.
    if (!value.empty() && value.front() == '/') {
        return value;
    }
    return (fs::path(HomeFolder()) / fallbackUnderHome).string();
}

// Reads XDG_DOCUMENTS_DIR="$HOME/..." from the user dirs file; empty when absent.
std::string DocumentsFromUserDirs() {
    std::ifstream file(fs::path(XdgFolder("XDG_CONFIG_HOME", ".config")) / "user-dirs.dirs");
    std::string line;
    constexpr std::string_view Key = "XDG_DOCUMENTS_DIR=";
    while (std::getline(file, line)) {
        if (!line.starts_with(Key)) {
            continue;
        }
        std::string value = line.substr(Key.size());
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"') {
            value = value.substr(1, value.size() - 2);
        }
        // The file is read as plain text, not by a shell, so a leading $HOME is expanded by hand;
        // 5 is the length of "$HOME". With HOME set to /home/me, "$HOME/Docs" becomes
        // /home/me/Docs.
        if (value.starts_with("$HOME")) {
            value = HomeFolder() + value.substr(5);
        }
        // The first matching line decides. A value that is not absolute counts as absent, which
        // sends documentsPath to its default.
        return value.empty() || value.front() != '/' ? std::string() : value;
    }
    return {};
}

std::string FindAssetsFolder() {
    const fs::path start = Application::executableFolder();
    // Walks from the executable's folder up to the root and takes the first match, so a nearer
    // assets folder hides one higher up.
    for (fs::path folder = start; !folder.empty(); folder = folder.parent_path()) {
        std::error_code error;
        if (fs::is_directory(folder / "assets", error)) {
            return (folder / "assets").string();
        }
        // The parent of the root is the root itself, so without this the loop would not end.
        if (folder == folder.root_path()) {
            break;
        }
    }
    // Nothing was found, so this names the folder where it would be expected, even though it does
    // not exist.
    return (start / "assets").string();
}

template <class Handlers, class Call>
void RunHandlers(Handlers& handlers, Call call) {
    // Each handler gets its own guarded call, so the guard applies to one handler and not to the
    // whole round.
    handlers.ForEach(
        [&](const auto& handler) { GuardedCall([&] { call(handler); }, nullptr, "An application handler"); });
}

} // namespace

std::string_view Application::version() {
    return KAVI7_VERSION;
}

std::string_view Application::productName() {
    return ProductName;
}

std::string Application::persistentDataPath() {
    const AppState& state = State();
    const std::string path = !state.dataDirOverride.empty()
                                 ? state.dataDirOverride
                                 : (fs::path(XdgFolder("XDG_DATA_HOME", ".local/share")) / FolderName).string();
    std::error_code error;
    // Runs on every call and does nothing when the folder exists. A failure is only logged and the
    // path is still returned, so callers must handle failing writes themselves.
    fs::create_directories(path, error);
    if (error) {
        Debug::LogError("Cannot create the data folder " + path + ": " + error.message());
    }
    return path;
}

void Application::SetPersistentDataPath(std::string path) {
    State().dataDirOverride = std::move(path);
}

std::string Application::documentsPath() {
    std::string documents = DocumentsFromUserDirs();
    return documents.empty() ? (fs::path(HomeFolder()) / "Documents").string() : documents;
}

std::string Application::dataPath() {
    AppState& state = State();
    // The override is checked before the cached search result, so SetDataPath takes effect even
    // after an earlier call; setting an empty path goes back to the search.
    if (!state.assetsDirOverride.empty()) {
        return state.assetsDirOverride;
    }
    if (state.foundAssetsDir.empty()) {
        state.foundAssetsDir = FindAssetsFolder();
    }
    return state.foundAssetsDir;
}

void Application::SetDataPath(std::string path) {
    State().assetsDirOverride = std::move(path);
}

std::string Application::streamingAssetsPath() {
    return (fs::path(dataPath()) / "StreamingAssets").string();
}

std::string Application::resourcesPath() {
    return (fs::path(dataPath()) / "Resources").string();
}

std::string Application::executableFolder() {
    std::error_code error;
    // On Linux this link names the running binary, whatever the working directory; if it cannot be
    // read, the working directory is used instead.
    const fs::path executable = fs::read_symlink("/proc/self/exe", error);
    return error ? fs::current_path(error).string() : executable.parent_path().string();
}

void Application::Quit() {
    AppState& state = State();
    if (!state.quit) {
        state.quitPending = true;
    }
}

bool Application::isQuitPending() {
    return State().quitPending;
}

bool Application::hasQuit() {
    return State().quit;
}

void Application::CarryOutPendingQuit() {
    AppState& state = State();
    if (!state.quitPending || state.quit) {
        return;
    }
    // Cleared before the handlers are asked, so a refusal uses up this request and a new Quit is
    // needed to ask again.
    state.quitPending = false;
    bool allowed = true;
    // handler() stands before allowed so that every handler is asked even after one has refused;
    // the other order would skip the rest.
    RunHandlers(state.wantsToQuit, [&](const auto& handler) { allowed = handler() && allowed; });
    if (!allowed) {
        return;
    }
    // Set before the callbacks, so they see hasQuit as true and a Quit from one of them is
    // ignored.
    state.quit = true;
    GuardedCall(detail::LifecycleApplicationQuit, nullptr, "OnApplicationQuit");
    RunHandlers(state.quitting, [](const auto& handler) { handler(); });
    // Last, so that what the quitting handlers set is kept too.
    GuardedCall([] { PlayerPrefs::SaveIfLoaded(); }, nullptr, "Saving the player preferences");
}

HookToken Application::AddWantsToQuitHandler(std::function<bool()> handler) {
    return State().wantsToQuit.Add(std::move(handler));
}

HookToken Application::AddQuittingHandler(std::function<void()> handler) {
    return State().quitting.Add(std::move(handler));
}

HookToken Application::AddFocusChangedHandler(std::function<void(bool)> handler) {
    return State().focusChanged.Add(std::move(handler));
}

bool Application::runInBackground() {
    return State().runInBackground;
}

void Application::SetRunInBackground(bool run) {
    State().runInBackground = run;
}

int Application::targetFrameRate() {
    return State().targetFrameRate;
}

void Application::SetTargetFrameRate(int framesPerSecond) {
    // Zero and negative values are all stored as -1, so readers have one value to test for no
    // limit.
    State().targetFrameRate = framesPerSecond > 0 ? framesPerSecond : -1;
}

bool Application::isFocused() {
    return State().focused;
}

void Application::NotifyFocusChanged(bool focused) {
    AppState& state = State();
    if (state.focused == focused) {
        return;
    }
    // Updated before the callbacks, so isFocused already gives the new value inside them.
    state.focused = focused;
    GuardedCall([&] { detail::LifecycleApplicationFocus(focused); }, nullptr, "OnApplicationFocus");
    RunHandlers(state.focusChanged, [focused](const auto& handler) { handler(focused); });
}

SystemLanguage Application::systemLanguage() {
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        // A variable that is set but empty is skipped like an unset one.
        if (const std::string value = Environment(variable); !value.empty()) {
            return SystemLanguageFromLocale(value);
        }
    }
    return SystemLanguage::Unknown;
}

void Application::Reset() {
    // Also drops both path overrides and the cached assets folder, so the next dataPath call
    // searches again.
    State() = AppState{};
}

} // namespace Engine

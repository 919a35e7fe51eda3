/*
 * Runs zenity or kdialog as a child process to let the player pick a file. OpenFile checks the
 * options, picks a program and builds that program's argument vector; RunDialog then waits for the
 * process on a worker and turns its output into a path. A cancelled or failed dialog ends as an
 * empty optional, while bad options throw before anything is started.
 */
#include "engine/services/FileDialog.h"

#include <cstdlib>
#include <string_view>

#include "engine/core/Debug.h"
#include "engine/core/Exceptions.h"
#include "engine/loop/Application.h"
#include "engine/runtime/Tasks.h"
#include "engine/services/detail/Process.h"

namespace Engine {

namespace {

enum class DialogProgram { None, Zenity, KDialog };

bool PrefersKDialog() {
    const char* desktop = std::getenv("XDG_CURRENT_DESKTOP");
    // The variable can hold several names separated by colons, so the text is searched rather than
    // compared whole.
    return desktop != nullptr && std::string_view(desktop).find("KDE") != std::string_view::npos;
}

std::pair<DialogProgram, std::string> FindProgram() {
    const std::string zenity = detail::FindOnPath("zenity");
    const std::string kdialog = detail::FindOnPath("kdialog");
    // With both installed, KDE gets kdialog and other desktops get zenity; with only one
    // installed, that one is used whatever the desktop.
    if (!kdialog.empty() && (PrefersKDialog() || zenity.empty())) {
        return {DialogProgram::KDialog, kdialog};
    }
    if (!zenity.empty()) {
        return {DialogProgram::Zenity, zenity};
    }
    return {DialogProgram::None, {}};
}

void CheckFilterText(std::string_view text, std::string_view what) {
    // Both programs use '|' between a filter's name and its patterns, and kdialog takes one filter
    // per line. In kdialog's filter argument the first pattern comes first, so a leading '-' there
    // would read as an option. Empty text passes.
    const bool bad = text.find_first_of("|\n\r") != std::string_view::npos || (!text.empty() && text.front() == '-');
    if (bad) {
        throw ArgumentException("FileDialog::OpenFile: the filter " + std::string(what) + " '" + std::string(text) +
                                "' may not contain '|' or a line break, nor start with '-'");
    }
}

void CheckOptions(const OpenFileDialogOptions& options) {
    for (const FileDialogFilter& filter : options.filters) {
        CheckFilterText(filter.name, "name");
        for (const std::string& pattern : filter.patterns) {
            CheckFilterText(pattern, "pattern");
            // JoinPatterns puts spaces between patterns, so "my file*" would arrive as the two
            // patterns "my" and "file*".
            if (pattern.find(' ') != std::string::npos) {
                throw ArgumentException("FileDialog::OpenFile: the filter pattern '" + pattern +
                                        "' may not contain a space; give each pattern on its own");
            }
        }
    }
    // KDialogArguments passes the folder as a bare argument, and the leading '/' also keeps it
    // from being read as an option.
    if (!options.folder.empty() && options.folder.front() != '/') {
        throw ArgumentException("FileDialog::OpenFile: the start folder '" + options.folder +
                                "' must be an absolute path, or empty");
    }
}

std::string JoinPatterns(const FileDialogFilter& filter) {
    std::string joined;
    for (const std::string& pattern : filter.patterns) {
        joined += (joined.empty() ? "" : " ") + pattern;
    }
    return joined;
}

// Every value is glued to its option ("--title=..."), so a title starting with '-' stays a value.
std::vector<std::string> ZenityArguments(const std::string& program, const OpenFileDialogOptions& options) {
    std::vector<std::string> arguments = {program, "--file-selection", "--title=" + options.title};
    if (!options.folder.empty()) {
        // The closing slash makes zenity open the folder itself; without it the last part would be
        // taken as a file name to preselect in the parent folder.
        arguments.push_back("--filename=" + options.folder + "/");
    }
    for (const FileDialogFilter& filter : options.filters) {
        arguments.push_back("--file-filter=" + filter.name + " | " + JoinPatterns(filter));
    }
    return arguments;
}

std::vector<std::string> KDialogArguments(const std::string& program, const OpenFileDialogOptions& options) {
    // The first element is the program's own path, as found on PATH. kdialog expects the start
    // folder right after --getopenfilename and the filter text after that, so "." fills the place
    // when no folder is given.
    std::vector<std::string> arguments = {program, "--title=" + options.title, "--getopenfilename",
                                          options.folder.empty() ? "." : options.folder};
    std::string filters;
    for (const FileDialogFilter& filter : options.filters) {
        // Patterns come before the name here, the reverse of zenity's order: "*.png *.jpg|Images",
        // with a line break between filters.
        filters += (filters.empty() ? "" : "\n") + JoinPatterns(filter) + "|" + filter.name;
    }
    if (!filters.empty()) {
        arguments.push_back(filters);
    }
    return arguments;
}

// The first line of what the dialog printed, when it is an absolute path.
std::optional<std::string> ChosenPath(const detail::ProcessResult& result) {
    // A cancelled dialog exits with a code other than zero, so it ends here just like a program
    // that failed to start.
    if (!result.started || result.exitCode != 0) {
        return std::nullopt;
    }
    std::string path = result.output.substr(0, result.output.find('\n'));
    if (path.empty() || path.front() != '/') {
        return std::nullopt;
    }
    return path;
}

// The game waits for its workers when it quits: a dialog still open then is closed, so that the quit
// does not wait for a player who has already left.
Task<std::optional<std::string>> RunDialog(std::vector<std::string> arguments) {
    // The token lives in the coroutine's frame, so the handler stays registered while the dialog
    // is awaited.
    HookToken quitHandler = Application::AddQuittingHandler([] { detail::TerminateRunning(); });
    // The task is made outside the co_await expression: GCC 12 mishandles lambda temporaries there.
    Task<std::optional<std::string>> dialog =
        RunOnWorker([arguments] { return ChosenPath(detail::RunProcess(arguments)); });
    std::optional<std::string> chosen = co_await std::move(dialog);
    quitHandler.Reset();
    co_return chosen;
}

} // namespace

Task<std::optional<std::string>> FileDialog::OpenFile(OpenFileDialogOptions options) {
    // OpenFile is no coroutine itself, so a bad option throws at the call and not at the await,
    // even when no dialog program is installed.
    CheckOptions(options);
    const auto [program, path] = FindProgram();
    if (program == DialogProgram::None) {
        Debug::LogWarning("No file dialog: neither zenity nor kdialog is installed");
        return Task<std::optional<std::string>>::FromResult(std::optional<std::string>());
    }
    std::vector<std::string> arguments =
        program == DialogProgram::Zenity ? ZenityArguments(path, options) : KDialogArguments(path, options);
    // The arguments are moved into the coroutine's own parameter, because this function's locals
    // are gone while the dialog is still open.
    return RunDialog(std::move(arguments));
}

bool FileDialog::IsAvailable() {
    return FindProgram().first != DialogProgram::None;
}

void FileDialog::CloseAll() {
    detail::TerminateRunning();
}

} // namespace Engine

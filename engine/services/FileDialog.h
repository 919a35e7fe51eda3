#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/runtime/Task.h"

namespace Engine {

// One entry of a dialog's file-type list: a name shown to the player and glob patterns ("*.png").
struct FileDialogFilter {
    std::string name;
    std::vector<std::string> patterns;
};

struct OpenFileDialogOptions {
    std::string title = "Open";
    std::vector<FileDialogFilter> filters;
    std::string folder; // absolute folder to start in; empty for the dialog's own choice
};

// The desktop's open-file dialog, through zenity or kdialog (kdialog first on KDE desktops), started
// with an argument vector on a worker, so frames go on while the player chooses. Main thread only.
class FileDialog {
public:
    // Completes with the chosen file's absolute path, or with nothing when the player cancels, when
    // neither program exists or when the dialog fails. Awaiting resumes on the main thread. Names or
    // patterns with '|', a line break or a leading '-' throw ArgumentException (they would break the
    // programs' filter syntax); a relative start folder throws too.
    [[nodiscard]] static Task<std::optional<std::string>> OpenFile(OpenFileDialogOptions options);

    // Whether zenity or kdialog is on PATH.
    [[nodiscard]] static bool IsAvailable();

    // Closes every dialog still open (they complete with nothing). Done by itself when the game quits
    // (Application's quitting handlers), so that no worker waits for a dialog nobody will answer.
    static void CloseAll();
};

} // namespace Engine

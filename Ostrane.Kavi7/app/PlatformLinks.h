#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/runtime/Task.h"

namespace Ostrane::Kavi7::App {

// What the application service needs of the system to hand addresses, folders and a file choice to
// the desktop. The real one runs xdg-open and the dialog tools with an argument vector, never a shell.
class IPlatformLinks {
public:
    virtual ~IPlatformLinks() = default;
    virtual bool OpenUrl(std::string_view address) = 0;
    virtual bool OpenFolder(std::string_view path) = 0;
    // Completes with the chosen file, or nothing when the player cancels or no dialog can be shown;
    // frames go on meanwhile, and awaiting resumes on the main thread.
    [[nodiscard]] virtual Engine::Task<std::optional<std::string>> OpenImageFile() = 0;
};

// True for an absolute http or https address (letter case of the scheme ignored) with a host, and no
// control characters or spaces anywhere.
[[nodiscard]] bool IsWebAddress(std::string_view address);

} // namespace Ostrane::Kavi7::App

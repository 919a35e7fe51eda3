#pragma once

#include "Ostrane.Kavi7/app/PlatformLinks.h"
#include "engine/services/LinkOpener.h"

namespace Ostrane::Kavi7::App {

// Links and folders go to the desktop through the engine's link opener (xdg-open with an argument
// vector, http(s) and the game's own folders only). The file dialog is awaitable in the engine and the
// catalog's caller is not yet, so no file is offered.
class DesktopLinks final : public IPlatformLinks {
public:
    bool OpenUrl(std::string_view address) override { return Engine::LinkOpener::OpenUrl(address); }
    bool OpenFolder(std::string_view path) override { return Engine::LinkOpener::OpenFolder(path); }
    [[nodiscard]] std::optional<std::string> OpenImageFile() override { return std::nullopt; }
};

} // namespace Ostrane::Kavi7::App

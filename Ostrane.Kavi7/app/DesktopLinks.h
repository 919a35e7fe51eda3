#pragma once

#include "Ostrane.Kavi7/app/PlatformLinks.h"
#include "engine/services/FileDialog.h"
#include "engine/services/LinkOpener.h"

namespace Ostrane::Kavi7::App {

// Links and folders go to the desktop through the engine's link opener (xdg-open with an argument
// vector, http(s) and the game's own folders only); pictures are chosen in the desktop's file dialog
// (zenity or kdialog, also with an argument vector).
class DesktopLinks final : public IPlatformLinks {
public:
    bool OpenUrl(std::string_view address) override { return Engine::LinkOpener::OpenUrl(address); }
    bool OpenFolder(std::string_view path) override { return Engine::LinkOpener::OpenFolder(path); }
    [[nodiscard]] Engine::Task<std::optional<std::string>> OpenImageFile() override {
        return Engine::FileDialog::OpenFile(ImageDialog());
    }

    // PNG and JPEG files, the kinds a part's picture can be made of.
    [[nodiscard]] static Engine::OpenFileDialogOptions ImageDialog() {
        return {"Choose a picture", {{"Pictures", {"*.png", "*.jpg", "*.jpeg"}}}, {}};
    }
};

} // namespace Ostrane::Kavi7::App

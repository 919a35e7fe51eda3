#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Ostrane::Kavi7::City {

// Decides which files may become image materials. A path chosen by the player in the file dialog is
// theirs; a path read back from a save (which may come from anyone) must lie in one of the player's
// picture folders or have been chosen in this run. Either way it must be a regular PNG or JPEG file of
// a sane size, so a save cannot make the game read a device, a pipe or a huge file.
class PlayerImageFiles {
public:
    static constexpr std::uint64_t MaxFileBytes = 32ull << 20;

    // The folders a saved path may point into; empty folders are ignored.
    explicit PlayerImageFiles(std::vector<std::string> folders = DefaultFolders());

    // The user's home folder (where their pictures live), when known.
    [[nodiscard]] static std::vector<std::string> DefaultFolders();

    // The resolved path of a file the player just chose. Throws Engine::IOException when it is not a
    // readable image file.
    std::string AcceptChosen(const std::string& path);
    // The resolved path of a file named by a save. Throws Engine::IOException when it is not one of the
    // player's image files.
    [[nodiscard]] std::string CheckSaved(const std::string& path) const;

private:
    [[nodiscard]] static std::string CheckFile(const std::string& path);

    std::vector<std::string> allowedFolders; // resolved
    std::vector<std::string> chosenFiles;    // resolved
};

} // namespace Ostrane::Kavi7::City

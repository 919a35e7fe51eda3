/*
 * Checks image paths before they are used. AcceptChosen and CheckSaved both run CheckFile, which
 * resolves the path and tests type, extension and size. AcceptChosen also remembers the resolved
 * path, and CheckSaved accepts a path that is remembered or lies inside an allowed folder. Files
 * and folders are compared as resolved text, so both sides must stay resolved.
 */
#include "Ostrane.Kavi7/city/PlayerImageFiles.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "engine/core/Exceptions.h"

namespace Ostrane::Kavi7::City {

namespace fs = std::filesystem;

namespace {

bool HasImageExtension(const fs::path& path) {
    std::string extension = path.extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension == ".png" || extension == ".jpg" || extension == ".jpeg";
}

// The character after the shared prefix must be a slash: for the folder /home/a, the file
// /home/ab/x.png shares the prefix but has 'b' there and is refused. A folder that itself ends in
// a slash, such as the root, needs only the prefix.
bool IsInside(const std::string& file, const std::string& folder) {
    if (folder.empty() || file.size() <= folder.size() || file.compare(0, folder.size(), folder) != 0) {
        return false;
    }
    return folder.back() == '/' || file[folder.size()] == '/';
}

} // namespace

PlayerImageFiles::PlayerImageFiles(std::vector<std::string> folders) {
    for (const std::string& folder : folders) {
        std::error_code error;
        // The weak form also resolves a folder that does not exist yet.
        const fs::path resolved = fs::weakly_canonical(folder, error);
        if (!folder.empty() && !error) {
            allowedFolders.push_back(resolved.string());
        }
    }
}

std::vector<std::string> PlayerImageFiles::DefaultFolders() {
    const char* home = std::getenv("HOME");
    if (home == nullptr || *home == '\0') {
        return {};
    }
    return {home};
}

std::string PlayerImageFiles::CheckFile(const std::string& path) {
    if (path.empty() || path.find('\0') != std::string::npos) {
        throw Engine::IOException("No image file was given");
    }
    std::error_code error;
    // Resolving links first makes the later checks see the real target, so a link named x.png to a
    // text file fails on the target's extension.
    const fs::path resolved = fs::canonical(path, error);
    if (error) {
        throw Engine::IOException("The image file '" + path + "' does not exist");
    }
    if (!fs::is_regular_file(resolved, error)) {
        throw Engine::IOException("'" + path + "' is not an image file");
    }
    if (!HasImageExtension(resolved)) {
        throw Engine::IOException("'" + path + "' is not a PNG or JPEG file");
    }
    const std::uintmax_t size = fs::file_size(resolved, error);
    // Exactly 32 MB, 33554432 bytes, still passes; the shift by 20 turns the limit back into 32
    // for the message.
    if (error || size > MaxFileBytes) {
        throw Engine::IOException("The image file '" + path + "' is larger than " + std::to_string(MaxFileBytes >> 20) +
                                  " MB");
    }
    return resolved.string();
}

std::string PlayerImageFiles::AcceptChosen(const std::string& path) {
    std::string resolved = CheckFile(path);
    // Choosing the same file again does not grow the list.
    if (std::find(chosenFiles.begin(), chosenFiles.end(), resolved) == chosenFiles.end()) {
        chosenFiles.push_back(resolved);
    }
    return resolved;
}

std::string PlayerImageFiles::CheckSaved(const std::string& path) const {
    std::string resolved = CheckFile(path);
    const bool chosen = std::find(chosenFiles.begin(), chosenFiles.end(), resolved) != chosenFiles.end();
    const bool inFolder = std::any_of(allowedFolders.begin(), allowedFolders.end(),
                                      [&](const std::string& folder) { return IsInside(resolved, folder); });
    if (!chosen && !inFolder) {
        throw Engine::IOException("The saved image path '" + path + "' is outside the player's picture folders");
    }
    return resolved;
}

} // namespace Ostrane::Kavi7::City

#pragma once

#include <string>
#include <vector>

namespace Engine {

// Folder operations in the platform's style. Listings are sorted by path (byte order) so that callers
// see the same order on every machine. Failures throw IOException naming the path.
class Directory {
public:
    [[nodiscard]] static bool Exists(const std::string& path);
    // Creates the folder and any missing parents; an existing folder is fine.
    static void CreateDirectory(const std::string& path);
    // Paths of the regular files in the folder (and its subfolders when recursive), each as
    // Path::Combine(path, relative name).
    [[nodiscard]] static std::vector<std::string> GetFiles(const std::string& path, bool recursive = false);
    [[nodiscard]] static std::vector<std::string> GetDirectories(const std::string& path, bool recursive = false);
    // Removes the folder; a non-empty one only when recursive.
    static void Delete(const std::string& path, bool recursive = false);
    // Renames the folder; an existing destination is an error.
    static void Move(const std::string& source, const std::string& destination);
    // Copies the folder with everything in it; an existing destination folder is merged into, existing
    // files in it are replaced.
    static void Copy(const std::string& source, const std::string& destination);
};

} // namespace Engine

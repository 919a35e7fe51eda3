#pragma once

#include <string>
#include <string_view>

namespace Engine {

// Path text helpers in the platform's style. Paths use '/' and are not touched on disk, except by
// GetFullPath, which resolves against the current directory.
class Path {
public:
    // Joins two parts with one '/'; a rooted second part replaces the first, an empty part is skipped.
    [[nodiscard]] static std::string Combine(std::string_view first, std::string_view second);
    [[nodiscard]] static std::string Combine(std::string_view first, std::string_view second, std::string_view third);
    // Absolute and normalised ("a/./b/../c" becomes "<cwd>/a/c"), without a trailing '/'.
    [[nodiscard]] static std::string GetFullPath(std::string_view path);
    // Text after the last '/'.
    [[nodiscard]] static std::string GetFileName(std::string_view path);
    [[nodiscard]] static std::string GetFileNameWithoutExtension(std::string_view path);
    // The extension with its dot (".png"), or empty when the file name has none.
    [[nodiscard]] static std::string GetExtension(std::string_view path);
    // Text before the last '/', empty when there is none; "/" for a file in the root.
    [[nodiscard]] static std::string GetDirectoryName(std::string_view path);
    // Replaces (or adds) the extension; `extension` may start with a dot or not, empty removes it.
    [[nodiscard]] static std::string ChangeExtension(std::string_view path, std::string_view extension);
    [[nodiscard]] static bool IsPathRooted(std::string_view path) { return !path.empty() && path.front() == '/'; }
};

} // namespace Engine

/*
 * Splits and joins paths as plain text, searching for the last '/' or '.'; only GetFullPath uses
 * std::filesystem. ExtensionDot decides where an extension starts for both GetExtension and
 * ChangeExtension, so the two agree.
 */
#include "engine/io/Path.h"

#include <filesystem>

namespace Engine {

namespace {

// A dot before the last '/' belongs to a folder name: "a.b/c" has its dot at 1 and its slash at 3,
// so it has no extension.
size_t ExtensionDot(std::string_view path) {
    const size_t slash = path.find_last_of('/');
    const size_t dot = path.find_last_of('.');
    if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash)) {
        return std::string_view::npos;
    }
    return dot;
}

} // namespace

std::string Path::Combine(std::string_view first, std::string_view second) {
    if (second.empty()) {
        return std::string(first);
    }
    if (first.empty() || IsPathRooted(second)) {
        return std::string(second);
    }
    std::string result(first);
    // The first part is known to be non-empty here, as back() requires.
    if (result.back() != '/') {
        result += '/';
    }
    result += second;
    return result;
}

std::string Path::Combine(std::string_view first, std::string_view second, std::string_view third) {
    // A rooted third part drops both earlier ones.
    return Combine(Combine(first, second), third);
}

std::string Path::GetFullPath(std::string_view path) {
    // ".." is resolved textually, without looking at symbolic links.
    std::string full = std::filesystem::absolute(std::filesystem::path(path)).lexically_normal().string();
    // Normalising keeps a trailing '/'; the size test preserves the root "/".
    while (full.size() > 1 && full.back() == '/') {
        full.pop_back();
    }
    return full;
}

std::string Path::GetFileName(std::string_view path) {
    const size_t slash = path.find_last_of('/');
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

std::string Path::GetFileNameWithoutExtension(std::string_view path) {
    const std::string name = GetFileName(path);
    // Only the last dot counts: "a.tar.gz" gives "a.tar", and ".rc" gives an empty name.
    const size_t dot = name.find_last_of('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

std::string Path::GetExtension(std::string_view path) {
    const size_t dot = ExtensionDot(path);
    // A name ending in a dot, such as "name.", has no extension.
    if (dot == std::string_view::npos || dot + 1 == path.size()) {
        return {};
    }
    return std::string(path.substr(dot));
}

std::string Path::GetDirectoryName(std::string_view path) {
    const size_t slash = path.find_last_of('/');
    if (slash == std::string_view::npos) {
        return {};
    }
    // Cutting at 0 would turn "/file" into an empty, relative-looking folder.
    if (slash == 0) {
        return "/";
    }
    return std::string(path.substr(0, slash));
}

std::string Path::ChangeExtension(std::string_view path, std::string_view extension) {
    const size_t dot = ExtensionDot(path);
    std::string result(dot == std::string_view::npos ? path : path.substr(0, dot));
    if (extension.empty()) {
        return result;
    }
    if (extension.front() != '.') {
        result += '.';
    }
    result += extension;
    return result;
}

} // namespace Engine

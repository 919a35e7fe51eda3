/*
 * Folder operations built on std::filesystem calls that report through an error_code, which
 * ThrowIo turns into an IOException naming the path. Both listings run through the List template
 * and differ only in the predicate they pass. Copy is composed from the other methods: it lists
 * the source, recreates its folders, then hands each file to File::Copy. Nothing is kept between
 * calls, so each method checks the disk afresh.
 */
#include "engine/io/Directory.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "engine/core/Exceptions.h"
#include "engine/io/File.h"
#include "engine/io/Path.h"

namespace Engine {

namespace fs = std::filesystem;

namespace {

[[noreturn]] void ThrowIo(const std::string& what, const std::string& path, const std::error_code& error) {
    throw IOException(what + " '" + path + "': " + error.message());
}

// is_directory returns false on a query error too, so a folder that cannot be examined is also
// reported as missing.
void RequireFolder(const std::string& path) {
    std::error_code error;
    if (!fs::is_directory(path, error)) {
        throw IOException("No such folder '" + path + "'");
    }
}

// Entries are rebuilt from the caller's own spelling of the path: for "data", the entry
// "data/a/b.txt" becomes "a/b.txt" and then "data/a/b.txt" through Path::Combine.
template <class Keep>
std::vector<std::string> List(const std::string& path, bool recursive, Keep keep) {
    RequireFolder(path);
    std::vector<std::string> result;
    std::error_code error;
    auto add = [&](const fs::directory_entry& entry) {
        if (keep(entry)) {
            const std::string relative = entry.path().lexically_relative(path).string();
            result.push_back(Path::Combine(path, relative));
        }
    };
    if (recursive) {
        // By default this iterator does not descend into symbolic links to folders.
        for (fs::recursive_directory_iterator it(path, error), end; !error && it != end; it.increment(error)) {
            add(*it);
        }
    } else {
        for (fs::directory_iterator it(path, error), end; !error && it != end; it.increment(error)) {
            add(*it);
        }
    }
    // A failed step ends the loop early, so the partial result is thrown away instead of being
    // returned as complete.
    if (error) {
        ThrowIo("Cannot list", path, error);
    }
    std::sort(result.begin(), result.end());
    return result;
}

} // namespace

bool Directory::Exists(const std::string& path) {
    std::error_code error;
    return !path.empty() && fs::is_directory(path, error);
}

void Directory::CreateDirectory(const std::string& path) {
    std::error_code error;
    fs::create_directories(path, error);
    // create_directories also returns false when the folder was already there, so the result is
    // judged by the error and by what exists afterwards.
    if (error || !Exists(path)) {
        ThrowIo("Cannot create the folder", path, error);
    }
}

std::vector<std::string> Directory::GetFiles(const std::string& path, bool recursive) {
    return List(path, recursive, [](const fs::directory_entry& entry) {
        std::error_code error;
        return entry.is_regular_file(error);
    });
}

std::vector<std::string> Directory::GetDirectories(const std::string& path, bool recursive) {
    return List(path, recursive, [](const fs::directory_entry& entry) {
        // The predicate has its own error_code, so an entry that cannot be examined is left out
        // without ending the listing.
        std::error_code error;
        return entry.is_directory(error);
    });
}

void Directory::Delete(const std::string& path, bool recursive) {
    RequireFolder(path);
    std::error_code error;
    if (recursive) {
        fs::remove_all(path, error);
    } else {
        // Fails with an error on a folder that still has entries.
        fs::remove(path, error);
    }
    if (error) {
        ThrowIo("Cannot delete the folder", path, error);
    }
}

void Directory::Move(const std::string& source, const std::string& destination) {
    RequireFolder(source);
    std::error_code error;
    // On POSIX, rename would silently replace an empty destination folder, hence the explicit
    // check.
    if (fs::exists(destination, error)) {
        throw IOException("Cannot move the folder to '" + destination + "': it exists");
    }
    fs::rename(source, destination, error);
    if (error) {
        ThrowIo("Cannot move the folder '" + source + "' to", destination, error);
    }
}

void Directory::Copy(const std::string& source, const std::string& destination) {
    RequireFolder(source);
    CreateDirectory(destination);
    // Folders come first so that empty ones are copied too and each file finds its parent. Copying
    // "a" to "b" maps "a/x/y.txt" to "b/x/y.txt". An exception part way leaves what was already
    // copied.
    for (const std::string& folder : GetDirectories(source, true)) {
        CreateDirectory(Path::Combine(destination, fs::path(folder).lexically_relative(source).string()));
    }
    for (const std::string& file : GetFiles(source, true)) {
        File::Copy(file, Path::Combine(destination, fs::path(file).lexically_relative(source).string()), true);
    }
}

} // namespace Engine

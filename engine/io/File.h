#pragma once

#include <chrono>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

// File operations in the platform's style. Failures throw IOException naming the path; writes are
// atomic (AtomicFile), so a failed write keeps the old file.
class File {
public:
    // Largest file ReadAllBytes and ReadAllText accept unless told otherwise.
    static constexpr std::uint64_t DefaultMaxReadBytes = 1ull << 30;

    // True for an existing regular file (not a folder).
    [[nodiscard]] static bool Exists(const std::string& path);
    // Throws IOException when the file is missing, unreadable or larger than maxBytes.
    [[nodiscard]] static std::vector<std::uint8_t> ReadAllBytes(const std::string& path,
                                                                std::uint64_t maxBytes = DefaultMaxReadBytes);
    [[nodiscard]] static std::string ReadAllText(const std::string& path, std::uint64_t maxBytes = DefaultMaxReadBytes);
    static void WriteAllBytes(const std::string& path, std::span<const std::uint8_t> bytes);
    static void WriteAllText(const std::string& path, std::string_view text);
    // Copies atomically; without overwrite an existing destination is an error.
    static void Copy(const std::string& source, const std::string& destination, bool overwrite = false);
    // Creates an empty file, or cuts an existing one to length 0 in place, so that its permissions and
    // owner stay as they were (nothing of the old content is worth an atomic replace).
    static void CreateEmpty(const std::string& path);
    // Removes the file; a missing file is not an error.
    static void Delete(const std::string& path);
    // Renames; an existing destination is an error.
    static void Move(const std::string& source, const std::string& destination);
    [[nodiscard]] static std::chrono::system_clock::time_point GetLastWriteTime(const std::string& path);
};

} // namespace Engine

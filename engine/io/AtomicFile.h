#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

// Receives the bytes of a file being written by AtomicFile. Buffers and writes through to the temporary
// file; a failing write throws IOException.
class AtomicFileSink {
public:
    void Write(std::span<const std::uint8_t> bytes);
    void Write(std::string_view text);
    [[nodiscard]] std::uint64_t bytesWritten() const { return total; }

private:
    friend class AtomicFile;
    AtomicFileSink(int fd, std::string tempPath);
    void Flush();

    int fd;
    std::string tempPath;
    std::vector<std::uint8_t> buffer;
    std::uint64_t total = 0;
};

// Replaces a file so that a crash or a failure at any point leaves either the old file or the new one,
// never a mix: the bytes go to a temporary file in the same folder, which is flushed, synced, renamed over
// the target, and the folder is synced. Every file the game writes goes through here. A save killed
// half way leaves its temporary file ("<file>.tmp-<random>"); the next successful save of that file
// removes it, and never one that another save is still writing.
class AtomicFile {
public:
    using Writer = std::function<void(AtomicFileSink& sink)>;

    // Throws IOException (naming the path) when the file cannot be written; the old file is then intact
    // and no temporary file is left behind.
    static void Write(const std::string& path, std::span<const std::uint8_t> bytes);
    static void Write(const std::string& path, std::string_view text);
    // The writer may throw; its exception reaches the caller after the temporary file was removed.
    static void Write(const std::string& path, const Writer& writer);
};

} // namespace Engine

#include "engine/io/AtomicFile.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <random>
#include <string>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

#include "engine/core/Exceptions.h"
#include "engine/io/Path.h"

namespace Engine {

namespace {

constexpr size_t SinkBufferSize = 64 * 1024;

std::string ErrorText(int error) {
    return std::strerror(error);
}

[[noreturn]] void ThrowIo(const std::string& what, const std::string& path, int error) {
    throw IOException(what + " '" + path + "': " + ErrorText(error));
}

// Temporaries are named "<file>.tmp-<random>". A save holds an exclusive lock on its temporary from
// creation to rename; the lock dies with a killed process, which is how a later save tells a stale
// temporary from one another save is writing right now. Process ids would not do: a container or
// sandbox gives the game the same pid on every launch.
constexpr std::string_view TempInfix = ".tmp-";
constexpr int MaxNameAttempts = 100;

std::string RandomSuffix() {
    std::uint64_t bits = 0;
    if (::getrandom(&bits, sizeof(bits), GRND_NONBLOCK) != static_cast<ssize_t>(sizeof(bits))) {
        thread_local std::mt19937_64 fallback{std::random_device{}()};
        bits = fallback();
    }
    static constexpr char Digits[] = "0123456789abcdefghijklmnopqrstuv";
    std::string suffix;
    for (int i = 0; i < 12; ++i, bits >>= 5) {
        suffix += Digits[bits & 31];
    }
    return suffix;
}

// True while the name still refers to the open file (a cleaner may have removed it).
bool NameIsFile(int fd, const std::string& name) {
    struct stat opened {};
    struct stat named {};
    return ::fstat(fd, &opened) == 0 && ::lstat(name.c_str(), &named) == 0 && opened.st_dev == named.st_dev &&
           opened.st_ino == named.st_ino;
}

struct Temporary {
    int fd;
    std::string path;
};

Temporary CreateTemporary(const std::string& path) {
    for (int attempt = 0; attempt < MaxNameAttempts; ++attempt) {
        std::string tempPath = path + std::string(TempInfix) + RandomSuffix();
        const int fd = ::open(tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd < 0) {
            if (errno == EEXIST) {
                continue;
            }
            ThrowIo("Cannot create a temporary file for", path, errno);
        }
        // A filesystem without locks gets no cleaning, not a failed save.
        const bool locked = ::flock(fd, LOCK_EX) == 0;
        if (!locked || NameIsFile(fd, tempPath)) {
            return {fd, std::move(tempPath)};
        }
        ::close(fd); // taken for stale between open and lock: start over with a new name
    }
    throw IOException("Cannot create a temporary file for '" + path + "': no free name after " +
                      std::to_string(MaxNameAttempts) + " attempts");
}

// Removes temporaries of this file left by saves that were killed: those nobody holds locked.
void RemoveStaleTemporaries(const std::string& path) {
    const std::filesystem::path target(path);
    const std::filesystem::path folder = target.has_parent_path() ? target.parent_path() : ".";
    const std::string prefix = target.filename().string() + std::string(TempInfix);
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        const std::string name = entry.path().filename().string();
        if (!name.starts_with(prefix)) {
            continue;
        }
        const std::string candidate = entry.path().string();
        const int fd = ::open(candidate.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) {
            continue;
        }
        struct stat info {};
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) &&
            NameIsFile(fd, candidate)) {
            ::unlink(candidate.c_str());
        }
        ::close(fd);
    }
}

void SyncDirectory(const std::string& path) {
    const std::string dir = Path::GetDirectoryName(path);
    const int fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        return; // the rename already happened; a folder we cannot open for syncing is not a failed write
    }
    ::fsync(fd);
    ::close(fd);
}

} // namespace

AtomicFileSink::AtomicFileSink(int fd, std::string tempPath) : fd(fd), tempPath(std::move(tempPath)) {
    buffer.reserve(SinkBufferSize);
}

void AtomicFileSink::Write(std::span<const std::uint8_t> bytes) {
    total += bytes.size();
    if (buffer.size() + bytes.size() > SinkBufferSize) {
        Flush();
    }
    if (bytes.size() >= SinkBufferSize) {
        const std::uint8_t* data = bytes.data();
        size_t left = bytes.size();
        while (left > 0) {
            const ssize_t written = ::write(fd, data, left);
            if (written < 0) {
                if (errno == EINTR) {
                    continue;
                }
                ThrowIo("Cannot write", tempPath, errno);
            }
            data += written;
            left -= static_cast<size_t>(written);
        }
        return;
    }
    buffer.insert(buffer.end(), bytes.begin(), bytes.end());
}

void AtomicFileSink::Write(std::string_view text) {
    Write(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

void AtomicFileSink::Flush() {
    size_t offset = 0;
    while (offset < buffer.size()) {
        const ssize_t written = ::write(fd, buffer.data() + offset, buffer.size() - offset);
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            ThrowIo("Cannot write", tempPath, errno);
        }
        offset += static_cast<size_t>(written);
    }
    buffer.clear();
}

void AtomicFile::Write(const std::string& path, std::span<const std::uint8_t> bytes) {
    Write(path, [bytes](AtomicFileSink& sink) { sink.Write(bytes); });
}

void AtomicFile::Write(const std::string& path, std::string_view text) {
    Write(path, [text](AtomicFileSink& sink) { sink.Write(text); });
}

void AtomicFile::Write(const std::string& path, const Writer& writer) {
    if (path.empty()) {
        throw ArgumentException("AtomicFile::Write needs a file path, got an empty one");
    }
    const auto [fd, tempPath] = CreateTemporary(path);
    try {
        AtomicFileSink sink(fd, tempPath);
        writer(sink);
        sink.Flush();
        if (::fsync(fd) != 0) {
            ThrowIo("Cannot sync", tempPath, errno);
        }
        // Renamed while still open, so the lock guards the temporary until it has its final name.
        if (::rename(tempPath.c_str(), path.c_str()) != 0) {
            ThrowIo("Cannot replace", path, errno);
        }
    } catch (...) {
        ::close(fd);
        ::unlink(tempPath.c_str());
        throw;
    }
    // The bytes are synced and in place: a close error now cannot mean lost data.
    ::close(fd);
    SyncDirectory(path);
    RemoveStaleTemporaries(path);
}

} // namespace Engine

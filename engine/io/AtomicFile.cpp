#include "engine/io/AtomicFile.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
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

std::string MakeTempPath(const std::string& path) {
    static std::atomic<unsigned> counter{0};
    return path + ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(counter.fetch_add(1));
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
    const std::string tempPath = MakeTempPath(path);
    const int fd = ::open(tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) {
        ThrowIo("Cannot create a temporary file for", path, errno);
    }
    bool open = true;
    try {
        AtomicFileSink sink(fd, tempPath);
        writer(sink);
        sink.Flush();
        if (::fsync(fd) != 0) {
            ThrowIo("Cannot sync", tempPath, errno);
        }
        open = false; // Linux releases the descriptor even when close reports an error
        if (::close(fd) != 0) {
            ThrowIo("Cannot close", tempPath, errno);
        }
    } catch (...) {
        if (open) {
            ::close(fd);
        }
        ::unlink(tempPath.c_str());
        throw;
    }
    if (::rename(tempPath.c_str(), path.c_str()) != 0) {
        const int error = errno;
        ::unlink(tempPath.c_str());
        ThrowIo("Cannot replace", path, error);
    }
    SyncDirectory(path);
}

} // namespace Engine

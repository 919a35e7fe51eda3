/*
 * Whole-file reads with a size cap, plus copying, moving, deleting and querying single files. Both
 * read methods share ReadWhole, which differs only in the buffer type it fills. Full writes and
 * copies go through AtomicFile::Write, so the target changes only at the final rename, while
 * CreateEmpty truncates in place and Move is a plain rename. Failures reported through an
 * error_code or errno become IOExceptions.
 */
#include "engine/io/File.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <unistd.h>

#include "engine/core/Exceptions.h"
#include "engine/io/AtomicFile.h"

namespace Engine {

namespace fs = std::filesystem;

namespace {

[[noreturn]] void ThrowIo(const std::string& what, const std::string& path, const std::error_code& error) {
    throw IOException(what + " '" + path + "': " + error.message());
}

// Reads the whole file into `out` (a vector of bytes or a string) after checking its size.
template <class Buffer>
Buffer ReadWhole(const std::string& path, std::uint64_t maxBytes) {
    std::error_code error;
    if (!fs::is_regular_file(path, error)) {
        throw IOException("Cannot read '" + path + "': no such file");
    }
    const std::uintmax_t size = fs::file_size(path, error);
    if (error) {
        ThrowIo("Cannot read", path, error);
    }
    // Checked before the buffer is allocated, so an oversized file costs no memory.
    if (size > maxBytes) {
        throw IOException("Cannot read '" + path + "': " + std::to_string(size) + " bytes, more than the limit of " +
                          std::to_string(maxBytes));
    }
    std::ifstream stream(path, std::ios::binary);
    if (!stream) {
        throw IOException("Cannot open '" + path + "': " + std::strerror(errno));
    }
    Buffer buffer;
    buffer.resize(static_cast<size_t>(size));
    stream.read(reinterpret_cast<char*>(buffer.data()), static_cast<std::streamsize>(size));
    // Exactly the size measured earlier is requested, so a short count means the file shrank or a
    // read failed in between. An empty file passes with 0 equal to 0.
    if (static_cast<std::uintmax_t>(stream.gcount()) != size) {
        throw IOException("Cannot read '" + path + "': the file changed size while being read");
    }
    return buffer;
}

} // namespace

// Follows symbolic links, and answers false when the path cannot be examined.
bool File::Exists(const std::string& path) {
    std::error_code error;
    return !path.empty() && fs::is_regular_file(path, error);
}

std::vector<std::uint8_t> File::ReadAllBytes(const std::string& path, std::uint64_t maxBytes) {
    return ReadWhole<std::vector<std::uint8_t>>(path, maxBytes);
}

// The bytes are returned unchanged: no encoding check and no line-end conversion.
std::string File::ReadAllText(const std::string& path, std::uint64_t maxBytes) {
    return ReadWhole<std::string>(path, maxBytes);
}

void File::WriteAllBytes(const std::string& path, std::span<const std::uint8_t> bytes) {
    AtomicFile::Write(path, bytes);
}

void File::WriteAllText(const std::string& path, std::string_view text) {
    AtomicFile::Write(path, text);
}

void File::Copy(const std::string& source, const std::string& destination, bool overwrite) {
    if (!Exists(source)) {
        throw IOException("Cannot copy '" + source + "': no such file");
    }
    std::error_code error;
    if (!overwrite && fs::exists(destination, error)) {
        throw IOException("Cannot copy to '" + destination + "': the file exists");
    }
    std::ifstream stream(source, std::ios::binary);
    if (!stream) {
        throw IOException("Cannot open '" + source + "': " + std::strerror(errno));
    }
    // The lambda runs inside AtomicFile::Write, so an exception from it discards the temporary
    // file and leaves the old destination in place.
    AtomicFile::Write(destination, [&](AtomicFileSink& sink) {
        std::vector<std::uint8_t> chunk(256 * 1024);
        // The last, short read sets the stream's fail state but gcount still holds its bytes, so
        // they are written before the loop ends. A 600 KiB file arrives as 256, 256 and 88 KiB;
        // one of exactly 512 KiB ends with a harmless write of 0 bytes.
        while (stream) {
            stream.read(reinterpret_cast<char*>(chunk.data()), static_cast<std::streamsize>(chunk.size()));
            sink.Write(std::span(chunk.data(), static_cast<size_t>(stream.gcount())));
        }
        // End of file also stops the loop; only bad() tells a real read error from it, and without
        // this check a truncated copy would replace the destination.
        if (stream.bad()) {
            throw IOException("Cannot read '" + source + "' while copying it");
        }
    });
}

void File::CreateEmpty(const std::string& path) {
    int fd = -1;
    do {
        // The mode applies only to a newly created file and is reduced by the umask.
        fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        ThrowIo("Cannot create", path, std::error_code(errno, std::generic_category()));
    }
    // On Linux the descriptor is released even when close reports EINTR, so that case counts as
    // closed and is not retried.
    if (::close(fd) != 0 && errno != EINTR) {
        ThrowIo("Cannot close", path, std::error_code(errno, std::generic_category()));
    }
}

void File::Delete(const std::string& path) {
    std::error_code error;
    // fs::remove would also delete an empty folder, so folders are refused first.
    if (fs::is_directory(path, error)) {
        throw IOException("Cannot delete '" + path + "' as a file: it is a folder");
    }
    fs::remove(path, error);
    if (error) {
        ThrowIo("Cannot delete", path, error);
    }
}

void File::Move(const std::string& source, const std::string& destination) {
    std::error_code error;
    if (!Exists(source)) {
        throw IOException("Cannot move '" + source + "': no such file");
    }
    // On POSIX, rename replaces an existing file without asking, so the destination is checked
    // beforehand.
    if (fs::exists(destination, error)) {
        throw IOException("Cannot move to '" + destination + "': the file exists");
    }
    // A rename cannot cross filesystems; that case ends in the exception below, with no fallback
    // to copying.
    fs::rename(source, destination, error);
    if (error) {
        ThrowIo("Cannot move '" + source + "' to", destination, error);
    }
}

std::chrono::system_clock::time_point File::GetLastWriteTime(const std::string& path) {
    std::error_code error;
    const fs::file_time_type time = fs::last_write_time(path, error);
    if (error) {
        ThrowIo("Cannot read the write time of", path, error);
    }
    // The epoch of file_clock depends on the library, so the time is converted to the system clock
    // before its precision is adjusted.
    return std::chrono::time_point_cast<std::chrono::system_clock::duration>(std::chrono::file_clock::to_sys(time));
}

} // namespace Engine

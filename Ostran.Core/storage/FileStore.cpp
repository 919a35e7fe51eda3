/*
 * Saves and loads encoded dictionaries and images as whole files below a base directory. GetPath
 * turns a folder and file name into a full path, the codec converts between values and bytes, and
 * saved data goes through an atomic write. The asynchronous saves prepare their input first and
 * then await a worker job, while the asynchronous load, existence check and empty-file creation do
 * their work on the calling thread and return a finished task. Synchronous loads throw on failure;
 * asynchronous ones log it and return an empty dictionary.
 */
#include "Ostran.Core/storage/FileStore.h"

#include <optional>
#include <span>
#include <typeinfo>
#include <vector>

#include "Ostran.Core/capture/CameraCapture.h"
#include "engine/core/Debug.h"
#include "engine/core/Exceptions.h"
#include "engine/core/TypeName.h"
#include "engine/io/AtomicFile.h"
#include "engine/io/Directory.h"
#include "engine/io/File.h"
#include "engine/io/Path.h"
#include "engine/io/ValueCodec.h"
#include "engine/runtime/Tasks.h"

namespace Ostran::Core {

using Engine::Debug;
using Engine::Task;
using Engine::Value;
using Engine::ValueDictionary;

namespace {

// Callers may pass null when they do not care about the status.
void Report(LoadStatus* out, LoadStatus status) {
    if (out != nullptr) {
        *out = status;
    }
}

// The atomic write of a whole file on the worker pool. The callable and the task are named locals, not
// temporaries in the co_await: g++ 12 may destroy temporaries of a co_await expression twice.
Task<void> WriteOnWorker(std::string path, std::vector<std::uint8_t> bytes) {
    auto write = [path = std::move(path), bytes = std::move(bytes)] { Engine::AtomicFile::Write(path, bytes); };
    Task<void> job = Engine::RunOnWorker(std::move(write));
    return job;
}

// The snapshot is shared only to fit the worker pool's copyable job; nothing else holds it.
Task<void> BuildAndWriteOnWorker(std::string path, std::unique_ptr<IStateSnapshot> data) {
    // Build and the encoding both run on the worker, unlike in SaveAsync, so the snapshot must not
    // rely on state that other threads are still changing.
    auto write = [path = std::move(path), data = std::shared_ptr<IStateSnapshot>(std::move(data))] {
        Engine::AtomicFile::Write(path, Engine::ValueCodec::Encode(data->Build()));
    };
    Task<void> job = Engine::RunOnWorker(std::move(write));
    return job;
}

void LogMissing(const std::string& path) {
    Debug::LogWarning("FileStore: no file at '" + path + "'; starting with an empty dictionary.");
}

// The error's type and message, as a failed load reports it.
std::string FullText(const std::exception& error) {
    return Engine::detail::DemangledName(typeid(error)) + ": " + error.what();
}

void LogLoadFailed(const std::exception& error) {
    Debug::LogError("FileStore: load failed: " + FullText(error));
}

// The whole file, or nothing (and a warning) when there is no file. Throws Engine::IOException when it
// cannot be opened or read.
std::optional<std::vector<std::uint8_t>> ReadFile(const std::string& path) {
    if (!Engine::File::Exists(path)) {
        LogMissing(path);
        return std::nullopt;
    }
    // The read is capped at the codec's default byte limit.
    return Engine::File::ReadAllBytes(path, Engine::ValueCodecLimits{}.maxBytes);
}

// Throws Engine::FormatException for bytes that are not a saved dictionary (a stored null included).
ValueDictionary Decode(const std::vector<std::uint8_t>& bytes, const std::string& path) {
    Value root = Engine::ValueCodec::Decode(bytes, path);
    if (root.kind() != Engine::ValueKind::Dictionary) {
        throw Engine::FormatException("'" + path + "' holds a " + std::string(Engine::ToString(root.kind())) +
                                      ", not a dictionary.");
    }
    // Moves the dictionary out of the local root, which avoids copying the whole tree.
    return std::move(root.AsDictionary());
}

} // namespace

FileStore::FileStore(std::string baseDirectory) : baseDirectory(std::move(baseDirectory)) {
    // The this-> matters: the parameter has the same name as the member and has already been moved
    // from.
    if (!Engine::Directory::Exists(this->baseDirectory)) {
        Engine::Directory::CreateDirectory(this->baseDirectory);
    }
}

std::string FileStore::GetPath(std::string_view folder, std::string_view fileName) const {
    // The two parts are joined without a separator, so the folder must bring its own: "saves/" and
    // "a" give "saves/a", but "saves" and "a" give "savesa".
    const std::string joined = std::string(folder) + std::string(fileName);
    return Engine::Path::GetFullPath(Engine::Path::Combine(baseDirectory, joined));
}

bool FileStore::Exists(std::string_view folder, std::string_view fileName) const {
    return Engine::File::Exists(GetPath(folder, fileName));
}

Task<bool> FileStore::ExistsAsync(std::string_view folder, std::string_view fileName) const {
    return Task<bool>::FromResult(Exists(folder, fileName));
}

void FileStore::Save(std::string_view folder, std::string_view fileName, const Value& data) const {
    // The data is encoded before Write is entered, so a value that fails to encode leaves an
    // existing file untouched.
    Engine::AtomicFile::Write(GetPath(folder, fileName), Engine::ValueCodec::Encode(data));
}

// Encoding happens before the first suspension, on the calling thread; a failure there faults the task.
Task<void> FileStore::SaveAsync(std::string_view folder, std::string_view fileName, const Value& data) const {
    // The path is built as an owned string before suspending, because the caller's views may be
    // gone by the time the job finishes.
    std::string path = GetPath(folder, fileName);
    std::vector<std::uint8_t> bytes = Engine::ValueCodec::Encode(data);
    Task<void> job = WriteOnWorker(std::move(path), std::move(bytes));
    co_await job;
}

Task<void> FileStore::SaveSnapshotAsync(std::string_view folder, std::string_view fileName,
                                        std::unique_ptr<IStateSnapshot> data) const {
    // Since this is a coroutine, the exception faults the returned task and surfaces when that is
    // awaited.
    if (!data) {
        throw Engine::ArgumentNullException("FileStore::SaveSnapshotAsync needs a snapshot to save");
    }
    std::string path = GetPath(folder, fileName);
    // Ownership of the snapshot passes to the job, so the caller cannot change it while it is
    // being written.
    Task<void> job = BuildAndWriteOnWorker(std::move(path), std::move(data));
    co_await job;
}

ValueDictionary FileStore::LoadDictionary(std::string_view folder, std::string_view fileName,
                                          LoadStatus* status) const {
    return LoadDictionary(GetPath(folder, fileName), status);
}

// A file that cannot be opened says so once; one that opens but does not decode is reported as damaged
// (a warning naming the file) and as a failed load, the same two lines every caller of the synchronous
// form sees.
ValueDictionary FileStore::LoadDictionary(const std::string& fullPath, LoadStatus* status) const {
    // Set up front so that every path that throws leaves Damaged behind, including a file that
    // exists but cannot be opened.
    Report(status, LoadStatus::Damaged);
    std::optional<std::vector<std::uint8_t>> bytes;
    try {
        bytes = ReadFile(fullPath);
    } catch (const Engine::Exception& error) {
        LogLoadFailed(error);
        throw;
    }
    // A missing file and a file of zero bytes both give an empty dictionary without an error; only
    // the status tells them apart.
    if (!bytes || bytes->empty()) {
        Report(status, bytes ? LoadStatus::Empty : LoadStatus::Missing);
        return {};
    }
    try {
        ValueDictionary dictionary = Decode(*bytes, fullPath);
        // Reported only once decoding has succeeded, so Loaded means the dictionary is complete.
        Report(status, LoadStatus::Loaded);
        return dictionary;
    } catch (const Engine::Exception& error) {
        Debug::LogWarning("FileStore: could not read '" + fullPath + "': " + FullText(error));
        LogLoadFailed(error);
        throw;
    }
}

Task<ValueDictionary> FileStore::LoadDictionaryAsync(std::string_view folder, std::string_view fileName,
                                                     LoadStatus* status) const {
    return LoadDictionaryAsync(GetPath(folder, fileName), status);
}

Task<ValueDictionary> FileStore::LoadDictionaryAsync(const std::string& fullPath, LoadStatus* status) const {
    const std::string path = GetPath(fullPath, "");
    // Stays Damaged if reading or decoding throws. As the error is not passed on, the status is
    // the caller's only way to tell a failed load from an empty one.
    LoadStatus result = LoadStatus::Damaged;
    ValueDictionary dictionary;
    try {
        const std::optional<std::vector<std::uint8_t>> bytes = ReadFile(path);
        if (!bytes || bytes->empty()) {
            result = bytes ? LoadStatus::Empty : LoadStatus::Missing;
        } else {
            // Assigned only after a full decode, so a damaged file never yields a partly filled
            // dictionary.
            dictionary = Decode(*bytes, path);
            result = LoadStatus::Loaded;
        }
    } catch (const Engine::Exception& error) {
        LogLoadFailed(error);
    }
    Report(status, result);
    // All the work is already done on the calling thread by now, so a large file holds up the
    // caller despite the task.
    return Task<ValueDictionary>::FromResult(std::move(dictionary));
}

namespace {
// Turns a capture without an image into an exception, so that neither caller goes on to write a
// file.
std::vector<std::uint8_t> CaptureOrThrow(Engine::Camera* camera, int width, int height) {
    auto bytes = CameraCapture::CaptureJpg(camera, width, height);
    if (!bytes) {
        throw Engine::ArgumentNullException("The camera capture gave no image to write.");
    }
    return std::move(*bytes);
}
} // namespace

std::string FileStore::SaveCameraImage(std::string_view folder, std::string_view fileName, Engine::Camera* camera,
                                       int width, int height) const {
    std::string path = GetPath(folder, fileName);
    Engine::AtomicFile::Write(path, CaptureOrThrow(camera, width, height));
    return path;
}

Task<std::string> FileStore::SaveCameraImageAsync(std::string_view folder, std::string_view fileName,
                                                  Engine::Camera* camera, int width, int height) const {
    std::string path = GetPath(folder, fileName);
    // The capture runs on the calling thread before the first suspension; only the finished bytes
    // go to the worker.
    std::vector<std::uint8_t> bytes = CaptureOrThrow(camera, width, height);
    // The path is copied into the job, not moved, because it is also the result returned below.
    Task<void> job = WriteOnWorker(path, std::move(bytes));
    co_await job;
    co_return path;
}

std::string FileStore::SaveImage(std::string_view folder, std::string_view fileName,
                                 std::span<const std::uint8_t> bytes) const {
    std::string path = GetPath(folder, fileName);
    Engine::AtomicFile::Write(path, bytes);
    return path;
}

Task<std::string> FileStore::SaveImageAsync(std::string_view folder, std::string_view fileName,
                                            std::span<const std::uint8_t> bytes) const {
    std::string path = GetPath(folder, fileName);
    // The span does not own its bytes, so the job gets a copy and the caller may release the
    // buffer while the write is still running.
    std::vector<std::uint8_t> copy(bytes.begin(), bytes.end());
    Task<void> job = WriteOnWorker(path, std::move(copy));
    co_await job;
    co_return path;
}

void FileStore::CreateEmptyFile(std::string_view folder, std::string_view fileName) const {
    Engine::File::CreateEmpty(GetPath(folder, fileName));
}

Task<void> FileStore::CreateEmptyFileAsync(std::string_view folder, std::string_view fileName) const {
    // This is a plain function, not a coroutine, so without the catch a failure would be thrown at
    // the call itself and not arrive through the task.
    try {
        CreateEmptyFile(folder, fileName);
    } catch (...) {
        return Task<void>::FromException(std::current_exception());
    }
    return Engine::CompletedTask();
}

} // namespace Ostran::Core

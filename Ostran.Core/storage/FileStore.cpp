#include "Ostran.Core/storage/FileStore.h"

#include <span>
#include <vector>

#include "Ostran.Core/capture/CameraCapture.h"
#include "engine/core/Debug.h"
#include "engine/core/Exceptions.h"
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

void LogMissing(const std::string& path) {
    Debug::LogWarning("FileStore: no file at '" + path + "'; starting with an empty dictionary.");
}

} // namespace

FileStore::FileStore(std::string baseDirectory) : baseDirectory(std::move(baseDirectory)) {
    if (!Engine::Directory::Exists(this->baseDirectory)) {
        Engine::Directory::CreateDirectory(this->baseDirectory);
    }
}

std::string FileStore::GetPath(std::string_view folder, std::string_view fileName) const {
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
    Engine::AtomicFile::Write(GetPath(folder, fileName), Engine::ValueCodec::Encode(data));
}

// Encoding happens before the first suspension, on the calling thread; a failure there faults the task.
Task<void> FileStore::SaveAsync(std::string_view folder, std::string_view fileName, const Value& data) const {
    std::string path = GetPath(folder, fileName);
    std::vector<std::uint8_t> bytes = Engine::ValueCodec::Encode(data);
    Task<void> job = WriteOnWorker(std::move(path), std::move(bytes));
    co_await job;
}

ValueDictionary FileStore::Read(const std::string& fullPath, LoadStatus& status) const {
    if (!Engine::File::Exists(fullPath)) {
        status = LoadStatus::Missing;
        LogMissing(fullPath);
        return {};
    }
    const std::vector<std::uint8_t> bytes = Engine::File::ReadAllBytes(fullPath, Engine::ValueCodecLimits{}.maxBytes);
    if (bytes.empty()) {
        status = LoadStatus::Empty;
        return {};
    }
    status = LoadStatus::Damaged;
    Value root = Engine::ValueCodec::Decode(bytes, fullPath);
    if (root.kind() != Engine::ValueKind::Dictionary) {
        throw Engine::FormatException("'" + fullPath + "' holds a " + std::string(Engine::ToString(root.kind())) +
                                      ", not a dictionary.");
    }
    status = LoadStatus::Loaded;
    return std::move(root.AsDictionary());
}

ValueDictionary FileStore::LoadDictionary(std::string_view folder, std::string_view fileName,
                                          LoadStatus* status) const {
    return LoadDictionary(GetPath(folder, fileName), status);
}

ValueDictionary FileStore::LoadDictionary(const std::string& fullPath, LoadStatus* status) const {
    LoadStatus result = LoadStatus::Damaged;
    try {
        ValueDictionary dictionary = Read(fullPath, result);
        Report(status, result);
        return dictionary;
    } catch (const Engine::Exception& error) {
        Report(status, LoadStatus::Damaged);
        Debug::LogWarning(std::string("FileStore: could not read '") + fullPath + "': " + error.what());
        Debug::LogError(std::string("FileStore: load failed: ") + error.what());
        throw;
    }
}

Task<ValueDictionary> FileStore::LoadDictionaryAsync(std::string_view folder, std::string_view fileName,
                                                     LoadStatus* status) const {
    return LoadDictionaryAsync(GetPath(folder, fileName), status);
}

Task<ValueDictionary> FileStore::LoadDictionaryAsync(const std::string& fullPath, LoadStatus* status) const {
    LoadStatus result = LoadStatus::Damaged;
    ValueDictionary dictionary;
    try {
        dictionary = Read(GetPath(fullPath, ""), result);
    } catch (const Engine::Exception& error) {
        result = LoadStatus::Damaged;
        Debug::LogError(std::string("FileStore: load failed: ") + error.what());
    }
    Report(status, result);
    return Task<ValueDictionary>::FromResult(std::move(dictionary));
}

namespace {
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
    std::vector<std::uint8_t> bytes = CaptureOrThrow(camera, width, height);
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
    std::vector<std::uint8_t> copy(bytes.begin(), bytes.end());
    Task<void> job = WriteOnWorker(path, std::move(copy));
    co_await job;
    co_return path;
}

void FileStore::CreateEmptyFile(std::string_view folder, std::string_view fileName) const {
    Engine::AtomicFile::Write(GetPath(folder, fileName), std::span<const std::uint8_t>{});
}

Task<void> FileStore::CreateEmptyFileAsync(std::string_view folder, std::string_view fileName) const {
    try {
        CreateEmptyFile(folder, fileName);
    } catch (...) {
        return Task<void>::FromException(std::current_exception());
    }
    return Engine::CompletedTask();
}

} // namespace Ostran::Core

#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "Ostran.Core/storage/StateSnapshot.h"
#include "engine/io/Value.h"
#include "engine/runtime/Task.h"

namespace Engine {
class Camera;
}

namespace Ostran::Core {

// How a dictionary load went, for callers that must tell a new game from a damaged one.
enum class LoadStatus {
    Loaded,  // a dictionary was read
    Missing, // no file: nothing was saved yet
    Empty,   // a file of length 0
    Damaged, // a file that is not a readable dictionary; it is left untouched
};

// Object files (one saved dictionary each) and images under one base directory.
//
// A file is always replaced whole: the new bytes go to a temporary file that is renamed over the old
// one, so a failed or interrupted save keeps the previous file. The awaitable save encodes on the
// calling thread, so the caller may change its data as soon as SaveAsync returns; only the write runs on
// the worker pool. SaveSnapshotAsync moves the building and encoding to the worker pool too. Loads open
// files read-only.
class FileStore {
public:
    // Creates the directory (and missing parents) when it does not exist; throws Engine::IOException when
    // it cannot.
    explicit FileStore(std::string baseDirectory);

    [[nodiscard]] const std::string& BaseDirectory() const { return baseDirectory; }

    // The folder text and the file name are joined as plain text (no separator added: folder "x" and
    // file "y" give "xy"); the result is combined with the base directory (an absolute result stands on
    // its own) and made absolute and normal.
    [[nodiscard]] std::string GetPath(std::string_view folder, std::string_view fileName) const;
    // True for a regular file, false for a folder or nothing.
    [[nodiscard]] bool Exists(std::string_view folder, std::string_view fileName) const;
    [[nodiscard]] Engine::Task<bool> ExistsAsync(std::string_view folder, std::string_view fileName) const;

    // Throws Engine::IOException when the file cannot be written (a missing sub-folder included) and
    // Engine::ArgumentException for data the codec cannot hold; the previous file is then unchanged.
    void Save(std::string_view folder, std::string_view fileName, const Engine::Value& data) const;
    [[nodiscard]] Engine::Task<void> SaveAsync(std::string_view folder, std::string_view fileName,
                                               const Engine::Value& data) const;
    // Builds the snapshot's value, encodes it and writes it, all on the worker pool: the caller's thread
    // only starts the job. A value the codec cannot hold faults the task with Engine::ArgumentException,
    // a failed write with Engine::IOException; the previous file is then unchanged.
    [[nodiscard]] Engine::Task<void> SaveSnapshotAsync(std::string_view folder, std::string_view fileName,
                                                       std::unique_ptr<IStateSnapshot> data) const;

    // A missing file logs a warning and gives the empty dictionary; a file of length 0 gives it quietly.
    // A file that cannot be opened or read logs one error (the exception's type and text) and throws the
    // Engine::IOException. A damaged file (not a dictionary, or a stored null) logs a warning and an
    // error and throws the Engine::FormatException.
    [[nodiscard]] Engine::ValueDictionary LoadDictionary(std::string_view folder, std::string_view fileName,
                                                         LoadStatus* status = nullptr) const;
    [[nodiscard]] Engine::ValueDictionary LoadDictionary(const std::string& fullPath,
                                                         LoadStatus* status = nullptr) const;
    // As LoadDictionary, but an unreadable or damaged file logs one error and gives the empty dictionary;
    // `status` tells it apart from a new game. Complete when it returns.
    [[nodiscard]] Engine::Task<Engine::ValueDictionary>
    LoadDictionaryAsync(std::string_view folder, std::string_view fileName, LoadStatus* status = nullptr) const;
    [[nodiscard]] Engine::Task<Engine::ValueDictionary> LoadDictionaryAsync(const std::string& fullPath,
                                                                            LoadStatus* status = nullptr) const;

    // Renders the camera to a JPEG (CameraCapture::CaptureJpg) and writes it; returns the full path. When
    // the capture fails (it logs why) nothing is written and Engine::ArgumentNullException is thrown.
    std::string SaveCameraImage(std::string_view folder, std::string_view fileName, Engine::Camera* camera, int width,
                                int height) const;
    // Captures now, on the calling (main) thread; writes on the worker pool. A failed capture faults the
    // task.
    [[nodiscard]] Engine::Task<std::string> SaveCameraImageAsync(std::string_view folder, std::string_view fileName,
                                                                 Engine::Camera* camera, int width, int height) const;

    // Writes image bytes (a captured JPEG) as the whole file; returns the full path.
    std::string SaveImage(std::string_view folder, std::string_view fileName,
                          std::span<const std::uint8_t> bytes) const;
    // Writes on the worker pool; the bytes are copied first.
    [[nodiscard]] Engine::Task<std::string> SaveImageAsync(std::string_view folder, std::string_view fileName,
                                                           std::span<const std::uint8_t> bytes) const;

    // Creates the file, or truncates an existing one in place, to length 0; an existing file keeps its
    // permissions. Throws Engine::IOException.
    void CreateEmptyFile(std::string_view folder, std::string_view fileName) const;
    [[nodiscard]] Engine::Task<void> CreateEmptyFileAsync(std::string_view folder, std::string_view fileName) const;

private:
    std::string baseDirectory;
};

} // namespace Ostran::Core

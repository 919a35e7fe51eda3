#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Ostran.Core/storage/FileStore.h"
#include "Ostrane.Kavi7/app/IProfileStore.h"
#include "engine/io/Value.h"
#include "engine/runtime/Task.h"

namespace Ostrane::Kavi7::App {

class IApplicationService;
class LoggingServiceBase;

struct ProfileConfig {
    std::string folder = "profile";
    std::string fileName = "profile";
    std::string extension = ".dat";
    std::int32_t formatVersion = 1;
};

// What belongs to the player rather than to one save: the last save's name, unlocks and statistics, in
// one file under the user folder. Saveables register and are restored from the data read at start.
// Main thread only; it lives as long as the application, so its awaitable forms may outlive the call.
class ProfileStore final : public IProfileStore {
public:
    struct Keys {
        static constexpr std::string_view LastSave = "lastSave";
        static constexpr std::string_view Version = "version";
        static constexpr std::string_view Date = "date";
        static constexpr std::string_view Application = "application";
        static constexpr std::string_view Session = "session";
    };

    // Reads the profile, or writes a fresh one when there is none. A damaged or empty file does not stop
    // the game: it is moved aside as "<file>.damaged-<UTC time>" with a warning and a fresh profile is
    // started (when it cannot be moved, the fresh profile is not written over it). Throws
    // Engine::IOException only when the profile folder cannot be created.
    ProfileStore(const LoggingServiceBase& logger, ProfileConfig config, const IApplicationService& application,
                 std::function<Engine::Value()> sessionHeader, const std::string& userFolder);

    // Restores at once with loadNow; a profile without the saveable's entry (written before the
    // saveable existed) restores it from null, its initial state. Registering twice keeps one.
    void Register(Ostran::Core::ISaveable& saveable, bool loadNow) override;
    void Unregister(Ostran::Core::ISaveable& saveable) override;

    // Writes the header and every registered saveable's state. Throws Engine::IOException when the file
    // cannot be written (the previous file is kept) and does nothing while a damaged file could not be
    // moved aside.
    void Save() override;
    // The same with the write on the worker pool; the state is captured before this returns. A failed
    // write faults the task.
    Engine::Task<void> SaveAsync();
    // Reads the file without keeping it: a missing, damaged or unreadable file gives the empty
    // dictionary (logged by the file store).
    Engine::Task<Engine::ValueDictionary> LoadDataAsync();
    // Reads the file again and keeps it; a damaged or empty file is handled as at start.
    Engine::Task<void> ReloadAsync();
    // Replaces the data with a fresh profile, restores every saveable from null and saves.
    void Reset();
    // Reads the file again; a damaged file is handled as at start.
    void Reload();

    // The save the game reopens: a plain file name inside the save folder, or nothing.
    [[nodiscard]] const std::optional<std::string>& LastSaveName() const { return lastSaveName; }
    // Throws Engine::ArgumentException for a name that is not a plain file name.
    void SetLastSaveName(std::optional<std::string> name) override;

    [[nodiscard]] std::string FilePath() const;
    [[nodiscard]] const Engine::ValueDictionary& Data() const { return data; }

    // True for a name that stays inside its folder: not empty, no separator, not "." or "..", no NUL.
    [[nodiscard]] static bool IsPlainFileName(std::string_view name);

private:
    void Load();
    [[nodiscard]] Engine::ValueDictionary BuildFile() const;
    void ReadLastSaveName();
    void SetAside(const std::string& why);
    void RestoreAll();
    [[nodiscard]] std::string FileName() const { return config.fileName + config.extension; }

    const LoggingServiceBase* logger; // the owner's, which outlives the store
    ProfileConfig config;
    const IApplicationService* application; // outlives the store
    std::function<Engine::Value()> sessionHeader;
    Engine::ValueDictionary data;
    Ostran::Core::FileStore files;
    std::vector<Ostran::Core::ISaveable*> saveables; // registered ones unregister before they go
    std::optional<std::string> lastSaveName;
    bool fileKept = false; // a damaged file that could not be moved aside is never saved over
};

} // namespace Ostrane::Kavi7::App

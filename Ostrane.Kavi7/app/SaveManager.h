#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Ostran.Core/storage/FileStore.h"
#include "Ostrane.Kavi7/app/ISaveService.h"
#include "Ostrane.Kavi7/app/LoggingServiceBase.h"
#include "Ostrane.Kavi7/app/ProfileStore.h"
#include "Ostrane.Kavi7/app/SaveConfig.h"
#include "engine/di/IInitializable.h"
#include "engine/io/Value.h"

namespace Engine {
class SignalBus;
}

namespace Ostrane::Kavi7::Screens {
class ISessionInfo;
}

namespace Ostrane::Kavi7::App {

class IApplicationService;
class IGameSettings;
class ILocalisationService;
class IThumbnailCapturer;
class IWindowService;
class ScreenshotService;

// The save games and the profile of the application. One save is current at a time; it lies in the
// save folder as "<name><extension>" with its thumbnail beside it, and the profile remembers it so the
// next start reopens it. Created by the container, started by Initialize, lives as long as the
// application. Main thread only; the awaitable forms write on the worker pool.
class SaveManager final : public LoggingServiceBase, public ISaveService, public Engine::IInitializable {
public:
    struct Keys {
        static constexpr std::string_view Version = "version";
        static constexpr std::string_view Application = "application";
        static constexpr std::string_view Session = "session";
    };
    // The game's folder in the player's documents, where the screenshots go.
    static constexpr std::string_view DocumentsFolder = "Kavi7";

    // The services the manager uses; each outlives it.
    struct Services {
        IThumbnailCapturer& capturer;
        IApplicationService& application;
        Screens::ISessionInfo& session;
        // The settings exist only once the settings service has started, so they are asked for then.
        std::function<IGameSettings&()> settings;
        IWindowService& windows;
        ILocalisationService& localisation;
        Engine::SignalBus& bus;
    };
    // Empty folders mean the engine's persistent-data folder and the player's documents folder.
    struct Folders {
        std::string persistentData;
        std::string documents;
    };
    using Clock = std::function<std::chrono::system_clock::time_point()>;

    SaveManager(SaveConfig config, Services services, Folders folders = {}, Clock clock = {});
    ~SaveManager() override;
    SaveManager(const SaveManager&) = delete;
    SaveManager& operator=(const SaveManager&) = delete;

    // Opens the profile and the save folder and reopens the last save (or starts a new one). A last save
    // that cannot be read is moved aside as "<file>.damaged-<UTC time>" and a new save is started, so
    // nothing writes over it. Throws Engine::IOException when the save folder cannot be created.
    void Initialize() override;

    void Save(bool silent) override;
    Engine::Task<void> SaveAsync(bool silent) override;
    void TakeScreenshot(int mode, bool silent) override;
    Engine::Task<void> LoadAsync(std::string name) override;
    // The same, reading at once. Throws Engine::ArgumentException for a name that is not a plain file name.
    void Load(const std::string& name);
    void NewSave(std::string_view sessionName) override;
    [[nodiscard]] const std::string& SessionName() const override { return sessionName; }
    [[nodiscard]] const std::string& CurrentSaveName() const override { return currentName; }
    void ApplyLoadedData() override;
    void Register(Ostran::Core::ISaveable& saveable, bool loadNow) override;
    bool Unregister(Ostran::Core::ISaveable& saveable) override;
    [[nodiscard]] IProfileStore& Profile() override;
    [[nodiscard]] ProfileStore& ProfileFile();

    [[nodiscard]] std::vector<SaveSlotInfo> ListSaves(bool sorted, bool excludeCurrent) override;
    bool DeleteSlot(const SaveSlotInfo& slot, std::function<void(bool deleted)> done) override;

    [[nodiscard]] bool HasUnsavedChanges() const override { return unsaved; }
    void SetHasUnsavedChanges(bool value) override { unsaved = value; }
    [[nodiscard]] bool PauseMenuOption() const override { return config.pauseMenuOption; }
    [[nodiscard]] bool TrackedObjectOption() const override { return true; }
    [[nodiscard]] bool SavingEnabled() const override { return config.savingEnabled; }
    [[nodiscard]] const std::vector<ScreenshotPresetOption>& ScreenshotPresetOptions() const override {
        return config.screenshotPresetOptions;
    }
    void ShowResetProgressDialog(std::function<void()> reset) override;

    // The quit handler: saves the game (when it has unsaved changes), then the profile. Errors are logged.
    void OnQuit();
    void OpenScreenshotFolder();

    // Full paths; valid after Initialize.
    [[nodiscard]] std::string SaveFolder() const;
    [[nodiscard]] std::string SavePath(std::string_view name) const;
    [[nodiscard]] std::string ThumbnailPath(std::string_view name) const;
    [[nodiscard]] std::string ScreenshotFolder() const;

private:
    [[nodiscard]] Engine::ValueDictionary Header() const;
    void CaptureInto(Engine::ValueDictionary& file);
    void WriteThumbnail();
    // Makes the data current; false when the file was damaged (it is then set aside) or unreadable.
    bool Accept(const std::string& name, Ostran::Core::LoadStatus status, Engine::ValueDictionary data);
    bool ReadSave(const std::string& name);
    void SetAside(const std::string& name);
    void Restore(Ostran::Core::ISaveable& saveable, std::int32_t version);
    [[nodiscard]] std::int32_t LoadedVersion() const;
    [[nodiscard]] std::string FreeSaveName();
    [[nodiscard]] ScreenshotService& Screenshots();
    void RequireStarted() const;

    SaveConfig config;
    Services services;
    Folders folders;
    Clock clock;
    std::unique_ptr<Ostran::Core::FileStore> saveFiles;
    std::unique_ptr<ScreenshotService> screenshots; // made on the first screenshot
    class CaptureHost;
    std::unique_ptr<CaptureHost> captureHost;
    std::vector<Ostran::Core::ISaveable*> saveables; // each unregisters before it goes
    std::string documentsGameFolder;
    std::string userFolder;
    std::string currentName;
    std::optional<std::chrono::sys_seconds> lastNameTime;
    Engine::ValueDictionary loaded;
    std::string sessionName;
    std::unique_ptr<ProfileStore> profile;
    bool unsaved = false;
};

} // namespace Ostrane::Kavi7::App

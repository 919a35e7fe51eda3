#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "Ostran.Core/storage/ISaveable.h"
#include "Ostrane.Kavi7/app/IProfileStore.h"
#include "Ostrane.Kavi7/app/SaveConfig.h"
#include "Ostrane.Kavi7/app/SaveSlotInfo.h"
#include "engine/runtime/Task.h"

namespace Ostrane::Kavi7::App {

// The save games: one save is current at a time; its saveables are captured into it when it is saved
// and restored from it when a session applies the loaded data. Main thread only.
class ISaveService {
public:
    virtual ~ISaveService() = default;

    // Writes the current save when it has unsaved changes; does nothing otherwise. Fires
    // SaveCompletedSignal unless silent. Throws Engine::IOException when the file cannot be written
    // (the previous file is kept).
    virtual void Save(bool silent) = 0;
    // The same; the state is captured before the first suspension, the write runs on the worker pool.
    virtual Engine::Task<void> SaveAsync(bool silent) = 0;
    // Mode 0 the preset size, 1 the thumbnail size; the picture goes to the screenshot folder.
    virtual void TakeScreenshot(int mode, bool silent) = 0;
    // Reads the named save and makes it current; nothing is restored until ApplyLoadedData. A damaged
    // file is moved aside and a new save is started instead.
    virtual Engine::Task<void> LoadAsync(std::string name) = 0;
    // Starts a new, empty save; an empty session name gets a new identifier. Nothing is written yet.
    virtual void NewSave(std::string_view sessionName) = 0;
    [[nodiscard]] virtual const std::string& SessionName() const = 0;
    [[nodiscard]] virtual const std::string& CurrentSaveName() const = 0;
    // Restores every registered saveable from the loaded data, in registration order. A saveable the
    // data has no entry for is left as it is, with a warning.
    virtual void ApplyLoadedData() = 0;
    // The saveable must stay alive until it is unregistered. Registering twice keeps one.
    virtual void Register(Ostran::Core::ISaveable& saveable, bool loadNow) = 0;
    virtual bool Unregister(Ostran::Core::ISaveable& saveable) = 0;
    [[nodiscard]] virtual IProfileStore& Profile() = 0;

    // The saves on disk, newest first when sorted.
    [[nodiscard]] virtual std::vector<SaveSlotInfo> ListSaves(bool sorted, bool excludeCurrent) = 0;
    // Deletes the save and its thumbnail. `done` (when set) and the result tell whether the save file
    // itself is gone, whether or not there was a thumbnail.
    virtual bool DeleteSlot(const SaveSlotInfo& slot, std::function<void(bool deleted)> done) = 0;

    [[nodiscard]] virtual bool HasUnsavedChanges() const = 0;
    virtual void SetHasUnsavedChanges(bool unsaved) = 0;
    [[nodiscard]] virtual bool PauseMenuOption() const = 0;
    [[nodiscard]] virtual bool TrackedObjectOption() const = 0;
    [[nodiscard]] virtual bool SavingEnabled() const = 0;
    [[nodiscard]] virtual const std::vector<ScreenshotPresetOption>& ScreenshotPresetOptions() const = 0;
    // Asks the player to confirm a reset of the profile; `reset` runs after the profile was reset.
    virtual void ShowResetProgressDialog(std::function<void()> reset) = 0;
};

} // namespace Ostrane::Kavi7::App

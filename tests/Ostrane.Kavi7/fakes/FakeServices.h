/*
 * Replaces the saving, localisation and application services with versions that stay in memory and
 * finish at once. State moves between saveables and a dictionary: saving captures each registered
 * object under its key, and restoring hands the stored entry back. The profile store and the save
 * service keep separate dictionaries and separate registrations. Calls that would reach the system
 * do nothing or leave a trace in a public field, and those returning a task give a completed one
 * unless a test supplies its own. Saveables are held as plain pointers, so they must unregister
 * before they are destroyed.
 */
#pragma once

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Ostrane.Kavi7/app/IApplicationService.h"
#include "Ostrane.Kavi7/app/ILocalisationService.h"
#include "Ostrane.Kavi7/app/ISaveService.h"
#include "engine/io/Value.h"
#include "engine/runtime/Task.h"
#include "engine/services/FeedbackReport.h"

namespace Ostrane::Kavi7::Fakes {

// A profile held in memory: entries by saveable key, restored on Register(loadNow) as the real store does.
class FakeProfileStore final : public App::IProfileStore {
public:
    Engine::ValueDictionary data;
    std::vector<Ostran::Core::ISaveable*> registered;
    int restores = 0;
    int saves = 0;
    std::optional<std::string> lastSaveName;

    void Register(Ostran::Core::ISaveable& saveable, bool loadNow) override {
        // Duplicates are kept: an object registered twice is captured twice on Save.
        registered.push_back(&saveable);
        if (!loadNow) {
            return;
        }
        // A key with no entry leaves the object as it is, and `restores` counts just the entries
        // actually handed back.
        if (const Engine::Value* entry = data.Find(saveable.Key())) {
            ++restores;
            saveable.RestoreState(*entry, 1);
        }
    }
    void Unregister(Ostran::Core::ISaveable& saveable) override {
        // Removes all entries of the object, including duplicates, and does nothing for one that
        // was not registered.
        registered.erase(std::remove(registered.begin(), registered.end(), &saveable), registered.end());
    }
    void SetLastSaveName(std::optional<std::string> name) override { lastSaveName = std::move(name); }
    // What the real store writes on save.
    void Save() override {
        ++saves;
        for (Ostran::Core::ISaveable* saveable : registered) {
            // Entries of objects that have since unregistered stay in `data`, so a later Register
            // can still restore them.
            data.Set(saveable->Key(), saveable->CaptureState());
        }
    }
};

// Saves in memory: Save captures every registered saveable into `file`, ApplyLoadedData restores from it.
class FakeSaveService final : public App::ISaveService {
public:
    FakeProfileStore profile;
    Engine::ValueDictionary file;
    std::vector<Ostran::Core::ISaveable*> saveables;
    std::vector<std::string> calls; // "Save", "NewSave", "Apply" in call order
    std::string sessionName = "session";
    std::string saveName = "2026-01-01_00-00-00";
    bool unsaved = false;
    int unsavedCalls = 0; // SetHasUnsavedChanges calls
    std::vector<App::ScreenshotPresetOption> presets;

    App::IProfileStore& Profile() override { return profile; }
    // The argument is ignored, and `unsaved` keeps its value.
    void Save(bool) override {
        calls.emplace_back("Save");
        for (Ostran::Core::ISaveable* saveable : saveables) {
            file.Set(saveable->Key(), saveable->CaptureState());
        }
    }
    Engine::Task<void> SaveAsync(bool silent) override {
        // The capture is finished before the task is returned, and the call appears in the log as
        // a plain "Save".
        Save(silent);
        return Engine::CompletedTask();
    }
    void TakeScreenshot(int, bool) override {}
    Engine::Task<void> LoadAsync(std::string) override { return Engine::CompletedTask(); }
    // An empty name becomes "new-session". The file is emptied but registrations stay, and live
    // objects keep their state. The flag is cleared directly, so `unsavedCalls` does not grow.
    void NewSave(std::string_view name) override {
        calls.emplace_back("NewSave");
        sessionName = name.empty() ? "new-session" : std::string(name);
        file.Clear();
        unsaved = false;
    }
    const std::string& SessionName() const override { return sessionName; }
    const std::string& CurrentSaveName() const override { return saveName; }
    void ApplyLoadedData() override {
        calls.emplace_back("Apply");
        // The loop walks the live list, so RestoreState must not register or unregister saveables
        // here; that could invalidate the iteration.
        for (Ostran::Core::ISaveable* saveable : saveables) {
            if (const Engine::Value* entry = file.Find(saveable->Key())) {
                saveable->RestoreState(*entry, 1);
            }
        }
    }
    void Register(Ostran::Core::ISaveable& saveable, bool loadNow) override {
        // A second registration returns before the restore below, so loadNow has no effect on an
        // object already in the list.
        if (std::find(saveables.begin(), saveables.end(), &saveable) != saveables.end()) {
            return;
        }
        saveables.push_back(&saveable);
        if (const Engine::Value* entry = file.Find(saveable.Key()); loadNow && entry != nullptr) {
            saveable.RestoreState(*entry, 1);
        }
    }
    // True means the object was registered; false means nothing was removed.
    bool Unregister(Ostran::Core::ISaveable& saveable) override { return std::erase(saveables, &saveable) > 0; }
    std::vector<App::SaveSlotInfo> ListSaves(bool, bool) override { return {}; }
    bool DeleteSlot(const App::SaveSlotInfo&, std::function<void(bool)> done) override {
        // Deletion reports failure both through the callback and as the result. The check matters
        // because calling an empty std::function throws.
        if (done) {
            done(false);
        }
        return false;
    }
    bool HasUnsavedChanges() const override { return unsaved; }
    void SetHasUnsavedChanges(bool value) override {
        unsaved = value;
        ++unsavedCalls;
    }
    bool PauseMenuOption() const override { return false; }
    bool TrackedObjectOption() const override { return true; }
    bool SavingEnabled() const override { return true; }
    const std::vector<App::ScreenshotPresetOption>& ScreenshotPresetOptions() const override { return presets; }
    // Acts as if the player confirmed at once: the reset runs inside this call, after the log
    // entry.
    void ShowResetProgressDialog(std::function<void()> reset) override {
        calls.emplace_back("ResetDialog");
        if (reset) {
            reset();
        }
    }
};

// The text is derived from the key, so the key "play" gives "text of play" whatever the category
// or the extra argument.
class FakeLocalisation final : public App::ILocalisationService {
public:
    const std::vector<std::string>& GetLocales() override { return locales; }
    // Reads the first entry, so a test that replaces `locales` must leave at least one. SetLocale
    // does not change the answer.
    std::string CurrentLocale() const override { return locales.front(); }
    bool IsReady() const override { return true; }
    void SetLocale(std::string_view) override {}
    std::string GetLocalizedString(std::string_view key, App::TextCategory) override {
        return "text of " + std::string(key);
    }
    std::string GetLocalizedString(std::string_view key, App::TextCategory category, std::string_view) override {
        return GetLocalizedString(key, category);
    }

    std::vector<std::string> locales{"en"};
};

// Only the file choice matters to the city content; the rest answers as a plain build at rest would.
class FakeApplication final : public App::IApplicationService {
public:
    std::optional<std::string> chosenFile;
    std::string versionLabel = "0.1.0";
    std::vector<int> frameRateIndices; // every SetFrameRateIndex, in order
    Engine::Task<std::optional<std::string>> OpenFileDialog() override {
        ++dialogsOpened;
        // The test's own task source wins over `chosenFile`. By default that field is empty, and
        // the dialog finishes with no file chosen. The counter rises in both cases.
        return pendingDialog ? pendingDialog() : Engine::Task<std::optional<std::string>>::FromResult(chosenFile);
    }
    int dialogsOpened = 0;
    // When set, the dialog's task comes from it (a test that keeps the dialog open).
    std::function<Engine::Task<std::optional<std::string>>()> pendingDialog;

    void Quit() override {}
    void QuitImmediately() override {}
    // Handlers are stored with their owner's name and not run by Quit; a test calls them from the
    // list itself.
    void AddQuitHandler(std::string_view owner, std::function<void()> handler) override {
        quitHandlers.emplace_back(std::string(owner), std::move(handler));
    }
    std::string PlayerName() override { return "Player"; }
    std::string UserId() override { return userId; }
    std::string VersionLabel() const override { return versionLabel; }
    // A fixed text, so changing `versionLabel` affects VersionLabel alone.
    std::string HeaderVersion() const override { return "0.1.0"; }
    Engine::SystemLanguage SystemLanguage() const override { return Engine::SystemLanguage::English; }
    bool IsPaused() const override { return paused; }
    void SetPaused(bool value) override { paused = value; }
    void OnScreenshotTaken(const std::string&, int, int, bool) override {}
    const std::vector<App::FrameRateOption>& FrameRateOptions() const override { return frameRates; }
    int DefaultFrameRateIndex() const override { return 0; }
    // The index is recorded without a range check against `frameRates`.
    void SetFrameRateIndex(int index) override { frameRateIndices.push_back(index); }
    void SetTargetFrameRate(int) override {}
    std::pair<float, float> RenderScaleRange() const override { return {0.5f, 2.f}; }
    float RenderScale() const override { return 1.f; }
    void SetRenderScale(float) override {}
    bool OpenUrl(std::string_view) override { return false; }
    bool OpenFolder(std::string_view) override { return false; }
    void OpenFirstLink() override {}
    void OpenSecondLink() override {}
    void OpenStoreLink() override {}
    void OpenPersistentDataFolder() override {}
    // The scene number and the callback are ignored: the callback is not run, and just the label
    // "game" is recorded.
    Engine::Task<void> LoadGameScene(int, std::function<void()>) override {
        scenesLoaded.emplace_back("game");
        return Engine::CompletedTask();
    }
    Engine::Task<void> LoadFirstScene(int, std::function<void()>) override {
        scenesLoaded.emplace_back("first");
        return Engine::CompletedTask();
    }
    bool FeedbackAvailable() const override { return feedbackAvailable; }
    void SendFeedbackReport(Engine::FeedbackReport) override {}
    bool IsSceneLoaded() const override { return true; }
    float SceneLoadProgress() const override { return 1.f; }

    std::vector<App::FrameRateOption> frameRates{{"60", 60}};
    std::vector<std::pair<std::string, std::function<void()>>> quitHandlers;
    std::string userId;
    bool paused = false;
    bool feedbackAvailable = false;
    std::vector<std::string> scenesLoaded;
};

} // namespace Ostrane::Kavi7::Fakes

/*
 * Keeps one save game current: it collects the state of the registered saveables into one
 * dictionary under a header, writes that to the save folder with a thumbnail, and hands the
 * entries back after a load. Initialize must run first; it opens the profile, then the save
 * folder, and then reads the last save or starts a new one. Reading only fills `loaded`; the
 * saveables receive their state from it later, through Register with loadNow or through
 * ApplyLoadedData. Save and SaveAsync do nothing until `unsaved` has been set. Whether a save is
 * read or started, its name goes to the profile for the next start.
 */
#include "Ostrane.Kavi7/app/SaveManager.h"

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <memory>
#include <utility>
#include <vector>

#include "Ostran.Core/records/PopupRequest.h"
#include "Ostrane.Kavi7/app/AppSignals.h"
#include "Ostrane.Kavi7/app/GameSettings.h"
#include "Ostrane.Kavi7/app/IApplicationService.h"
#include "Ostrane.Kavi7/app/ILocalisationService.h"
#include "Ostrane.Kavi7/app/IThumbnailCapturer.h"
#include "Ostrane.Kavi7/app/IWindowService.h"
#include "Ostrane.Kavi7/app/ScreenshotService.h"
#include "Ostrane.Kavi7/screens/ISessionInfo.h"
#include "engine/core/Exceptions.h"
#include "engine/core/Guid.h"
#include "engine/io/Directory.h"
#include "engine/io/File.h"
#include "engine/loop/Application.h"
#include "engine/signals/SignalBus.h"

namespace Ostrane::Kavi7::App {

namespace fs = std::filesystem;

namespace {

// The pattern is copied into a string because strftime needs a terminated text and a string_view
// need not have one. A result that does not fit the 64 bytes with its terminator makes strftime
// return 0, so the caller gets an empty string.
std::string FormatTime(std::chrono::system_clock::time_point when, bool utc, std::string_view pattern) {
    const std::time_t time = std::chrono::system_clock::to_time_t(when);
    std::tm parts{};
    if (utc) {
        gmtime_r(&time, &parts);
    } else {
        localtime_r(&time, &parts);
    }
    char text[64];
    const size_t length = std::strftime(text, sizeof text, std::string(pattern).c_str(), &parts);
    return std::string(text, length);
}

// The size is compared first because the subtraction is unsigned and would wrap for a text shorter
// than the ending. With "a.city" and ".city", 6 - 5 = 1, and the part from index 1 matches.
bool EndsWith(std::string_view text, std::string_view ending) {
    return text.size() >= ending.size() && text.substr(text.size() - ending.size()) == ending;
}

// Shows the interface again after a thumbnail, also when the capture fails.
class CapturingScope {
public:
    explicit CapturingScope(IThumbnailCapturer& capturer) : capturer(&capturer) { capturer.SetCapturing(true); }
    ~CapturingScope() { capturer->SetCapturing(false); }
    // A copy would call SetCapturing(false) a second time, possibly while the capture is still
    // running.
    CapturingScope(const CapturingScope&) = delete;
    CapturingScope& operator=(const CapturingScope&) = delete;

private:
    IThumbnailCapturer* capturer;
};

// The save file as it stood when the save began: the header and each saveable's snapshot under its key,
// built into one dictionary (in capture order, so a later key replaces an earlier one as Set does) on
// whichever thread encodes it.
class SaveFileSnapshot final : public Ostran::Core::IStateSnapshot {
public:
    explicit SaveFileSnapshot(Engine::ValueDictionary header) : file(std::move(header)) {}

    void Add(std::string key, std::unique_ptr<Ostran::Core::IStateSnapshot> state) {
        entries.emplace_back(std::move(key), std::move(state));
    }

    // Can be called once: it moves the keys and the dictionary out. A saveable that gave no
    // snapshot still gets its key, with a default value, so the entry is present in the file.
    [[nodiscard]] Engine::Value Build() override {
        for (auto& [key, state] : entries) {
            file.Set(std::move(key), state ? state->Build() : Engine::Value());
        }
        // Frees the snapshots on the building thread as soon as their values are in the
        // dictionary, before anything is encoded.
        entries.clear();
        // The move is needed because `file` is a member; without it the whole dictionary would be
        // copied into the result.
        return std::move(file);
    }

private:
    Engine::ValueDictionary file;
    std::vector<std::pair<std::string, std::unique_ptr<Ostran::Core::IStateSnapshot>>> entries;
};

} // namespace

// The screenshots take their camera from the thumbnail capturer.
class SaveManager::CaptureHost final : public ICaptureCameraHost {
public:
    explicit CaptureHost(IThumbnailCapturer& capturer) : capturer(&capturer) {}
    // The capturer is asked on each call and the camera is not kept, so a camera that is replaced
    // or goes away between two screenshots is noticed. No camera gives null.
    Engine::Camera* CaptureCamera() override {
        ICaptureCamera* camera = capturer->CaptureCamera();
        return camera != nullptr ? camera->camera() : nullptr;
    }
    void SetLocked(bool locked) override {
        if (ICaptureCamera* camera = capturer->CaptureCamera()) {
            camera->SetLocked(locked);
        }
    }

private:
    IThumbnailCapturer* capturer; // the manager's, which outlives this host
};

// The parameters have other names than the fields, so `services` and `clock` here mean the members
// already filled, not the moved-from arguments. `services` is declared before `captureHost` in the
// class and is therefore ready when the host takes its capturer.
SaveManager::SaveManager(SaveConfig saveConfig, Services used, Folders where, Clock now)
    : config(std::move(saveConfig)), services(std::move(used)), folders(std::move(where)), clock(std::move(now)),
      captureHost(std::make_unique<CaptureHost>(services.capturer)) {
    saveables.reserve(16);
    // An empty clock means system time. Passing one lets the caller decide the times used for save
    // names and for the names of damaged files.
    if (!clock) {
        clock = [] { return std::chrono::system_clock::now(); };
    }
}

// Defined here and not in the header because the unique_ptr members need the complete
// ScreenshotService and CaptureHost types to delete them.
SaveManager::~SaveManager() = default;

// The order matters: the profile names the save to reopen, and NewSave and ReadSave need both the
// profile and `saveFiles`. No saveable is restored here; the data waits in `loaded` until Register
// or ApplyLoadedData uses it.
void SaveManager::Initialize() {
    SetLogPrefix("Saves");
    Log("Starting");
    const std::string persistent =
        folders.persistentData.empty() ? Engine::Application::persistentDataPath() : folders.persistentData;
    const std::string documents = folders.documents.empty() ? Engine::Application::documentsPath() : folders.documents;
    documentsGameFolder = (fs::path(documents) / DocumentsFolder).string();
    // The store build keeps each player's files apart; the identifier must not lead out of the folder.
    const std::string userId = services.application.UserId();
    // Joining a path with ".." or with an absolute path would leave the persistent folder. With
    // "/p" as that folder, the identifier "u1" gives "/p/u1", an empty one gives "/p", and "../x"
    // gives "/p" with a warning.
    if (!userId.empty() && !ProfileStore::IsPlainFileName(userId)) {
        LogWarning("The user identifier '" + userId + "' is not a plain folder name; using the shared folder");
        userFolder = persistent;
    } else {
        userFolder = userId.empty() ? persistent : (fs::path(persistent) / userId).string();
    }
    // The lambda below keeps a pointer to the session and reads HeaderValue when the profile calls
    // it, so a header describes the session at that moment and not at start.
    Screens::ISessionInfo* session = &services.session;
    profile = std::make_unique<ProfileStore>(
        *this,
        ProfileConfig{config.profileFolder, config.profileFileName, config.profileExtension, config.formatVersion},
        services.application, [session] { return session->HeaderValue(); }, userFolder);
    // Set after the profile, because RequireStarted takes a non-null `saveFiles` as the sign that
    // both exist.
    saveFiles = std::make_unique<Ostran::Core::FileStore>((fs::path(userFolder) / config.saveFolder).string());

    // This refers to the profile's own field, which NewSave and Accept change through
    // SetLastSaveName. It must not be read after either of them has run.
    const std::optional<std::string>& last = profile->LastSaveName();
    if (!last || last->empty()) {
        Log("No save to reopen; starting a new one");
        NewSave("");
    } else if (config.autoLoadLastSave && saveFiles->Exists("", *last + config.saveExtension)) {
        Log("Reopening the last save " + *last);
        // False means the file could not be read and, if it exists, that SetAside has dealt with
        // it. A new save must follow, because Accept has set no current name.
        if (!ReadSave(*last)) {
            NewSave("");
        }
    } else {
        Log("The last save " + *last + " is not reopened; starting a new one");
        NewSave("");
    }
    // With saving disabled no quit handler is added, so OnQuit writes neither the game nor the
    // profile at quit.
    if (config.savingEnabled) {
        services.application.AddQuitHandler("saves", [this] { OnQuit(); });
    }
    Log("Ready");
}

void SaveManager::RequireStarted() const {
    if (!saveFiles) {
        throw Engine::InvalidOperationException("The save manager is used before Initialize ran");
    }
}

std::string SaveManager::SaveFolder() const {
    RequireStarted();
    return saveFiles->BaseDirectory();
}

// The name is joined as it is given. Load, LoadAsync and DeleteSlot check names that come from
// outside with IsPlainFileName before they build a path from them.
std::string SaveManager::SavePath(std::string_view name) const {
    RequireStarted();
    return saveFiles->GetPath("", std::string(name) + config.saveExtension);
}

std::string SaveManager::ThumbnailPath(std::string_view name) const {
    RequireStarted();
    return saveFiles->GetPath("", std::string(name) + config.thumbnailExtension);
}

// documentsGameFolder is filled by Initialize, so this is a full path only after that has run.
std::string SaveManager::ScreenshotFolder() const {
    return (fs::path(documentsGameFolder) / config.screenshotFolder).string();
}

IProfileStore& SaveManager::Profile() {
    return ProfileFile();
}

ProfileStore& SaveManager::ProfileFile() {
    RequireStarted();
    return *profile;
}

// A name no save or thumbnail has yet, later than the last name given out: the creation time, one
// second later for each name already taken, so it still reads back as a date and sorts in order.
std::string SaveManager::FreeSaveName() {
    // Names have a resolution of one second, so the fraction is cut off before comparing;
    // otherwise 12:00:05.7 would count as later than a stored 12:00:05 and yield the same name
    // again.
    auto when = std::chrono::time_point_cast<std::chrono::seconds>(clock());
    // A new save has no file until it is first written, so the checks on disk cannot see a name
    // just given out. If the last name was for 12:00:05 and the clock still says 12:00:05, the
    // search starts at 12:00:06. This also keeps names rising when the clock is set back.
    if (lastNameTime && when <= *lastNameTime) {
        when = *lastNameTime + std::chrono::seconds(1);
    }
    for (;;) {
        std::string name = FormatTime(when, false, SaveFileInfo::DatePattern);
        // The thumbnail is checked too, so that a picture left behind without its save is neither
        // overwritten nor shown for the new save.
        if (!saveFiles->Exists("", name + config.saveExtension) &&
            !saveFiles->Exists("", name + config.thumbnailExtension)) {
            lastNameTime = when;
            return name;
        }
        when += std::chrono::seconds(1);
    }
}

// The argument names the session, not the file: an empty one is replaced by a new GUID, and the
// file name comes from FreeSaveName. Nothing is written to the save folder here.
void SaveManager::NewSave(std::string_view name) {
    RequireStarted();
    sessionName = name.empty() ? Engine::Guid::NewGuid().ToString() : std::string(name);
    Log("New save for the session " + sessionName);
    // With no loaded data, a later Register with loadNow or ApplyLoadedData restores nothing, so
    // the saveables keep their fresh state.
    loaded.Clear();
    unsaved = false;
    currentName = FreeSaveName();
    // The profile may now name a save that is never written. Initialize allows for this by
    // checking that the file exists before reopening it.
    profile->SetLastSaveName(currentName);
}

// These entries share one dictionary with the saveables' entries, and a later Set replaces an
// earlier one. A saveable must therefore not use one of these keys; LoadedVersion, for one,
// expects an Int32 under the version key.
Engine::ValueDictionary SaveManager::Header() const {
    Engine::ValueDictionary file;
    file.Set(std::string(Keys::Version), config.formatVersion);
    file.Set(std::string(Keys::Application), services.application.HeaderVersion());
    file.Set(std::string(Keys::Session), services.session.HeaderValue());
    return file;
}

// Entries are set in the order of registration, so of two saveables with the same key the one
// registered later is kept.
void SaveManager::CaptureInto(Engine::ValueDictionary& file) {
    for (Ostran::Core::ISaveable* saveable : saveables) {
        file.Set(saveable->Key(), saveable->CaptureState());
    }
}

// A save without its picture is still a save: a failed capture is logged and the save goes on.
void SaveManager::WriteThumbnail() {
    if (!services.capturer.HasCaptureCamera()) {
        return;
    }
    // Declared outside the try block, so the interface comes back when the method ends, after a
    // failure has been logged as well.
    CapturingScope scope(services.capturer);
    try {
        ICaptureCamera* camera = services.capturer.CaptureCamera();
        (void)saveFiles->SaveCameraImage("", currentName + config.thumbnailExtension,
                                         camera != nullptr ? camera->camera() : nullptr, config.thumbnailWidth,
                                         config.thumbnailHeight);
    } catch (const Engine::Exception& error) {
        LogError("The thumbnail of " + currentName + " was not written", &error);
    }
}

// `silent` holds back only the signal; the log line is written either way. A failed thumbnail does
// not stop the save, but an exception from writing the save file goes to the caller before the
// signal is fired.
void SaveManager::Save(bool silent) {
    RequireStarted();
    if (!unsaved) {
        return;
    }
    Engine::ValueDictionary file = Header();
    WriteThumbnail();
    CaptureInto(file);
    saveFiles->Save("", currentName + config.saveExtension, Engine::Value(std::move(file)));
    Log("Saved " + currentName);
    if (!silent) {
        services.bus.Fire(SaveCompletedSignal{currentName});
    }
}

// The header and the snapshots are taken before the first co_await, so the file shows the game as
// it was then even if play goes on during the write. The thumbnail is finished, or its failure
// logged, before the write of the save file begins.
Engine::Task<void> SaveManager::SaveAsync(bool silent) {
    RequireStarted();
    if (!unsaved) {
        co_return;
    }
    // The save being written keeps its name even when a new save starts before the write ends.
    const std::string name = currentName;
    // Only the snapshots are taken here; their values are built and encoded on the worker pool.
    auto file = std::make_unique<SaveFileSnapshot>(Header());
    for (Ostran::Core::ISaveable* saveable : saveables) {
        file->Add(saveable->Key(), saveable->CaptureSnapshot());
    }
    if (services.capturer.HasCaptureCamera()) {
        try {
            // The optional lets the task outlive the inner block. The block ends the capturing
            // scope before the await; otherwise the interface would stay hidden until the picture
            // was on disk.
            std::optional<Engine::Task<std::string>> picture;
            {
                // The pixels are read before the call returns; only the write is awaited.
                CapturingScope scope(services.capturer);
                ICaptureCamera* camera = services.capturer.CaptureCamera();
                picture.emplace(saveFiles->SaveCameraImageAsync("", name + config.thumbnailExtension,
                                                                camera != nullptr ? camera->camera() : nullptr,
                                                                config.thumbnailWidth, config.thumbnailHeight));
            }
            (void)co_await std::move(*picture);
        } catch (const Engine::Exception& error) {
            LogError("The thumbnail of " + name + " was not written", &error);
        }
    }
    Engine::Task<void> write = saveFiles->SaveSnapshotAsync("", name + config.saveExtension, std::move(file));
    // A failed write leaves the coroutine here, so neither the log line nor the signal reports a
    // save that did not happen.
    co_await write;
    Log("Saved " + name);
    if (!silent) {
        services.bus.Fire(SaveCompletedSignal{name});
    }
}

// The task is not awaited, so the caller returns without learning the outcome.
void SaveManager::TakeScreenshot(int mode, bool silent) {
    Screenshots().TakeScreenshot(mode, silent).Forget();
}

// Built on first use and then kept, because `settings()` may be asked only once the settings
// service has started. The screenshot folder is fixed at that moment, so Initialize must have run
// as well.
ScreenshotService& SaveManager::Screenshots() {
    if (!screenshots) {
        screenshots = std::make_unique<ScreenshotService>(services.settings(), services.application, services.bus,
                                                          *captureHost, ScreenshotFolder());
    }
    return *screenshots;
}

void SaveManager::OpenScreenshotFolder() {
    (void)Screenshots(); // the folder exists once the service does
    services.application.OpenFolder(ScreenshotFolder());
}

void SaveManager::SetAside(const std::string& name) {
    const std::string path = SavePath(name);
    // The suffix comes after the extension, so the moved file no longer ends in the save extension
    // and ListSaves does not offer it. UTC keeps the name independent of the local time zone.
    const std::string aside = path + ".damaged-" + FormatTime(clock(), true, "%Y%m%dT%H%M%SZ");
    try {
        Engine::File::Move(path, aside);
        LogWarning("The save " + path + " cannot be read; kept as " + aside + ", starting a new save");
    } catch (const Engine::Exception& error) {
        // The new save gets another name, so the damaged file is not written over either way.
        LogError("The damaged save " + path + " cannot be moved aside; starting a new save beside it", &error);
    }
}

// Only stores the data; restoring the saveables is left to ApplyLoadedData or Register. Damaged is
// the one status refused, and then the current save is left unchanged and the caller starts a new
// one. Other statuses are accepted even with an empty dictionary, from which nothing will be
// restored.
bool SaveManager::Accept(const std::string& name, Ostran::Core::LoadStatus status, Engine::ValueDictionary data) {
    if (status == Ostran::Core::LoadStatus::Damaged) {
        // Damaged is also the value the readers start from and the one ReadSave sets after an
        // exception, so there may be no file to move.
        if (saveFiles->Exists("", name + config.saveExtension)) {
            SetAside(name);
        }
        return false;
    }
    loaded = std::move(data);
    currentName = name;
    // A loaded game restores its session name from the session's own entry; until then it is the save's.
    sessionName = name;
    unsaved = false;
    profile->SetLastSaveName(name);
    return true;
}

bool SaveManager::ReadSave(const std::string& name) {
    // Starts as Damaged so that a read which ends early is never taken for a good one.
    Ostran::Core::LoadStatus status = Ostran::Core::LoadStatus::Damaged;
    Engine::ValueDictionary data;
    try {
        data = saveFiles->LoadDictionary("", name + config.saveExtension, &status);
    } catch (const Engine::Exception&) {
        status = Ostran::Core::LoadStatus::Damaged; // the file store logged why
    }
    return Accept(name, status, std::move(data));
}

void SaveManager::Load(const std::string& name) {
    RequireStarted();
    // Checked before a path is built or anything is changed, so a refused name leaves the current
    // save as it was.
    if (!ProfileStore::IsPlainFileName(name)) {
        throw Engine::ArgumentException("The save name '" + name + "' must be a plain file name");
    }
    Log("Loading " + SavePath(name));
    // A failed read always leads to a new save, so a current name exists after this call whichever
    // way it went.
    if (!ReadSave(name)) {
        NewSave("");
    }
}

// The name is taken by value because the coroutine needs it after the await, when the caller's
// string may be gone. `status` lives in the coroutine frame too, which keeps the pointer given to
// the store valid until the read ends.
Engine::Task<void> SaveManager::LoadAsync(std::string name) {
    RequireStarted();
    if (!ProfileStore::IsPlainFileName(name)) {
        throw Engine::ArgumentException("The save name '" + name + "' must be a plain file name");
    }
    Log("Loading " + SavePath(name));
    Ostran::Core::LoadStatus status = Ostran::Core::LoadStatus::Damaged;
    Engine::ValueDictionary data = co_await saveFiles->LoadDictionaryAsync("", name + config.saveExtension, &status);
    if (!Accept(name, status, std::move(data))) {
        NewSave("");
    }
}

// A missing version and one of another kind are treated alike: if the file holds the text "1"
// instead of an Int32, the configured version is returned with a warning. Call it only when
// `loaded` has data; for an empty one the warning would be misleading.
std::int32_t SaveManager::LoadedVersion() const {
    const Engine::Value* version = loaded.Find(Keys::Version);
    if (version != nullptr && version->kind() == Engine::ValueKind::Int32) {
        return version->AsInt32();
    }
    LogWarning("The save has no format version; reading it as version " + std::to_string(config.formatVersion));
    return config.formatVersion;
}

// One saveable's bad entry loses only that saveable's state: the rest of the save is still restored.
void SaveManager::Restore(Ostran::Core::ISaveable& saveable, std::int32_t version) {
    const std::string key = saveable.Key();
    // This points into `loaded`, so RestoreState must have finished with the entry before a new or
    // loaded save replaces that data.
    const Engine::Value* entry = loaded.Find(key);
    if (entry == nullptr) {
        LogWarning("The save " + currentName + " has no entry '" + key + "'; that part keeps its fresh state");
        return;
    }
    try {
        // The catch takes every std::exception, not only the engine's, because a saveable may fail
        // in its own way, for example with std::out_of_range.
        saveable.RestoreState(*entry, version);
    } catch (const std::exception& error) {
        LogError("The entry '" + key + "' of the save " + currentName + " could not be restored", &error);
    }
}

// Saveables are told apart by address. A second registration is ignored completely, so it does not
// restore again even with loadNow. The pointer is kept without ownership, which is why a saveable
// must unregister before it is destroyed.
void SaveManager::Register(Ostran::Core::ISaveable& saveable, bool loadNow) {
    if (std::find(saveables.begin(), saveables.end(), &saveable) != saveables.end()) {
        return;
    }
    saveables.push_back(&saveable);
    if (loadNow && !loaded.empty()) {
        Restore(saveable, LoadedVersion());
    }
}

// Register keeps no duplicates, so at most one pointer is removed; false means the saveable was
// not registered.
bool SaveManager::Unregister(Ostran::Core::ISaveable& saveable) {
    return std::erase(saveables, &saveable) > 0;
}

void SaveManager::ApplyLoadedData() {
    Log("Applying the loaded data of " + currentName);
    if (loaded.empty()) {
        return;
    }
    // Read once for the whole pass, so a missing version is warned about once and not for each
    // saveable.
    const std::int32_t version = LoadedVersion();
    // A restore may register or unregister saveables; the ones registered now are restored.
    const std::vector<Ostran::Core::ISaveable*> registered = saveables;
    // Walking the copy keeps the loop valid while `saveables` changes. Say A, B and C are
    // registered and restoring A removes C and adds D: B is restored, C is skipped because the
    // search no longer finds it, and D is not visited, so it relies on loadNow. The search
    // compares only addresses, so a destroyed saveable is not touched.
    for (Ostran::Core::ISaveable* saveable : registered) {
        if (std::find(saveables.begin(), saveables.end(), saveable) != saveables.end()) {
            Restore(*saveable, version);
        }
    }
}

// Without `sorted` the files stay in the order the directory gave them. A folder that cannot be
// listed gives an empty list and a log entry, not an exception.
std::vector<SaveSlotInfo> SaveManager::ListSaves(bool sorted, bool excludeCurrent) {
    RequireStarted();
    std::vector<std::string> files;
    try {
        for (std::string& path : Engine::Directory::GetFiles(saveFiles->BaseDirectory())) {
            if (EndsWith(path, config.saveExtension)) {
                files.push_back(std::move(path));
            }
        }
    } catch (const Engine::Exception& error) {
        LogError("The save folder cannot be listed", &error);
        return {};
    }
    if (sorted) {
        // Each time is read once before sorting. Reading it inside the comparison could give
        // different answers for a file being written, and the sort needs a consistent order.
        std::vector<std::pair<std::chrono::system_clock::time_point, std::string>> dated;
        for (std::string& path : files) {
            std::chrono::system_clock::time_point when{};
            try {
                when = Engine::File::GetLastWriteTime(path);
            } catch (const Engine::Exception&) {
                // A file that went away meanwhile sorts last and fails below.
            }
            dated.emplace_back(when, std::move(path));
        }
        // Newest first; files with equal times keep the order of the listing.
        std::stable_sort(dated.begin(), dated.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
        files.clear();
        for (auto& entry : dated) {
            files.push_back(std::move(entry.second));
        }
    }
    const std::string current = SavePath(currentName);
    std::vector<SaveSlotInfo> slots;
    slots.reserve(files.size());
    for (const std::string& path : files) {
        // The paths are compared as text, so this relies on GetFiles and GetPath writing the
        // folder in the same form.
        if (excludeCurrent && path == current) {
            continue;
        }
        // The try block is inside the loop so that one file that cannot be turned into a slot is
        // logged and the others are still listed.
        try {
            const std::string fileName = fs::path(path).filename().string();
            // Cannot wrap, because only paths that end in the extension got this far: "a.city" has
            // 6 characters, less 5 leaves "a".
            const std::string name = fileName.substr(0, fileName.size() - config.saveExtension.size());
            // Only the ending is replaced: a folder name holding the ending stays as it is.
            std::string thumbnail =
                path.substr(0, path.size() - config.saveExtension.size()) + config.thumbnailExtension;
            slots.emplace_back(SaveFileInfo{name, std::move(thumbnail)}, false);
        } catch (const std::exception& error) {
            LogError("The save " + path + " is not listed", &error);
        }
    }
    return slots;
}

// Linux has no mandatory file locks, so there is nothing to wait for: the result is whether the save
// file is gone afterwards. The thumbnail goes too when it can; it never decides the result.
bool SaveManager::DeleteSlot(const SaveSlotInfo& slot, std::function<void(bool deleted)> done) {
    RequireStarted();
    const std::string& name = slot.info().name;
    bool deleted = false;
    // A name with a separator or ".." could point outside the save folder, so nothing is deleted
    // for it and the result is false.
    if (!ProfileStore::IsPlainFileName(name)) {
        LogError("Not deleting '" + name + "': not a save name");
    } else {
        const std::string path = SavePath(name);
        try {
            Engine::File::Delete(path);
        } catch (const Engine::Exception& error) {
            LogError("The save " + path + " could not be deleted", &error);
        }
        try {
            Engine::File::Delete(ThumbnailPath(name));
        } catch (const Engine::Exception& error) {
            LogWarning("The thumbnail of " + name + " could not be deleted: " + error.what());
        }
        // The disk decides, not whether Delete threw, so a file that was already gone counts as
        // deleted. symlink_status looks at the entry itself; following a link whose target is
        // missing would report it as gone while the link is still there.
        deleted = !fs::exists(fs::symlink_status(path));
        Log((deleted ? "Deleted the save " : "The save is still there: ") + path);
    }
    // The callback is optional and runs before this returns, also for a refused name. It comes
    // last, after the final use of `name`, so it may discard the slot.
    if (done) {
        done(deleted);
    }
    return deleted;
}

void SaveManager::ShowResetProgressDialog(std::function<void()> reset) {
    // The handlers are built before ShowDialog returns the dialog's number, so they share this
    // integer and read it when a button is pressed. It holds -1 until then.
    auto dialog = std::make_shared<int>(-1);
    ILocalisationService& texts = services.localisation;
    IWindowService* windows = &services.windows;
    Ostran::Core::PopupRequest request;
    request.title = texts.GetDialogText("reset.title");
    request.message = texts.GetDialogText("reset.text");
    // The profile is already reset and saved when the caller's callback runs, so the callback can
    // rely on the fresh data. The handler holds `this`, so the manager must outlive the dialog.
    request.buttons.push_back({texts.GetDialogText("reset.confirm"), [this, dialog, windows, reset] {
                                   profile->Reset();
                                   windows->CloseDialog(*dialog);
                                   if (reset) {
                                       reset();
                                   }
                               }});
    request.buttons.push_back(
        {texts.GetDialogText("reset.cancel"), [dialog, windows] { windows->CloseDialog(*dialog); }});
    *dialog = services.windows.ShowDialog(std::move(request));
}

// The two steps have separate try blocks so that a game that cannot be saved does not keep the
// profile from being written. The save is silent, so no SaveCompletedSignal is fired while the
// application is closing.
void SaveManager::OnQuit() {
    try {
        Save(true);
    } catch (const std::exception& error) {
        LogError("The game could not be saved at quit", &error);
    }
    try {
        profile->Save();
    } catch (const std::exception& error) {
        LogError("The profile could not be saved at quit", &error);
    }
}

} // namespace Ostrane::Kavi7::App

/*
 * Keeps one profile file that several saveables share, each under its own key. The constructor
 * reads the file into memory before anything is registered; a saveable that registers with loading
 * on then gets its entry from that memory. Saving ignores the data read and builds a new
 * dictionary from the state each registered saveable captures. A missing file leads to a fresh
 * profile, and an unreadable or empty one is first moved aside. If that move fails, a flag blocks
 * every save, so the damaged file is not overwritten.
 */
#include "Ostrane.Kavi7/app/ProfileStore.h"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <filesystem>

#include "Ostrane.Kavi7/app/IApplicationService.h"
#include "Ostrane.Kavi7/app/LoggingServiceBase.h"
#include "engine/core/Exceptions.h"
#include "engine/io/File.h"

namespace Ostrane::Kavi7::App {

namespace {

// strftime returns 0 when the text does not fit the 64 characters, which gives an empty string.
std::string FormatTime(std::time_t time, bool utc, const char* pattern) {
    std::tm parts{};
    if (utc) {
        gmtime_r(&time, &parts);
    } else {
        localtime_r(&time, &parts);
    }
    char text[64];
    const size_t length = std::strftime(text, sizeof text, pattern, &parts);
    return std::string(text, length);
}

std::time_t Now() {
    return std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
}

} // namespace

// The folder path is read from config because the parameter has been moved from by then; config
// must therefore be declared before files, as members are initialised in declaration order.
ProfileStore::ProfileStore(const LoggingServiceBase& owner, ProfileConfig profileConfig, const IApplicationService& app,
                           std::function<Engine::Value()> session, const std::string& userFolder)
    : logger(&owner), config(std::move(profileConfig)), application(&app), sessionHeader(std::move(session)),
      files((std::filesystem::path(userFolder) / config.folder).string()) {
    saveables.reserve(8);
    try {
        Load();
    } catch (const Engine::IOException& error) {
        // A profile that cannot be written must not keep the game from starting; it plays unsaved.
        logger->LogError("The profile " + FilePath() + " cannot be written", &error);
    }
    logger->Log("Profile ready");
}

// Both kinds of slash are refused on every platform, and so is a zero character, at which C file
// functions would cut the name short. "../park" fails, while "park..1" passes.
bool ProfileStore::IsPlainFileName(std::string_view name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos &&
           name.find('\\') == std::string_view::npos && name.find('\0') == std::string_view::npos;
}

std::string ProfileStore::FilePath() const {
    return files.GetPath("", FileName());
}

void ProfileStore::Load() {
    if (!files.Exists("", FileName())) {
        Reset();
        return;
    }
    logger->Log("Reading the profile " + FilePath());
    Ostran::Core::LoadStatus status = Ostran::Core::LoadStatus::Loaded;
    try {
        data = files.LoadDictionary("", FileName(), &status);
    } catch (const Engine::Exception& error) {
        // Any engine exception while reading counts as damage, so the file is moved aside rather
        // than overwritten.
        SetAside(error.what());
        return;
    }
    if (status == Ostran::Core::LoadStatus::Empty || data.empty()) {
        SetAside("the file is empty");
        return;
    }
    ReadLastSaveName();
}

void ProfileStore::ReadLastSaveName() {
    // Cleared first, so each early return below leaves no last save instead of the one from an
    // earlier read.
    lastSaveName.reset();
    const Engine::Value* entry = data.Find(Keys::LastSave);
    if (entry == nullptr || entry->IsNull()) {
        return;
    }
    if (entry->kind() != Engine::ValueKind::String) {
        logger->LogWarning("The profile's last save is not a name; no save is reopened");
        return;
    }
    const std::string& name = entry->AsString();
    if (name.empty()) {
        return;
    }
    // The name becomes a file name in the save folder: a path would read and write outside it.
    if (!IsPlainFileName(name)) {
        logger->LogWarning("The profile's last save '" + name + "' is not a plain file name; no save is reopened");
        return;
    }
    lastSaveName = name;
}

// The order matters: Reset ends in a save, so the damaged file must have been moved, or the flag
// set, before it runs.
void ProfileStore::SetAside(const std::string& why) {
    const std::string path = FilePath();
    const std::string aside = path + ".damaged-" + FormatTime(Now(), true, "%Y%m%dT%H%M%SZ");
    try {
        Engine::File::Move(path, aside);
        logger->LogWarning("The profile " + path + " cannot be read (" + why + "); kept as " + aside +
                           ", starting a fresh profile");
        // A successful move lifts an earlier block, and saving works again.
        fileKept = false;
    } catch (const Engine::Exception& error) {
        logger->LogError("The damaged profile " + path +
                             " cannot be moved aside; it is left as it is and a fresh "
                             "profile is kept in memory only",
                         &error);
        fileKept = true;
    }
    data.Clear();
    lastSaveName.reset();
    Reset();
}

void ProfileStore::Register(Ostran::Core::ISaveable& saveable, bool loadNow) {
    // A second registration of the same object does nothing, not even a restore; otherwise its
    // state would be captured twice per save.
    if (std::find(saveables.begin(), saveables.end(), &saveable) != saveables.end()) {
        return;
    }
    saveables.push_back(&saveable);
    if (!loadNow || data.empty()) {
        return;
    }
    const Engine::Value* version = data.Find(Keys::Version);
    // The version stored with the data is passed on, so a saveable can tell an older format; if it
    // is missing or not a 32-bit whole number, the current one stands in.
    const std::int32_t formatVersion =
        version != nullptr && version->kind() == Engine::ValueKind::Int32 ? version->AsInt32() : config.formatVersion;
    const Engine::Value* entry = data.Find(saveable.Key());
    // Without an entry the saveable still gets a call, with a null value, so it can fall back to
    // its defaults.
    saveable.RestoreState(entry != nullptr ? *entry : Engine::Value(), formatVersion);
}

void ProfileStore::Unregister(Ostran::Core::ISaveable& saveable) {
    std::erase(saveables, &saveable);
}

// No name and an empty name both pass. A refused name throws before the assignment, so the
// previous one stays.
void ProfileStore::SetLastSaveName(std::optional<std::string> name) {
    if (name && !name->empty() && !IsPlainFileName(*name)) {
        throw Engine::ArgumentException("The last save '" + *name +
                                        "' must be a plain file name inside the save folder");
    }
    lastSaveName = std::move(name);
}

void ProfileStore::Save() {
    if (fileKept) {
        logger->LogWarning("Not saving the profile over the damaged file " + FilePath());
        return;
    }
    files.Save("", FileName(), BuildFile());
    logger->Log("Saved the profile " + FilePath());
}

Engine::Task<void> ProfileStore::SaveAsync() {
    if (fileKept) {
        logger->LogWarning("Not saving the profile over the damaged file " + FilePath());
        co_return;
    }
    // The states are captured while the arguments are evaluated, before the write begins; changes
    // made during the wait go into the next save.
    co_await files.SaveAsync("", FileName(), BuildFile());
    logger->Log("Saved the profile " + FilePath());
}

// Only hands the file's content to the caller; the stored data and the saveables stay as they are.
Engine::Task<Engine::ValueDictionary> ProfileStore::LoadDataAsync() {
    logger->Log("Reading the profile " + FilePath());
    co_return co_await files.LoadDictionaryAsync("", FileName());
}

// Reads into a local dictionary, so the old data stays in use during the wait and is replaced only
// by a good file. Here damage arrives as a status, where Load gets an exception. RestoreState is
// called only on the missing and damaged paths, through Reset.
Engine::Task<void> ProfileStore::ReloadAsync() {
    logger->Log("Reading the profile " + FilePath());
    Ostran::Core::LoadStatus status = Ostran::Core::LoadStatus::Loaded;
    Engine::ValueDictionary read = co_await files.LoadDictionaryAsync("", FileName(), &status);
    if (status == Ostran::Core::LoadStatus::Missing) {
        Reset();
        co_return;
    }
    if (status != Ostran::Core::LoadStatus::Loaded || read.empty()) {
        SetAside(status == Ostran::Core::LoadStatus::Empty ? "the file is empty" : "the file is damaged");
        co_return;
    }
    data = std::move(read);
    ReadLastSaveName();
}

// Only saveables registered at this moment get an entry.
Engine::ValueDictionary ProfileStore::BuildFile() const {
    Engine::ValueDictionary file;
    file.Set(std::string(Keys::LastSave), lastSaveName ? Engine::Value(*lastSaveName) : Engine::Value());
    file.Set(std::string(Keys::Version), config.formatVersion);
    file.Set(std::string(Keys::Date), FormatTime(Now(), false, "%Y-%m-%d_%H-%M-%S"));
    file.Set(std::string(Keys::Application), application->HeaderVersion());
    file.Set(std::string(Keys::Session), sessionHeader ? sessionHeader() : Engine::Value());
    for (Ostran::Core::ISaveable* saveable : saveables) {
        file.Set(saveable->Key(), saveable->CaptureState());
    }
    return file;
}

// Restoring comes before saving because Save captures the live state, which would otherwise still
// be the old one. PlayStatistics, for example, is set to 0 launches first and then captured as 1.
void ProfileStore::Reset() {
    logger->Log("Starting a fresh profile");
    data.Clear();
    data.Set(std::string(Keys::Version), config.formatVersion);
    data.Set(std::string(Keys::LastSave), std::string());
    for (Ostran::Core::ISaveable* saveable : saveables) {
        // Gives RestoreAll a null entry to find for each saveable. Those that register later find
        // no entry and get a null value as well.
        data.Set(saveable->Key(), Engine::Value());
    }
    RestoreAll();
    Save();
}

void ProfileStore::RestoreAll() {
    for (Ostran::Core::ISaveable* saveable : saveables) {
        saveable->RestoreState(data.At(saveable->Key()), config.formatVersion);
    }
}

// As in the constructor's read, a good file refreshes the data and the last save name without
// calling RestoreState. Unlike there, an IOException from writing a fresh profile reaches the
// caller.
void ProfileStore::Reload() {
    logger->Log("Reading the profile " + FilePath());
    Load();
}

} // namespace Ostrane::Kavi7::App

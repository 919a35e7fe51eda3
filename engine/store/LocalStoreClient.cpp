/*
 * Keeps statistics, achievements and screenshots in memory and moves them to and from one file as
 * a whole. Init has to succeed before RequestCurrentStats, which runs Load and sets statsReceived;
 * only then do the statistic and achievement calls work, while the screenshot calls need Init
 * alone. Changes reach the file through StoreStats. The store events are not raised on the spot:
 * they wait in pending as closures until RunCallbacks.
 */
#include "engine/store/LocalStoreClient.h"

#include <utility>

#include "engine/core/Debug.h"
#include "engine/core/Exceptions.h"
#include "engine/io/AtomicFile.h"
#include "engine/io/Directory.h"
#include "engine/io/File.h"
#include "engine/io/Path.h"
#include "engine/io/Value.h"
#include "engine/io/ValueCodec.h"

namespace Engine {

namespace {

constexpr const char* FileName = "store.k7v";
// 16 shifted left by 20 is 16,777,216 bytes, the limit Load passes when it reads the file.
constexpr std::uint64_t MaxFileBytes = 16ull << 20;

// User ids are unsigned but stored as signed 64-bit values, and FromValue casts them back: 2^64 -
// 1 is written as -1 and read back unchanged. Both functions must agree on the keys and number
// types.
ValueDictionary ToValue(const LocalStoreClient::Screenshot& shot) {
    ValueList tags;
    for (std::uint64_t user : shot.taggedUsers) {
        tags.emplace_back(static_cast<std::int64_t>(user));
    }
    return ValueDictionary{{"path", shot.path},
                           {"thumbnail", shot.thumbnailPath},
                           {"width", static_cast<std::int32_t>(shot.width)},
                           {"height", static_cast<std::int32_t>(shot.height)},
                           {"tags", Value(std::move(tags))}};
}

LocalStoreClient::Screenshot FromValue(const Value& value) {
    const ValueDictionary& entry = value.AsDictionary();
    LocalStoreClient::Screenshot shot{entry.At("path").AsString(),
                                      entry.At("thumbnail").AsString(),
                                      entry.At("width").AsInt32(),
                                      entry.At("height").AsInt32(),
                                      {}};
    for (const Value& tag : entry.At("tags").AsList()) {
        shot.taggedUsers.push_back(static_cast<std::uint64_t>(tag.AsInt64()));
    }
    return shot;
}

} // namespace

LocalStoreClient::LocalStoreClient(LocalStoreOptions options) : options(std::move(options)) {}

std::string LocalStoreClient::FilePath() const {
    return Path::Combine(options.folder, FileName);
}

bool LocalStoreClient::Init() {
    if (!options.available) {
        return false;
    }
    initialized = true;
    return true;
}

// Clearing the queue keeps this session's waiting events from being raised after a later Init. The
// maps keep their contents, but with statsReceived false they cannot be read until
// RequestCurrentStats loads again.
void LocalStoreClient::Shutdown() {
    initialized = false;
    statsReceived = false;
    pending.clear();
}

void LocalStoreClient::SetWarningMessageHook(std::function<void(int, std::string_view)> hook) {
    warningHook = std::move(hook);
}

void LocalStoreClient::RaiseWarning(int severity, std::string_view text) {
    if (warningHook) {
        warningHook(severity, text);
    }
}

void LocalStoreClient::RunCallbacks() {
    // Callbacks queued by a callback run in the next frame, like the real client's dispatch.
    std::deque<std::function<void()>> due;
    // The loop runs over its own list, so a callback that appends to pending cannot invalidate the
    // iteration.
    due.swap(pending);
    for (auto& callback : due) {
        callback();
    }
}

std::uint64_t LocalStoreClient::UserId() const {
    return initialized ? options.userId : 0;
}

std::string LocalStoreClient::PersonaName() const {
    return initialized ? options.personaName : std::string();
}

std::string LocalStoreClient::GameLanguage() const {
    return initialized ? options.gameLanguage : std::string();
}

// True means only that the request was accepted: a damaged file also returns true and is reported
// as StoreResult::Fail. Load starts by clearing both maps, so changes that were not stored are
// lost.
bool LocalStoreClient::RequestCurrentStats() {
    if (!initialized) {
        return false;
    }
    const bool loaded = Load();
    // Set at once, so after a good load the values can be read before the event is delivered.
    statsReceived = loaded;
    pending.emplace_back([this, loaded] {
        userStatsReceived.Invoke(UserStatsReceived{loaded ? StoreResult::Ok : StoreResult::Fail, options.userId});
    });
    return true;
}

// A name that was never set succeeds with 0, so a new user needs no prepared entries. On failure
// the caller's value is left untouched.
bool LocalStoreClient::GetStat(std::string_view name, std::int32_t& value) const {
    if (!statsReceived) {
        return false;
    }
    const auto found = stats.find(name);
    value = found == stats.end() ? 0 : found->second;
    return true;
}

bool LocalStoreClient::SetStat(std::string_view name, std::int32_t value) {
    if (!statsReceived || name.empty()) {
        return false;
    }
    stats[std::string(name)] = value;
    return true;
}

bool LocalStoreClient::GetAchievement(std::string_view name, bool& achieved) const {
    if (!statsReceived) {
        return false;
    }
    achieved = achievements.contains(name);
    return true;
}

bool LocalStoreClient::SetAchievement(std::string_view name) {
    if (!statsReceived || name.empty()) {
        return false;
    }
    // emplace reports an insertion only for a name not yet in the set, so unlocking twice succeeds
    // without a second event. The closure holds its own string because the text behind the view
    // may be gone by the time RunCallbacks runs.
    if (achievements.emplace(name).second) {
        pending.emplace_back(
            [this, achievement = std::string(name)] { achievementStored.Invoke(UserAchievementStored{achievement}); });
    }
    return true;
}

// The statsReceived check is what protects a damaged file: after a failed load, Save is not
// reached. A failed write still returns true and is reported through the event.
bool LocalStoreClient::StoreStats() {
    if (!statsReceived) {
        return false;
    }
    StoreResult result = StoreResult::Ok;
    try {
        Save();
    } catch (const Exception& error) {
        Debug::LogWarning(std::string("The local store could not write its file: ") + error.what());
        result = StoreResult::Fail;
    }
    pending.emplace_back([this, result] { userStatsStored.Invoke(UserStatsStored{result}); });
    return true;
}

// Changes memory only; the file keeps the old values until the next StoreStats. Screenshots are
// not touched.
bool LocalStoreClient::ResetAllStats(bool achievementsToo) {
    if (!statsReceived) {
        return false;
    }
    stats.clear();
    if (achievementsToo) {
        achievements.clear();
    }
    return true;
}

ScreenshotHandle LocalStoreClient::AddScreenshotToLibrary(const std::string& path, const std::string& thumbnailPath,
                                                          int width, int height) {
    if (!initialized || !File::Exists(path) || width <= 0 || height <= 0) {
        return InvalidScreenshotHandle;
    }
    screenshots.push_back({path, thumbnailPath, width, height, {}});
    // Handles are positions counted from 1, because 0 is the invalid one: the first screenshot
    // gets 1, and TagUser finds handle 3 at index 2.
    return static_cast<ScreenshotHandle>(screenshots.size());
}

bool LocalStoreClient::TagUser(ScreenshotHandle screenshot, std::uint64_t userId) {
    if (!initialized || screenshot == InvalidScreenshotHandle || screenshot > screenshots.size()) {
        return false;
    }
    screenshots[screenshot - 1].taggedUsers.push_back(userId);
    return true;
}

// A missing file is a new user with nothing stored; a damaged one is reported as a failed request and
// left alone, so that the next store cannot overwrite what may still be recovered.
bool LocalStoreClient::Load() {
    stats.clear();
    achievements.clear();
    const std::string path = FilePath();
    if (!File::Exists(path)) {
        return true;
    }
    try {
        const Value root = ValueCodec::Decode(File::ReadAllBytes(path, MaxFileBytes), path);
        const ValueDictionary& data = root.AsDictionary();
        for (const auto& [name, value] : data.At("stats").AsDictionary()) {
            stats[name] = value.AsInt32();
        }
        for (const std::string& name : data.At("achievements").AsStringSet()) {
            achievements.insert(name);
        }
        screenshots.clear();
        for (const Value& shot : data.At("screenshots").AsList()) {
            screenshots.push_back(FromValue(shot));
        }
        return true;
    } catch (const Exception& error) {
        Debug::LogWarning(std::string("The local store's file is damaged: ") + error.what());
        // The error may have come halfway, with some entries already inserted; clearing keeps part
        // of a file from passing for the user's data.
        stats.clear();
        achievements.clear();
        return false;
    }
}

// Writes the full state rather than the changes, and lets exceptions through to StoreStats, which
// turns them into a failed result.
void LocalStoreClient::Save() {
    ValueDictionary statValues;
    for (const auto& [name, value] : stats) {
        statValues.Set(name, value);
    }
    StringSet achievementValues;
    for (const std::string& name : achievements) {
        achievementValues.Add(name);
    }
    ValueList shots;
    for (const Screenshot& shot : screenshots) {
        shots.emplace_back(ToValue(shot));
    }
    const Value root(ValueDictionary{{"stats", Value(std::move(statValues))},
                                     {"achievements", Value(std::move(achievementValues))},
                                     {"screenshots", Value(std::move(shots))}});
    Directory::CreateDirectory(options.folder);
    AtomicFile::Write(FilePath(), ValueCodec::Encode(root));
}

} // namespace Engine

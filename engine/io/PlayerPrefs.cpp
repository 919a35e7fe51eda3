/*
 * Keeps the preferences in one process-wide dictionary guarded by a mutex. The first access that
 * needs values loads the file through Loaded; after that, getters and setters work in memory, and
 * only Save writes to disk. A file that cannot be read or parsed is moved aside by KeepAside, or,
 * if that fails, saving is blocked. SetFilePath and Reload just mark the state as not loaded, so
 * the next access reads the file again.
 */
#include "engine/io/PlayerPrefs.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <mutex>
#include <optional>

#include "engine/core/Debug.h"
#include "engine/core/Exceptions.h"
#include "engine/io/Directory.h"
#include "engine/io/File.h"
#include "engine/io/Path.h"
#include "engine/io/Value.h"
#include "engine/io/ValueCodec.h"

namespace Engine {

namespace {

// Caps the file size before reading and is also passed to the decoder as its limit.
constexpr std::uint64_t MaxPrefsBytes = 16ull << 20;

// The mutex guards all the other fields. Helpers that take a PrefsState& expect the caller to hold
// it and must not lock it themselves, because std::mutex is not recursive.
struct PrefsState {
    std::mutex mutex;
    std::optional<std::string> path;
    ValueDictionary values;
    // Also true after a failed load, so a bad file is not tried again on each access.
    bool loaded = false;
    bool keepFile = false; // the file on disk could not be read or moved aside: never save over it
};

PrefsState& State() {
    // A function-local static is built on first use, thread-safely and independent of the
    // initialisation order of other files.
    static PrefsState state;
    return state;
}

std::string UtcStamp() {
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm parts{};
    gmtime_r(&now, &parts);
    char text[32];
    std::strftime(text, sizeof(text), "%Y%m%dT%H%M%SZ", &parts);
    return text;
}

// Accepts the file as a whole or not at all: one value of another kind rejects every preference in
// it. The result is returned only after all checks, so the caller's dictionary is untouched when
// this throws.
ValueDictionary ParsePrefs(const std::string& path) {
    const std::vector<std::uint8_t> bytes = File::ReadAllBytes(path, MaxPrefsBytes);
    ValueCodecLimits limits;
    limits.maxBytes = MaxPrefsBytes;
    limits.maxDepth = 2;
    Value root = ValueCodec::Decode(bytes, path, limits);
    if (root.kind() != ValueKind::Dictionary) {
        throw FormatException(path + ": the preferences must be a dictionary, found a " +
                              std::string(ToString(root.kind())));
    }
    for (const auto& [key, value] : root.AsDictionary()) {
        const ValueKind kind = value.kind();
        if (kind != ValueKind::Int32 && kind != ValueKind::Float && kind != ValueKind::String) {
            throw FormatException(path + ": preference '" + key + "' is a " + std::string(ToString(kind)) +
                                  ", expected an int, float or string");
        }
    }
    return std::move(root.AsDictionary());
}

// Keeps a file that could not be used under a name no later save overwrites ("<file>.<kind>-<UTC time>").
// One that cannot be moved stays as it is, and this run saves nothing over it: the player's settings
// are never replaced by defaults only because they could not be read. Says so once, either way.
void KeepAside(PrefsState& state, const std::string& path, const std::string& kind, const std::string& problem) {
    std::string aside = path + "." + kind + "-" + UtcStamp();
    // The stamp has a resolution of one second, so a second file in that second gets "-2", then
    // "-3". Without the test, rename would replace the copy kept earlier.
    for (int n = 2; File::Exists(aside); ++n) {
        aside = path + "." + kind + "-" + UtcStamp() + "-" + std::to_string(n);
    }
    if (std::rename(path.c_str(), aside.c_str()) == 0) {
        Debug::LogWarning(problem + "; using defaults. The file was kept as '" + aside + "'.");
    } else {
        // Makes Save return false until the next load clears the flag.
        state.keepFile = true;
        Debug::LogWarning(problem + "; using defaults. The file '" + path +
                          "' could not be moved aside, so it is left as it is and the preferences of this run "
                          "will not be saved over it.");
    }
}

std::string CurrentPath(PrefsState& state) {
    if (!state.path) {
        // The default is worked out once and remembered, so later changes to the environment have
        // no effect.
        state.path = PlayerPrefs::DefaultFilePath();
    }
    return *state.path;
}

// Gives access to the values, reading the file first if needed. A missing file counts as an empty
// set of preferences and can be created by Save. After a format or read error the dictionary stays
// empty, so callers get their defaults.
ValueDictionary& Loaded(PrefsState& state) {
    if (state.loaded) {
        return state.values;
    }
    state.loaded = true;
    state.keepFile = false;
    state.values.Clear();
    const std::string path = CurrentPath(state);
    if (!File::Exists(path)) {
        return state.values;
    }
    try {
        state.values = ParsePrefs(path);
    } catch (const FormatException& error) {
        KeepAside(state, path, "corrupt", "Player preferences are damaged (" + std::string(error.what()) + ")");
    } catch (const IOException& error) {
        KeepAside(state, path, "unreadable",
                  "Player preferences could not be read (" + std::string(error.what()) + ")");
    }
    return state.values;
}

template <class T>
std::optional<T> Read(std::string_view key, ValueKind kind) {
    PrefsState& state = State();
    std::lock_guard lock(state.mutex);
    const Value* value = Loaded(state).Find(key);
    // There is no conversion between kinds: a value stored as an int and read with GetFloat yields
    // the default.
    if (value == nullptr || value->kind() != kind) {
        return std::nullopt;
    }
    // The result is held by value, so it stays valid after the lock is released and the dictionary
    // changes.
    if constexpr (std::is_same_v<T, int>) {
        return value->AsInt32();
    } else if constexpr (std::is_same_v<T, float>) {
        return value->AsFloat();
    } else {
        return value->AsString();
    }
}

void Write(std::string_view key, Value value) {
    PrefsState& state = State();
    std::lock_guard lock(state.mutex);
    // Loading comes first because a later load would clear the dictionary and lose the new value.
    Loaded(state).Set(std::string(key), std::move(value));
}

} // namespace

int PlayerPrefs::GetInt(std::string_view key, int defaultValue) {
    return Read<int>(key, ValueKind::Int32).value_or(defaultValue);
}

float PlayerPrefs::GetFloat(std::string_view key, float defaultValue) {
    return Read<float>(key, ValueKind::Float).value_or(defaultValue);
}

std::string PlayerPrefs::GetString(std::string_view key, std::string_view defaultValue) {
    return Read<std::string>(key, ValueKind::String).value_or(std::string(defaultValue));
}

void PlayerPrefs::SetInt(std::string_view key, int value) {
    Write(key, Value(static_cast<std::int32_t>(value)));
}

void PlayerPrefs::SetFloat(std::string_view key, float value) {
    Write(key, Value(value));
}

void PlayerPrefs::SetString(std::string_view key, std::string_view value) {
    Write(key, Value(std::string(value)));
}

bool PlayerPrefs::HasKey(std::string_view key) {
    PrefsState& state = State();
    std::lock_guard lock(state.mutex);
    // Counts a key of any kind, so this can be true while GetInt still returns its default.
    return Loaded(state).Contains(key);
}

void PlayerPrefs::DeleteKey(std::string_view key) {
    PrefsState& state = State();
    std::lock_guard lock(state.mutex);
    Loaded(state).Remove(key);
}

void PlayerPrefs::DeleteAll() {
    PrefsState& state = State();
    std::lock_guard lock(state.mutex);
    // Going through Loaded marks the state as loaded, so the old values are not read back later.
    // The file itself keeps them until Save.
    Loaded(state).Clear();
}

bool PlayerPrefs::Save() {
    PrefsState& state = State();
    // Held during encoding and the disk write, so other threads' reads and changes wait until the
    // save ends.
    std::lock_guard lock(state.mutex);
    const std::string path = CurrentPath(state);
    // Must come before the keepFile test, since loading is what sets that flag. It also means that
    // a Save with no earlier access writes back the stored values, not an empty dictionary.
    const ValueDictionary& values = Loaded(state);
    if (state.keepFile) {
        return false; // loading said why
    }
    try {
        const std::vector<std::uint8_t> bytes = ValueCodec::Encode(Value(values));
        const std::string folder = Path::GetDirectoryName(path);
        // A bare file name has no folder part, and CreateDirectory would throw on an empty path.
        if (!folder.empty()) {
            Directory::CreateDirectory(folder);
        }
        File::WriteAllBytes(path, bytes);
        return true;
    } catch (const Exception& error) {
        // The values stay in memory, so a later Save can try again.
        Debug::LogError("Player preferences could not be saved: " + std::string(error.what()));
        return false;
    }
}

bool PlayerPrefs::SaveIfLoaded() {
    {
        // This scope releases the lock before Save takes the same mutex; holding it would
        // deadlock. If nothing was loaded there is nothing to write, and that counts as success.
        PrefsState& state = State();
        std::lock_guard lock(state.mutex);
        if (!state.loaded) {
            return true;
        }
    }
    return Save();
}

std::string PlayerPrefs::DefaultFilePath() {
    const char* config = std::getenv("XDG_CONFIG_HOME");
    std::string base;
    // A relative value is ignored. With HOME set to "/home/me" the base becomes
    // "/home/me/.config"; without HOME it is "./.config", relative to the current directory.
    if (config != nullptr && config[0] == '/') {
        base = config;
    } else {
        const char* home = std::getenv("HOME");
        base = Path::Combine(home != nullptr ? home : ".", ".config");
    }
    return Path::Combine(base, "kavi7/prefs.dat");
}

std::string PlayerPrefs::filePath() {
    PrefsState& state = State();
    std::lock_guard lock(state.mutex);
    // Resolves the path without loading the file.
    return CurrentPath(state);
}

void PlayerPrefs::SetFilePath(std::string path) {
    PrefsState& state = State();
    std::lock_guard lock(state.mutex);
    state.path = std::move(path);
    // Unsaved changes are dropped, not written to the old path.
    state.loaded = false;
    state.values.Clear();
}

void PlayerPrefs::Reload() {
    PrefsState& state = State();
    std::lock_guard lock(state.mutex);
    // Nothing is read here; unsaved changes are lost at once, and the file is read on the next
    // access.
    state.loaded = false;
    state.values.Clear();
}

} // namespace Engine

#pragma once

#include <string>
#include <string_view>

namespace Engine {

// Small player settings kept between runs: ints, floats and strings by key, in one file
// ($XDG_CONFIG_HOME/kavi7/prefs.dat, ~/.config when unset). The file is read on first use, written
// atomically by Save (the application also saves at quit). A damaged file is moved aside as
// "<file>.corrupt-<UTC time>", one that cannot be read (permissions, over the size limit) as
// "<file>.unreadable-<UTC time>", with a warning, and the defaults apply; a file that cannot be moved
// aside is left as it is and not saved over. Main thread only.
class PlayerPrefs {
public:
    // A key stored with another type reads as the default, as a missing one does.
    [[nodiscard]] static int GetInt(std::string_view key, int defaultValue = 0);
    [[nodiscard]] static float GetFloat(std::string_view key, float defaultValue = 0.f);
    [[nodiscard]] static std::string GetString(std::string_view key, std::string_view defaultValue = {});
    static void SetInt(std::string_view key, int value);
    static void SetFloat(std::string_view key, float value);
    static void SetString(std::string_view key, std::string_view value);
    [[nodiscard]] static bool HasKey(std::string_view key);
    static void DeleteKey(std::string_view key);
    static void DeleteAll();

    // Writes every key to the file. False (after logging an error) when the file cannot be written, and
    // false without a word when the file on disk could not be read and had to stay (loading warned); the
    // values stay in memory and the old file is intact.
    static bool Save();
    // Save, when the preferences were read or changed during this run; an untouched file is left as it
    // is. The application calls it when it quits.
    static bool SaveIfLoaded();

    [[nodiscard]] static std::string DefaultFilePath();
    [[nodiscard]] static std::string filePath();
    // Uses another file from now on (tests, a profile folder given by flag); what is in memory is dropped
    // unsaved and the new file is read on next use.
    static void SetFilePath(std::string path);
    // Drops unsaved changes and reads the file again, as at start-up.
    static void Reload();
};

} // namespace Engine

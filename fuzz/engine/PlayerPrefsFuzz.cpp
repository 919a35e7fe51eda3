// Writes arbitrary bytes as the preferences file and reads it the way the game does at start-up.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <unistd.h>

#include "engine/core/Debug.h"
#include "engine/io/Directory.h"
#include "engine/io/File.h"
#include "engine/io/PlayerPrefs.h"

namespace {

// The folder is made on the first call and shared by all later inputs of the process. mkdtemp
// replaces the X characters inside pattern itself, so the string returned is the path that really
// exists.
const std::string& Folder() {
    static const std::string folder = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "kavi7-prefs-fuzz-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) {
            __builtin_trap();
        }
        Engine::Debug::SetEchoToStderr(false);
        return pattern;
    }();
    return folder;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    const std::string path = Folder() + "/prefs.dat";
    // Files left by the previous input would otherwise be there to influence this one; each run
    // starts with prefs.dat alone.
    for (const std::string& old : Engine::Directory::GetFiles(Folder())) {
        Engine::File::Delete(old);
    }
    Engine::File::WriteAllBytes(path, std::span(data, size));
    Engine::PlayerPrefs::SetFilePath(path);
    (void)Engine::PlayerPrefs::GetInt("volume", 1);
    (void)Engine::PlayerPrefs::GetFloat("scale");
    (void)Engine::PlayerPrefs::GetString("name");
    Engine::PlayerPrefs::SetInt("volume", 2);
    if (!Engine::PlayerPrefs::Save()) {
        __builtin_trap();
    }
    // Reloading before the check makes the 2 come from the saved file and not from memory, even
    // when the fuzzed bytes were unreadable as preferences.
    Engine::PlayerPrefs::Reload();
    if (Engine::PlayerPrefs::GetInt("volume") != 2) {
        __builtin_trap();
    }
    return 0;
}

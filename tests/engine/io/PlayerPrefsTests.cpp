/*
 * Checks that preferences keep their types, survive a reload, are saved on quit and do not destroy
 * a file they cannot use. Setters change values in memory, Save writes them to the file, and
 * Reload drops the memory so that the next read has to come from disk. PlayerPrefs and Application
 * are shared by the whole process, so the fixture points the preferences at a temporary file and
 * the quit test resets the application. Log capture shows which problems are reported, and how
 * often.
 */
#include <filesystem>
#include <functional>
#include <unistd.h>

#include <gtest/gtest.h>

#include "engine/core/Debug.h"
#include "engine/io/Directory.h"
#include "engine/io/File.h"
#include "engine/io/PlayerPrefs.h"
#include "engine/io/ValueCodec.h"
#include "engine/loop/Application.h"
#include "engine/loop/FrameLoop.h"
#include "tests/engine/support/TempFolder.h"

namespace Engine {
namespace {

// The folder is declared before the file path because the path is built from it. TearDown runs
// before the members are destroyed, so the preferences already point elsewhere when the folder
// goes.
class PlayerPrefsTest : public ::testing::Test {
protected:
    void SetUp() override { PlayerPrefs::SetFilePath(file); }
    void TearDown() override { PlayerPrefs::SetFilePath(PlayerPrefs::DefaultFilePath()); }

    Tests::TempFolder folder;
    std::string file = folder / "kavi7/prefs.dat";
};

TEST_F(PlayerPrefsTest, MissingKeysGiveTheDefaults) {
    EXPECT_EQ(PlayerPrefs::GetInt("missing"), 0);
    EXPECT_EQ(PlayerPrefs::GetInt("missing", 7), 7);
    EXPECT_EQ(PlayerPrefs::GetFloat("missing", 0.5f), 0.5f);
    EXPECT_EQ(PlayerPrefs::GetString("missing", "dflt"), "dflt");
    EXPECT_FALSE(PlayerPrefs::HasKey("missing"));
}

// A value is never converted: reading an int as a float or a string gives the caller's default,
// just as a missing key would.
TEST_F(PlayerPrefsTest, EachTypeReadsOnlyAsItself) {
    PlayerPrefs::SetInt("volume", 3);
    PlayerPrefs::SetFloat("scale", 1.25f);
    PlayerPrefs::SetString("name", "Ünïcode");
    EXPECT_EQ(PlayerPrefs::GetInt("volume"), 3);
    EXPECT_EQ(PlayerPrefs::GetFloat("scale"), 1.25f);
    EXPECT_EQ(PlayerPrefs::GetString("name"), "Ünïcode");
    EXPECT_EQ(PlayerPrefs::GetFloat("volume", -1.f), -1.f);
    EXPECT_EQ(PlayerPrefs::GetInt("scale", -1), -1);
    EXPECT_EQ(PlayerPrefs::GetString("volume", "x"), "x");

    PlayerPrefs::SetFloat("volume", 0.5f); // a key changes type when set again
    EXPECT_EQ(PlayerPrefs::GetFloat("volume"), 0.5f);
    EXPECT_EQ(PlayerPrefs::GetInt("volume", 9), 9);
}

TEST_F(PlayerPrefsTest, DeleteKeyAndDeleteAll) {
    PlayerPrefs::SetInt("a", 1);
    PlayerPrefs::SetInt("b", 2);
    PlayerPrefs::DeleteKey("a");
    EXPECT_FALSE(PlayerPrefs::HasKey("a"));
    EXPECT_TRUE(PlayerPrefs::HasKey("b"));
    PlayerPrefs::DeleteAll();
    EXPECT_FALSE(PlayerPrefs::HasKey("b"));
    // Saving and reloading shows that the deletion reaches the file and not only the values in
    // memory.
    ASSERT_TRUE(PlayerPrefs::Save());
    PlayerPrefs::Reload();
    EXPECT_FALSE(PlayerPrefs::HasKey("b"));
}

TEST_F(PlayerPrefsTest, SavedValuesSurviveARestartAndUnsavedOnesDoNot) {
    PlayerPrefs::SetInt("resolution", 2);
    PlayerPrefs::SetFloat("music", 0.75f);
    PlayerPrefs::SetString("language", "de");
    ASSERT_TRUE(PlayerPrefs::Save());
    PlayerPrefs::SetInt("unsaved", 1);

    // Stands in for a restart: memory is dropped, so only what was in the last save comes back.
    PlayerPrefs::Reload();
    EXPECT_EQ(PlayerPrefs::GetInt("resolution"), 2);
    EXPECT_EQ(PlayerPrefs::GetFloat("music"), 0.75f);
    EXPECT_EQ(PlayerPrefs::GetString("language"), "de");
    EXPECT_FALSE(PlayerPrefs::HasKey("unsaved"));
}

TEST_F(PlayerPrefsTest, QuittingSavesWhatWasSet) {
    PlayerPrefs::SetInt("quality", 2);
    // Setting a value does not write by itself. The file must first appear through the quit below.
    EXPECT_FALSE(File::Exists(file));
    Application::Quit();
    // The save is expected by the end of this tick. The reload that follows makes sure the value
    // is read from the file and not from memory.
    FrameLoop::Tick(0.02f);
    ASSERT_TRUE(Application::hasQuit());
    PlayerPrefs::Reload();
    EXPECT_EQ(PlayerPrefs::GetInt("quality"), 2);
}

TEST_F(PlayerPrefsTest, QuittingLeavesUntouchedPreferencesAlone) {
    // An earlier test in the same process may have left the application in its quit state, which
    // would make hasQuit true from the start.
    Application::Reset();
    FrameLoop::Tick(0.02f);
    Application::Quit();
    FrameLoop::Tick(0.02f);
    ASSERT_TRUE(Application::hasQuit());
    EXPECT_FALSE(File::Exists(file)) << "a run that never used the preferences writes no file";

    PlayerPrefs::SetInt("quality", 2);
    ASSERT_TRUE(PlayerPrefs::Save());
    const std::vector<std::uint8_t> saved = File::ReadAllBytes(file);
    PlayerPrefs::SetFilePath(file); // what is in memory is dropped; nothing is read until used
    Application::Reset();
    Application::Quit();
    FrameLoop::Tick(0.02f);
    ASSERT_TRUE(Application::hasQuit());
    // With nothing loaded or set, quitting must leave the file as it was, byte for byte. Saving
    // the empty memory would wipe the player's values.
    EXPECT_EQ(File::ReadAllBytes(file), saved);
    Application::Reset();
}

// A file that cannot be decoded is renamed rather than deleted, the getters fall back to defaults,
// and saving works again afterwards.
TEST_F(PlayerPrefsTest, DamagedFileWarnsGivesDefaultsAndIsKeptAside) {
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
    };
    std::vector<std::uint8_t> valid;
    {
        PlayerPrefs::SetInt("volume", 5);
        ASSERT_TRUE(PlayerPrefs::Save());
        valid = File::ReadAllBytes(file);
    }
    // A real saved file without its last byte, so everything before the end is still valid data.
    std::vector<std::uint8_t> truncated(valid.begin(), valid.end() - 1);
    const Case cases[] = {
        {"truncated", truncated},
        {"garbage", {'n', 'o', 't', ' ', 'p', 'r', 'e', 'f', 's'}},
        {"not a dictionary", ValueCodec::Encode(Value(ValueList{}))},
        {"unsupported kind", ValueCodec::Encode(Value(ValueDictionary{{"v", Value(ValueList{})}}))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Removes the kept copy and the fresh file of the case before, since the file counts below
        // assume an empty folder.
        for (const std::string& old : Directory::GetFiles(folder / "kavi7")) {
            File::Delete(old);
        }
        File::WriteAllBytes(file, c.bytes);
        PlayerPrefs::Reload();

        // Capturing starts after Reload, so the warning has to come from the read that follows:
        // the file is loaded on first use, not by Reload.
        LogCapture capture;
        EXPECT_EQ(PlayerPrefs::GetInt("volume", 1), 1);
        EXPECT_TRUE(capture.Contains(LogType::Warning, "damaged"));
        const auto files = Directory::GetFiles(folder / "kavi7");
        // Exactly one file means the damaged one was moved. A copy would leave the original beside
        // it.
        ASSERT_EQ(files.size(), 1u);
        EXPECT_NE(files[0].find("prefs.dat.corrupt-"), std::string::npos);
        EXPECT_EQ(File::ReadAllBytes(files[0]), c.bytes);

        // The next save writes a fresh file and leaves the kept copy alone.
        PlayerPrefs::SetInt("volume", 4);
        ASSERT_TRUE(PlayerPrefs::Save());
        PlayerPrefs::Reload();
        EXPECT_EQ(PlayerPrefs::GetInt("volume"), 4);
        // The two files are the new prefs.dat and the damaged one kept from before.
        EXPECT_EQ(Directory::GetFiles(folder / "kavi7").size(), 2u);
    }
}

// A file may hold good data and still be unreadable at the moment. The getters then give defaults,
// and a later save must not cost the player that data, wherever it ends up in the folder.
TEST_F(PlayerPrefsTest, FileThatCannotBeReadIsNeverSavedOver) {
    struct Case {
        const char* what;
        std::function<bool(const std::string&)> spoil; // false when this machine cannot show the case
    };
    const Case cases[] = {
        {"too large",
         [](const std::string& path) {
             // One byte over 16 MiB, which is 16,777,217 bytes. Growing a file this way adds zeros
             // at the end, so the saved text is still there to be found later.
             std::filesystem::resize_file(path, (16ull << 20) + 1);
             return true;
         }},
        {"not readable",
         [](const std::string& path) {
             std::filesystem::permissions(path, std::filesystem::perms::none);
             return ::access(path.c_str(), R_OK) != 0; // root reads it anyway
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Starts each case with an empty folder. The reload after it drops values left in memory
        // by the case before.
        std::filesystem::remove_all(folder / "kavi7");
        PlayerPrefs::Reload();
        PlayerPrefs::SetString("keep", "the player's settings");
        ASSERT_TRUE(PlayerPrefs::Save());
        if (!c.spoil(file)) {
            continue;
        }
        // Taken after the spoiling, so it is the grown size in the first case. Reading a size
        // needs no read permission on the file itself.
        const auto original = std::filesystem::file_size(file);
        PlayerPrefs::Reload();

        LogCapture capture;
        EXPECT_EQ(PlayerPrefs::GetString("keep", "default"), "default");
        PlayerPrefs::SetInt("volume", 3);
        (void)PlayerPrefs::Save(); // what the game does at quit
        // The read and the save both meet the same unreadable file, but only one of them may warn,
        // and the save must not count as an error.
        EXPECT_EQ(capture.Count(LogType::Warning), 1u) << "said once";
        EXPECT_EQ(capture.Count(LogType::Error), 0u);

        std::filesystem::permissions(file, std::filesystem::perms::owner_all, std::filesystem::perm_options::add);
        size_t kept = 0;
        // Searches the whole folder because the player's file may have another name by now. Size
        // and content must both match, so the newly saved values cannot be taken for it.
        for (const std::string& each : Directory::GetFiles(folder / "kavi7")) {
            std::filesystem::permissions(each, std::filesystem::perms::owner_all, std::filesystem::perm_options::add);
            // The read limit is raised to 1 GiB so that the oversized file can be searched as
            // well.
            if (std::filesystem::file_size(each) == original &&
                File::ReadAllText(each, 1u << 30).find("the player's settings") != std::string::npos) {
                ++kept;
            }
        }
        EXPECT_EQ(kept, 1u) << "the player's file is gone";
    }
}

// The parent of the file path is a regular file, so no folder can be made there and the save must
// fail. It returns false with one logged error, and the values stay usable in memory.
TEST_F(PlayerPrefsTest, FailedSaveLogsAnErrorAndKeepsValues) {
    File::WriteAllText(folder / "blocker", "a file where a folder should be");
    PlayerPrefs::SetFilePath(folder / "blocker/prefs.dat");
    PlayerPrefs::SetInt("a", 1);
    LogCapture capture;
    EXPECT_FALSE(PlayerPrefs::Save());
    EXPECT_EQ(capture.Count(LogType::Error), 1u);
    EXPECT_EQ(PlayerPrefs::GetInt("a"), 1);
}

TEST(PlayerPrefs, DefaultFileFollowsXdgConfigHome) {
    const char* previous = std::getenv("XDG_CONFIG_HOME");
    // Copied into a string because the pointer from getenv may no longer hold the old text once
    // the variable is changed.
    const std::string saved = previous ? previous : "";
    ::setenv("XDG_CONFIG_HOME", "/tmp/cfg", 1);
    EXPECT_EQ(PlayerPrefs::DefaultFilePath(), "/tmp/cfg/kavi7/prefs.dat");
    ::unsetenv("XDG_CONFIG_HOME");
    ::setenv("HOME", "/home/player", 1);
    // Without the variable, the path falls back to .config below HOME.
    EXPECT_EQ(PlayerPrefs::DefaultFilePath(), "/home/player/.config/kavi7/prefs.dat");
    // If the variable was not set before the test, it is already unset again and nothing needs
    // restoring.
    if (previous) {
        ::setenv("XDG_CONFIG_HOME", saved.c_str(), 1);
    }
}

} // namespace
} // namespace Engine

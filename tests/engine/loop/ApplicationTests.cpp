/*
 * Tests the application's lifecycle and its environment-derived values: quit requests, focus
 * changes, data and document folders, and the system language. Quitting is driven through
 * FrameLoop, since a request only takes effect once the frame that carries it has finished. Path
 * and language tests set environment variables and then query Application, which has to see the
 * new values on the next call. Files go under a temporary root that belongs to one test.
 */
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "engine/loop/Application.h"
#include "engine/runtime/Time.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/GameObject.h"
#include "tests/engine/runtime/RuntimeFixture.h"

namespace Engine::Tests {

namespace fs = std::filesystem;

class ApplicationTest : public RuntimeTest {
protected:
    void SetUp() override {
        RuntimeTest::SetUp();
        // mkdtemp overwrites the trailing X characters in place, so this must be a writable array
        // and not a pointer to a literal.
        char pattern[] = "/tmp/kavi7-app-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root = pattern;
    }
    void TearDown() override {
        std::error_code ignored;
        // The error_code overload reports failure without throwing, so a cleanup problem cannot
        // keep the base teardown from running.
        fs::remove_all(root, ignored);
        RuntimeTest::TearDown();
    }

    fs::path root;
};

TEST_F(ApplicationTest, QuitRunsItsHandlersOnceAtTheEndOfTheFrame) {
    int asked = 0;
    int quitting = 0;
    bool quitDuringFrame = false;
    const HookToken asking = Application::AddWantsToQuitHandler([&] {
        ++asked;
        return true;
    });
    const HookToken counting = Application::AddQuittingHandler([&] { ++quitting; });
    // Present comes after Update in the same frame, so this hook looks at the state after Quit was
    // called but before the frame has ended.
    HookToken late = FrameLoop::AddHook(FramePhase::Present, [&] { quitDuringFrame = Application::hasQuit(); });
    HookToken early = FrameLoop::AddHook(FramePhase::Update, [] { Application::Quit(); });

    FrameLoop::Tick(0.1f);
    // Must be checked before the second tick, when the same hook runs again with the quit already
    // done.
    EXPECT_FALSE(quitDuringFrame);
    EXPECT_TRUE(Application::hasQuit());
    // A request after the quit has gone through is ignored: the handlers are not asked or told a
    // second time.
    Application::Quit();
    FrameLoop::Tick(0.1f);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(quitting, 1);
}

TEST_F(ApplicationTest, RefusingHandlerCancelsOnlyThatQuitRequest) {
    int refusals = 1;
    int quitting = 0;
    // Refuses once, then agrees: the first call compares 1 with 0 and returns false, the second
    // compares 0 with 0 and returns true.
    const HookToken refusing = Application::AddWantsToQuitHandler([&] { return refusals-- <= 0; });
    HookToken removed = Application::AddQuittingHandler([&] { quitting += 100; });
    const HookToken counting = Application::AddQuittingHandler([&] { ++quitting; });
    // Resetting the token unregisters its handler. If it still ran, the final count would be 101
    // and not 1.
    removed.Reset();

    Application::Quit();
    FrameLoop::Tick(0.1f);
    EXPECT_FALSE(Application::hasQuit());
    // A refused request is dropped, not kept for the next frame, so quitting takes a new call.
    EXPECT_FALSE(Application::isQuitPending());
    Application::Quit();
    FrameLoop::Tick(0.1f);
    EXPECT_TRUE(Application::hasQuit());
    EXPECT_EQ(quitting, 1);
}

TEST_F(ApplicationTest, RunStopsAfterQuit) {
    HookToken hook = FrameLoop::AddHook(FramePhase::Update, [] {
        if (Time::frameCount() == 3) {
            Application::Quit();
        }
    });
    // Returns only after a quit, so the hook above is what ends this test. The frame that asks is
    // completed and no fourth one starts.
    FrameLoop::Run();
    EXPECT_EQ(Time::frameCount(), 3);
}

TEST_F(ApplicationTest, PersistentDataPathFollowsXdgDataHomeOrTheOverride) {
    setenv("XDG_DATA_HOME", (root / "data").c_str(), 1);
    EXPECT_EQ(Application::persistentDataPath(), (root / "data" / "kavi7").string());
    EXPECT_TRUE(fs::is_directory(root / "data" / "kavi7"));

    // A relative value is treated as if it were unset, and the path falls back to the share folder
    // under HOME.
    setenv("XDG_DATA_HOME", "relative/is/ignored", 1);
    setenv("HOME", (root / "home").c_str(), 1);
    EXPECT_EQ(Application::persistentDataPath(), (root / "home" / ".local" / "share" / "kavi7").string());

    // The override is used exactly as given, with no application subfolder added, and the
    // directory is created just as for the derived path.
    Application::SetPersistentDataPath((root / "flag").string());
    EXPECT_EQ(Application::persistentDataPath(), (root / "flag").string());
    EXPECT_TRUE(fs::is_directory(root / "flag"));
}

TEST_F(ApplicationTest, DocumentsPathReadsTheUserDirsFile) {
    setenv("HOME", (root / "home").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (root / "config").c_str(), 1);
    // The config folder does not exist yet, so this covers the fallback to Documents under HOME.
    EXPECT_EQ(Application::documentsPath(), (root / "home" / "Documents").string());

    fs::create_directories(root / "config");
    // The temporary stream closes at the end of the statement, so the file is complete before it
    // is read. The comment and the desktop entry must be skipped, and $HOME expanded.
    std::ofstream(root / "config" / "user-dirs.dirs") << "# written by xdg-user-dirs-update\n"
                                                      << "XDG_DESKTOP_DIR=\"$HOME/Desktop\"\n"
                                                      << "XDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n";
    EXPECT_EQ(Application::documentsPath(), (root / "home" / "Dokumente").string());

    // Opening again truncates the file. An absolute path is returned as it is and need not exist.
    std::ofstream(root / "config" / "user-dirs.dirs") << "XDG_DOCUMENTS_DIR=\"/srv/papers\"\n";
    EXPECT_EQ(Application::documentsPath(), "/srv/papers");
}

TEST_F(ApplicationTest, ContentFoldersHangOffTheDataPath) {
    Application::SetDataPath((root / "assets").string());
    EXPECT_EQ(Application::streamingAssetsPath(), (root / "assets" / "StreamingAssets").string());
    EXPECT_EQ(Application::resourcesPath(), (root / "assets" / "Resources").string());
    EXPECT_FALSE(Application::executableFolder().empty());
}

TEST_F(ApplicationTest, SystemLanguageComesFromTheLocaleVariablesInPriorityOrder) {
    struct Case {
        const char* lcAll;
        const char* lcMessages;
        const char* lang;
        SystemLanguage expected;
    };
    // Priority is LC_ALL, LC_MESSAGES, LANG, with empty values passed over. For Chinese the
    // territory decides the script: TW gives Traditional, CN Simplified. "C" counts as English
    // here, whereas an unrecognised code or no value at all gives Unknown.
    for (const Case c : {Case{"", "", "de_DE.UTF-8", SystemLanguage::German},
                         Case{"fr_FR.UTF-8", "", "de_DE.UTF-8", SystemLanguage::French},
                         Case{"", "pt_BR", "de_DE", SystemLanguage::Portuguese},
                         Case{"", "", "zh_TW.UTF-8", SystemLanguage::ChineseTraditional},
                         Case{"", "", "zh_CN.GB2312", SystemLanguage::ChineseSimplified},
                         Case{"", "", "nb_NO", SystemLanguage::Norwegian}, Case{"", "", "C", SystemLanguage::English},
                         Case{"", "", "xx_YY", SystemLanguage::Unknown}, Case{"", "", "", SystemLanguage::Unknown}}) {
        SCOPED_TRACE(std::string(c.lcAll) + "|" + c.lcMessages + "|" + c.lang);
        setenv("LC_ALL", c.lcAll, 1);
        setenv("LC_MESSAGES", c.lcMessages, 1);
        setenv("LANG", c.lang, 1);
        EXPECT_EQ(Application::systemLanguage(), c.expected);
    }
    EXPECT_EQ(ToString(SystemLanguage::ChineseTraditional), "ChineseTraditional");
    EXPECT_EQ(ToString(SystemLanguage::Hugarian), "Hungarian");
}

} // namespace Engine::Tests

namespace Engine::Tests {

namespace {

class AppListener : public Behaviour {
public:
    // Must be set right after the component is added, since the callbacks use it without a null
    // check. The vector has to outlive them.
    std::vector<std::string>* log = nullptr;
    void OnApplicationFocus(bool hasFocus) override { log->push_back(hasFocus ? "focus" : "blur"); }
    void OnApplicationQuit() override { log->push_back("quit"); }
};

} // namespace

TEST_F(ApplicationTest, BehavioursHearFocusChangesAndTheQuitOnce) {
    std::vector<std::string> log;
    GameObject::Create("listener")->AddComponent<AppListener>()->log = &log;
    const HookToken logging = Application::AddQuittingHandler([&] { log.push_back("quitting handler"); });
    // Only changes are reported. The application starts focused, so the first true is silent, and
    // so is the repeated false, leaving one "blur" and one "focus".
    for (const bool focused : {true, false, false, true}) {
        Application::NotifyFocusChanged(focused);
    }
    EXPECT_TRUE(Application::isFocused());
    Application::Quit();
    Application::Quit();
    // Two requests before the tick collapse into one quit. The extra frame shows that nothing is
    // announced again, and the expected log fixes the order: behaviours first, then quitting
    // handlers.
    Ticks(2);
    EXPECT_EQ(log, (std::vector<std::string>{"blur", "focus", "quit", "quitting handler"}));
}

} // namespace Engine::Tests

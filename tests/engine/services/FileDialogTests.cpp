/*
 * Runs the file dialog against small shell scripts that pose as zenity or kdialog. SetUp makes an
 * empty temporary folder the whole PATH; a test writes a script there with InstallProgram, calls
 * FileDialog::OpenFile and lets Await pump the main-thread queue until the task completes. What
 * the script saw comes back through files in the same folder: args holds its command line, fds its
 * open descriptors. PATH, the worker pool, the main-thread queue, the frame loop and the
 * application are process-wide, so TearDown puts them back for the next test.
 */
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Debug.h"
#include "engine/core/Exceptions.h"
#include "engine/loop/Application.h"
#include "engine/loop/FrameLoop.h"
#include "engine/runtime/MainThread.h"
#include "engine/runtime/WorkerPool.h"
#include "engine/services/FileDialog.h"
#include "tests/engine/support/TempFolder.h"

namespace Engine::Tests {

// Stand-in dialog programs in a folder that becomes the whole PATH: each records its arguments, one per
// line, then prints a path or exits as a cancelled dialog does.
class FileDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        const char* path = std::getenv("PATH");
        // A null pointer can't initialise a std::string, so an unset PATH is saved as empty text.
        savedPath = path != nullptr ? path : "";
        ::setenv("PATH", bin.path().c_str(), 1);
        ::unsetenv("XDG_CURRENT_DESKTOP");
    }
    void TearDown() override {
        ::setenv("PATH", savedPath.c_str(), 1);
        WorkerPool::Shutdown();
        MainThread::Clear();
        FrameLoop::Reset();
        Application::Reset();
    }

    void InstallProgram(const std::string& name, const std::string& body) {
        const std::string file = bin / name;
        // The arguments are recorded before the body runs, so they survive a body that exits,
        // execs or kills the shell. The redirection truncates args, which therefore describes the
        // latest run only.
        std::ofstream(file) << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" << (bin / "args")
                            << "'\n"
                            << body << "\n";
        // A new file has no execute permission, and the script can't be started without it. The
        // temporary stream above is already closed here, so the whole text is on file.
        std::filesystem::permissions(file, std::filesystem::perms::owner_all);
    }

    [[nodiscard]] std::vector<std::string> RecordedArguments() const {
        std::ifstream in(bin / "args");
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);) {
            lines.push_back(line);
        }
        return lines;
    }

    // Work posted to the main thread runs only when it is drained, so this loop drains between
    // checks. After 30 seconds it records a failure and returns no path; a test that expects no
    // path therefore still fails on a hang.
    static std::optional<std::string> Await(Task<std::optional<std::string>> task) {
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!task.IsCompleted()) {
            MainThread::Drain();
            if (std::chrono::steady_clock::now() > giveUp) {
                ADD_FAILURE() << "the dialog never completed";
                return std::nullopt;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return task.GetResult();
    }

    // The title carries shell syntax, so a command line built by pasting text together would show
    // up as split or altered arguments.
    static OpenFileDialogOptions ImageOptions() {
        return {"Pick an image; rm -rf ~", {{"Images", {"*.png", "*.jpg"}}, {"All files", {"*"}}}, "/tmp"};
    }

    TempFolder bin;
    std::string savedPath;
};

// The path holds a space and $(x), single-quoted so that the script prints it literally; the
// newline that echo adds must be gone from the result. The folder "/tmp" is expected as "/tmp/",
// which zenity takes as a folder to start in rather than a file to select.
TEST_F(FileDialogTest, ZenityPrintsTheChosenPath) {
    InstallProgram("zenity", "echo '/home/player/My Pictures/$(x).png'; exit 0");
    EXPECT_TRUE(FileDialog::IsAvailable());
    EXPECT_EQ(Await(FileDialog::OpenFile(ImageOptions())), "/home/player/My Pictures/$(x).png");
    const std::vector<std::string> expected = {"--file-selection", "--title=Pick an image; rm -rf ~",
                                               "--filename=/tmp/", "--file-filter=Images | *.png *.jpg",
                                               "--file-filter=All files | *"};
    EXPECT_EQ(RecordedArguments(), expected);
}

// Same options, different syntax: kdialog gets the folder as an argument of its own with no slash
// added, and each filter as patterns first, name second.
TEST_F(FileDialogTest, KDialogIsUsedWhenZenityIsMissing) {
    InstallProgram("kdialog", "echo /home/player/pic.jpg");
    EXPECT_EQ(Await(FileDialog::OpenFile(ImageOptions())), "/home/player/pic.jpg");
    const std::vector<std::string> expected = {"--title=Pick an image; rm -rf ~", "--getopenfilename", "/tmp",
                                               "*.png *.jpg|Images", "*|All files"};
    EXPECT_EQ(RecordedArguments(), expected);
}

TEST_F(FileDialogTest, CancelOrFailureGivesNoPath) {
    struct Case {
        const char* name;
        const char* body;
    };
    // The second case prints a usable path but exits with 5, so the output counts only after a
    // successful exit. The last one ends by a signal and has no exit code at all.
    for (const Case c : {Case{"cancelled", "exit 1"},
                         {"failed with output", "echo /home/x.png; exit 5"},
                         {"printed nothing", "exit 0"},
                         {"printed a relative path", "echo pic.png"},
                         {"killed", "kill -9 $$"}}) {
        SCOPED_TRACE(c.name);
        InstallProgram("zenity", c.body);
        EXPECT_EQ(Await(FileDialog::OpenFile(ImageOptions())), std::nullopt);
    }
}

TEST_F(FileDialogTest, TheDialogInheritsNoneOfTheGamesOpenFiles) {
    const int inherited = ::open("/dev/null", O_RDONLY); // deliberately without O_CLOEXEC
    // Descriptors 0 to 2 are the standard streams, which a child may rightly have, so the probe
    // must lie above them.
    ASSERT_GE(inherited, 3);
    // PATH holds only the test folder, so ls needs its full path. $$ is the shell's own process
    // id, which makes this the list of descriptors the dialog program was started with.
    InstallProgram("zenity", "/bin/ls /proc/$$/fd > '" + (bin / "fds") + "'; echo /home/player/pic.png");
    EXPECT_EQ(Await(FileDialog::OpenFile(ImageOptions())), "/home/player/pic.png");
    ::close(inherited);
    std::ifstream in(bin / "fds");
    std::vector<std::string> fds;
    for (std::string line; std::getline(in, line);) {
        fds.push_back(line);
    }
    // An empty list would make the next check pass without proving anything.
    EXPECT_FALSE(fds.empty());
    EXPECT_EQ(std::find(fds.begin(), fds.end(), std::to_string(inherited)), fds.end());
}

TEST_F(FileDialogTest, QuittingClosesADialogThatIsStillOpen) {
    // exec replaces the shell, so the sleep keeps the process id that was launched. Its 600
    // seconds far exceed the 30 that Await allows, so a dialog left open fails the test.
    InstallProgram("zenity", "exec /bin/sleep 600");
    Task<std::optional<std::string>> task = FileDialog::OpenFile(ImageOptions());
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    // The args file appears once the script is running; quitting earlier would not test an open
    // dialog.
    while (!std::filesystem::exists(bin / "args") && std::chrono::steady_clock::now() < giveUp) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50)); // let the script reach its exec
    Application::Quit();
    FrameLoop::Tick(0.01f);
    ASSERT_TRUE(Application::hasQuit());
    EXPECT_EQ(Await(std::move(task)), std::nullopt);
}

TEST_F(FileDialogTest, NoDialogProgramGivesNoPathAtOnce) {
    LogCapture log;
    EXPECT_FALSE(FileDialog::IsAvailable());
    Task<std::optional<std::string>> task = FileDialog::OpenFile(ImageOptions());
    // Nothing has drained the main-thread queue yet, so the task must come back already completed.
    ASSERT_TRUE(task.IsCompleted());
    EXPECT_EQ(task.GetResult(), std::nullopt);
    EXPECT_TRUE(log.Contains(LogType::Warning, "zenity"));
}

TEST_F(FileDialogTest, FilterTextThatWouldBreakTheProgramsSyntaxIsRefused) {
    InstallProgram("zenity", "echo /x.png");
    // Each filter holds one character with a meaning in the programs' syntax: the bar between name
    // and patterns, a leading dash as in an option, the space between patterns, and a newline. The
    // exception must come from the call itself, not from the task.
    for (const FileDialogFilter& filter :
         {FileDialogFilter{"A|B", {"*.png"}}, FileDialogFilter{"Images", {"-*.png"}},
          FileDialogFilter{"Images", {"*.png *.jpg"}}, FileDialogFilter{"Two\nlines", {"*.png"}}}) {
        SCOPED_TRACE(filter.name);
        EXPECT_THROW((void)FileDialog::OpenFile({"Open", {filter}, {}}), ArgumentException);
    }
    EXPECT_THROW((void)FileDialog::OpenFile({"Open", {}, "relative/folder"}), ArgumentException);
}

} // namespace Engine::Tests

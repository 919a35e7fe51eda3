#include <atomic>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Exceptions.h"
#include "engine/io/AtomicFile.h"
#include "engine/io/Directory.h"
#include "engine/io/File.h"
#include "tests/engine/support/TempFolder.h"

namespace Engine {
namespace {

using Tests::TempFolder;

// The kill tests run a save in a child process: this binary again, with only the test below and the
// task in KAVI7_ATOMIC_CHILD ("kill:PATH", "save:PATH" or "stale-save:PATH").
constexpr const char* ChildTaskVariable = "KAVI7_ATOMIC_CHILD";

void WriteHalfThenDie(const std::string& path) {
    AtomicFile::Write(path, [](AtomicFileSink& sink) {
        sink.Write(std::string(200'000, 'n')); // past the sink's buffer, so the bytes reach the temporary
        ::raise(SIGKILL);
    });
}

TEST(AtomicFileChild, RunsTheTaskItsParentGave) {
    const char* task = std::getenv(ChildTaskVariable);
    if (task == nullptr) {
        GTEST_SKIP() << "only runs as the child process of a kill test";
    }
    const std::string text = task;
    const std::string path = text.substr(text.find(':') + 1);
    if (text.starts_with("kill:")) {
        WriteHalfThenDie(path);
    } else if (text.starts_with("stale-save:")) {
        // What a killed run with this process id left behind, under the name the old scheme would pick.
        std::ofstream(path + ".tmp-" + std::to_string(::getpid()) + "-0") << "stale";
        AtomicFile::Write(path, std::string_view("new"));
    } else {
        AtomicFile::Write(path, std::string_view("new"));
    }
}

// Runs the command with the child task set; the exit status, or 128 + the signal that ended it.
int RunChild(std::vector<std::string> command, const std::string& task) {
    std::vector<std::string> environment;
    for (char** variable = environ; *variable != nullptr; ++variable) {
        environment.emplace_back(*variable);
    }
    environment.push_back(std::string(ChildTaskVariable) + "=" + task);
    std::vector<char*> argv;
    for (std::string& argument : command) {
        argv.push_back(argument.data());
    }
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (std::string& variable : environment) {
        envp.push_back(variable.data());
    }
    envp.push_back(nullptr);
    pid_t pid = 0;
    if (::posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), envp.data()) != 0) {
        return -1;
    }
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0) {
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

std::vector<std::string> ChildCommand(std::vector<std::string> prefix) {
    prefix.push_back(std::filesystem::read_symlink("/proc/self/exe").string());
    prefix.push_back("--gtest_filter=AtomicFileChild.*");
    return prefix;
}

// A fresh pid namespace gives the child the same process id every time, as containers and
// sandboxes give the game; empty when this machine cannot make one.
std::vector<std::string> FixedPidPrefix() {
    for (std::vector<std::string> prefix :
         {std::vector<std::string>{"unshare", "--pid", "--fork", "--kill-child"},
          std::vector<std::string>{"unshare", "--user", "--map-root-user", "--pid", "--fork", "--kill-child"}}) {
        // The first process of a namespace ignores a kill from inside it, so the save runs as the second:
        // a shell starts it, and the shell's pid is 1 and the save's 2 every time.
        prefix.insert(prefix.end(), {"sh", "-c", "\"$@\"; exit $?", "sh"});
        std::vector<std::string> probe = prefix;
        probe.push_back("true");
        if (RunChild(probe, "none") == 0) {
            return prefix;
        }
    }
    return {};
}

std::vector<std::string> Temporaries(const TempFolder& folder) {
    std::vector<std::string> found;
    for (const std::string& file : Directory::GetFiles(folder.path())) {
        if (file.find(".tmp") != std::string::npos) {
            found.push_back(file);
        }
    }
    return found;
}

TEST(AtomicFile, KilledSaveKeepsOldFileAndTheNextSaveClearsItsTemporary) {
    TempFolder folder;
    const std::string path = folder / "save.dat";
    File::WriteAllText(path, "old");
    EXPECT_EXIT(WriteHalfThenDie(path), ::testing::KilledBySignal(SIGKILL), "");
    EXPECT_EQ(File::ReadAllText(path), "old");
    ASSERT_EQ(Temporaries(folder).size(), 1u) << "the killed save left its temporary file";

    AtomicFile::Write(path, std::string_view("new"));
    EXPECT_EQ(File::ReadAllText(path), "new");
    EXPECT_EQ(Directory::GetFiles(folder.path()), std::vector<std::string>{path});
}

TEST(AtomicFile, ConcurrentSavesOfOneFileNeverRemoveEachOthersTemporary) {
    TempFolder folder;
    const std::string path = folder / "shared.dat";
    constexpr int Threads = 4;
    constexpr int SavesEach = 100;
    std::atomic<int> failures{0};
    std::vector<std::thread> savers;
    for (int t = 0; t < Threads; ++t) {
        savers.emplace_back([&, t] {
            for (int i = 0; i < SavesEach; ++i) {
                try {
                    AtomicFile::Write(path, std::string_view(t % 2 == 0 ? "even" : "odd"));
                } catch (const IOException&) {
                    ++failures;
                }
            }
        });
    }
    for (std::thread& saver : savers) {
        saver.join();
    }
    EXPECT_EQ(failures.load(), 0);
    const std::string last = File::ReadAllText(path);
    EXPECT_TRUE(last == "even" || last == "odd") << last;
    EXPECT_EQ(Directory::GetFiles(folder.path()), std::vector<std::string>{path});
}

TEST(AtomicFile, SaveUnderTheProcessIdOfAKilledOneSucceeds) {
    TempFolder folder;
    const std::string path = folder / "save.dat";
    File::WriteAllText(path, "old");
    const std::vector<std::string> fixedPid = FixedPidPrefix();
    if (!fixedPid.empty()) {
        EXPECT_NE(RunChild(ChildCommand(fixedPid), "kill:" + path), 0);
        ASSERT_EQ(Temporaries(folder).size(), 1u) << "the killed save left its temporary file";
        EXPECT_EQ(File::ReadAllText(path), "old");
        EXPECT_EQ(RunChild(ChildCommand(fixedPid), "save:" + path), 0);
    } else {
        EXPECT_EQ(RunChild(ChildCommand({}), "stale-save:" + path), 0);
    }
    EXPECT_EQ(File::ReadAllText(path), "new");
    EXPECT_EQ(Directory::GetFiles(folder.path()), std::vector<std::string>{path});
}

TEST(AtomicFile, FailureMidWriteKeepsOldFileAndLeavesNoTemporary) {
    TempFolder folder;
    const std::string path = folder / "save.dat";
    File::WriteAllText(path, "old contents");

    struct WriterFailure {};
    EXPECT_THROW(AtomicFile::Write(path,
                                   [](AtomicFileSink& sink) {
                                       sink.Write(std::string(200'000, 'x')); // past the sink's buffer
                                       throw WriterFailure{};
                                   }),
                 WriterFailure);

    EXPECT_EQ(File::ReadAllText(path), "old contents");
    EXPECT_EQ(Directory::GetFiles(folder.path()), std::vector<std::string>{path});
}

TEST(AtomicFile, UnwritableFolderThrowsIoAndKeepsOldFile) {
    TempFolder folder;
    const std::string path = folder / "prefs.dat";
    File::WriteAllText(path, "old");
    // A regular file where the folder should be makes creating the temporary file fail, even as root.
    EXPECT_THROW(AtomicFile::Write(path + "/inner", std::string_view("new")), IOException);
    EXPECT_THROW(AtomicFile::Write(folder / "missing/x.dat", std::string_view("new")), IOException);
    EXPECT_EQ(File::ReadAllText(path), "old");
}

TEST(AtomicFile, ReplacesContentsWhole) {
    TempFolder folder;
    const std::string path = folder / "a.txt";
    File::WriteAllText(path, std::string(100'000, 'a'));
    AtomicFile::Write(path, [](AtomicFileSink& sink) {
        sink.Write(std::string_view("short"));
        EXPECT_EQ(sink.bytesWritten(), 5u);
    });
    EXPECT_EQ(File::ReadAllText(path), "short");
}

} // namespace
} // namespace Engine

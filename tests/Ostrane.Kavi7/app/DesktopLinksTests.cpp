/*
 * Runs the picture dialog of DesktopLinks against a shell script named zenity in a temporary
 * folder that takes the place of PATH. The script writes its arguments to a file beside it and
 * then runs the answer given by the test, so one call shows both what was asked and how the reply
 * is read. Await pumps the main thread until the task completes, and TearDown restores PATH and
 * resets the engine's process-wide state.
 */
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "Ostrane.Kavi7/app/DesktopLinks.h"
#include "engine/loop/Application.h"
#include "engine/loop/FrameLoop.h"
#include "engine/runtime/MainThread.h"
#include "engine/runtime/WorkerPool.h"
#include "tests/engine/support/TempFolder.h"

namespace Ostrane::Kavi7::App {
namespace {

// A stand-in zenity as the whole PATH: it records its arguments and answers as the player would.
class DesktopLinksTest : public ::testing::Test {
protected:
    void SetUp() override {
        const char* path = std::getenv("PATH");
        // Copied into a string at once, because setenv may invalidate the pointer from getenv.
        savedPath = path != nullptr ? path : "";
        ::setenv("PATH", bin.path().c_str(), 1);
        ::unsetenv("XDG_CURRENT_DESKTOP");
    }
    void TearDown() override {
        ::setenv("PATH", savedPath.c_str(), 1);
        Engine::WorkerPool::Shutdown();
        Engine::MainThread::Clear();
        Engine::FrameLoop::Reset();
        Engine::Application::Reset();
    }

    void InstallZenity(const std::string& answer) {
        const std::string file = bin / "zenity";
        // The temporary stream closes at the end of this statement, so the script is complete
        // before it is run. Answers must keep to shell builtins such as echo and exit, as PATH
        // holds no other tools.
        std::ofstream(file) << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" << (bin / "args")
                            << "'\n"
                            << answer << "\n";
        std::filesystem::permissions(file, std::filesystem::perms::owner_all);
    }
    [[nodiscard]] std::string Arguments() const {
        std::ifstream in(bin / "args");
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    static std::optional<std::string> Await(Engine::Task<std::optional<std::string>> task) {
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!task.IsCompleted()) {
            Engine::MainThread::Drain();
            if (std::chrono::steady_clock::now() > giveUp) {
                // A timeout returns the same nullopt as a cancelled dialog, so this failure is
                // what tells them apart.
                ADD_FAILURE() << "the dialog never completed";
                return std::nullopt;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return task.GetResult();
    }

    Engine::Tests::TempFolder bin;
    std::string savedPath;
};

} // namespace

TEST_F(DesktopLinksTest, ThePictureDialogOffersPicturesAndAnswersThePlayersChoice) {
    DesktopLinks links;
    InstallZenity("echo '/home/player/Pictures/harbour.png'");
    EXPECT_EQ(Await(links.OpenImageFile()), "/home/player/Pictures/harbour.png");
    EXPECT_NE(Arguments().find("--file-filter=Pictures | *.png *.jpg *.jpeg"), std::string::npos) << Arguments();

    InstallZenity("exit 1"); // cancelled
    EXPECT_EQ(Await(links.OpenImageFile()), std::nullopt);
}

} // namespace Ostrane::Kavi7::App

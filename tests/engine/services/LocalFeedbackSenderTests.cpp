/*
 * Saves sample reports below a temporary folder and reads the files back to check names and
 * contents. SaveLocally is tested directly, for its result and its exceptions; Send is tested
 * through its callbacks, which run once the test drains the main-thread queue. The last test makes
 * the target folder impossible to write and expects an IOException with nothing left behind.
 */
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Exceptions.h"
#include "engine/runtime/MainThread.h"
#include "engine/runtime/WorkerPool.h"
#include "engine/services/LocalFeedbackSender.h"
#include "tests/engine/support/TempFolder.h"

namespace Engine::Tests {

namespace {

// Binary mode keeps the bytes as stored. A file that can't be opened reads as empty text, so a
// missing file shows up as a failed comparison.
std::string ReadAll(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<std::string> EntriesOf(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    // directory_iterator gives no fixed order; sorting lets tests compare the whole list.
    std::sort(names.begin(), names.end());
    return names;
}

FeedbackReport SampleReport() {
    FeedbackReport report;
    report.SetTitle("Bug: the bridge floats");
    report.AddLabel("graphics");
    report.GetSection("Details").SetText("Over the river");
    report.SetScreenshot({0xFF, 0xD8, 0xFF, 0xD9});
    report.AddAttachment("player.log", {'l', 'o', 'g'});
    report.AddAttachment("report.txt", {'x'}); // must not replace the report's own text
    return report;
}

} // namespace

class LocalFeedbackSenderTest : public ::testing::Test {
protected:
    void TearDown() override {
        WorkerPool::Shutdown();
        MainThread::Clear();
    }

    TempFolder data;
    // Lists rather than flags, so a callback that ran twice would show as a size of 2.
    std::vector<std::string> successes;
    std::vector<std::string> failures;
};

TEST_F(LocalFeedbackSenderTest, SavesTheTextAndEveryFileInAFolderOfItsOwn) {
    const LocalFeedbackSender sender(data / "feedback");
    // Two saves in direct succession have little but their folder names to tell them apart, so a
    // name made from the time alone would collide.
    const std::string first = sender.SaveLocally(SampleReport());
    const std::string second = sender.SaveLocally(SampleReport());
    EXPECT_NE(first, second) << "two reports in one second get two folders";
    EXPECT_EQ(EntriesOf(data / "feedback").size(), 2u) << "no partial folder is left behind";

    // The attachment named report.txt clashes with the report's own text and is expected as
    // "2-report.txt", which sorts first because digits come before letters.
    EXPECT_EQ(EntriesOf(first),
              (std::vector<std::string>{"2-report.txt", "player.log", "report.txt", "screenshot.jpg"}));
    const std::string text = ReadAll(std::filesystem::path(first) / "report.txt");
    EXPECT_NE(text.find("Bug: the bridge floats"), std::string::npos);
    EXPECT_NE(text.find("graphics"), std::string::npos);
    EXPECT_NE(text.find("## Details\nOver the river"), std::string::npos);
    EXPECT_EQ(ReadAll(std::filesystem::path(first) / "player.log"), "log");
    // None of the four bytes is zero, so comparing with a C string covers the whole content.
    EXPECT_EQ(ReadAll(std::filesystem::path(first) / "screenshot.jpg"), "\xFF\xD8\xFF\xD9");
}

TEST_F(LocalFeedbackSenderTest, SendCallsBackOnTheMainThread) {
    const LocalFeedbackSender sender(data / "feedback");
    // Sends through a temporary copy that is destroyed at the end of this statement, before the
    // loop below drains the queue. The pending work and the callbacks must therefore not depend on
    // the sender object still existing.
    LocalFeedbackSender(sender).Send(
        SampleReport(),
        [this](const std::string& message) {
            EXPECT_TRUE(MainThread::IsMainThread());
            successes.push_back(message);
        },
        [this](const std::string& message, const std::string&) { failures.push_back(message); });

    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    // Either callback ends the wait, so an unexpected failure is reported at once instead of after
    // 30 seconds.
    while (successes.empty() && failures.empty() && std::chrono::steady_clock::now() < giveUp) {
        MainThread::Drain();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_EQ(successes.size(), 1u);
    EXPECT_TRUE(failures.empty());
    EXPECT_EQ(EntriesOf(data / "feedback").size(), 1u);
}

TEST_F(LocalFeedbackSenderTest, AnUnwritableRootFailsAndLeavesNothing) {
    std::ofstream(data / "file") << "not a folder";
    // A path below a regular file can't be created by any user, root included, so this case needs
    // no permission check.
    const LocalFeedbackSender sender(data / "file/feedback");
    EXPECT_THROW((void)sender.SaveLocally(SampleReport()), IOException);

    std::filesystem::create_directory(data / "locked");
    // Read and execute without write: new entries are refused, but EntriesOf can still list the
    // folder afterwards.
    std::filesystem::permissions(data / "locked",
                                 std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    if (::geteuid() != 0) { // root writes anywhere
        EXPECT_THROW((void)LocalFeedbackSender(data / "locked").SaveLocally(SampleReport()), IOException);
        EXPECT_TRUE(EntriesOf(data / "locked").empty());
    }
}

} // namespace Engine::Tests

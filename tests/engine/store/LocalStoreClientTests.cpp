/*
 * Exercises a file-backed store client inside a private folder: startup, statistics, screenshots,
 * warnings and the shared client slot. The fixture wipes the folder before and after each test,
 * and Options points clients at it, so a second client in the same test reads what the first one
 * stored. The statistics tests keep the order the client demands: Init, a request, RunCallbacks to
 * deliver the answer, and only then reads and writes. The last test works without the fixture and
 * swaps the shared client, putting the default back at the end.
 */
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/Debug.h"
#include "engine/store/LocalStoreClient.h"
#include "engine/store/NullStoreClient.h"

namespace Engine {
namespace {

class LocalStoreClientTest : public ::testing::Test {
protected:
    // The test's name and the process id make the folder unique among tests running in parallel
    // processes. It is removed up front too, because a run that crashed before TearDown may have
    // left one under a reused id.
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        folder = std::filesystem::temp_directory_path() /
                 (std::string("kavi7-store-") + info->name() + "-" + std::to_string(::getpid()));
        std::filesystem::remove_all(folder);
    }
    void TearDown() override { std::filesystem::remove_all(folder); }

    LocalStoreOptions Options() const { return {folder.string(), 76561190000000042ull, "Mira", "english", true}; }

    // Brings a client up and waits for its statistics, as the game does.
    static bool Receive(LocalStoreClient& client) {
        // Stays false both when the answer reports a failure and when no answer arrives, so the
        // return value covers the two cases.
        bool ok = false;
        client.UserStatsReceivedEvent().Add(
            [&](const UserStatsReceived& received) { ok = received.result == StoreResult::Ok; });
        client.RequestCurrentStats();
        client.RunCallbacks();
        return ok;
    }

    std::filesystem::path folder;
};

TEST_F(LocalStoreClientTest, AnswersNothingBeforeInit) {
    LocalStoreClient client(Options());
    // Starts at 7 so that the check below can tell an output left alone from one set to zero by
    // the refused call.
    std::int32_t value = 7;
    EXPECT_EQ(client.UserId(), 0u);
    EXPECT_EQ(client.PersonaName(), "");
    EXPECT_FALSE(client.RequestCurrentStats());
    EXPECT_FALSE(client.GetStat("buildings", value));
    EXPECT_EQ(value, 7);
    EXPECT_TRUE(client.Init());
    EXPECT_EQ(client.UserId(), 76561190000000042ull);
    EXPECT_EQ(client.PersonaName(), "Mira");
}

TEST_F(LocalStoreClientTest, StatisticsNeedAReceivedAnswerAndPersist) {
    {
        // This client goes out of scope before `again` is made, so the values read back can only
        // come from the stored file.
        LocalStoreClient client(Options());
        ASSERT_TRUE(client.Init());
        EXPECT_FALSE(client.SetStat("buildings", 3)) << "writing before the answer would lower stored stats";
        ASSERT_TRUE(Receive(client));
        EXPECT_TRUE(client.SetStat("buildings", 3));
        EXPECT_TRUE(client.SetAchievement("FIRST_TOWER"));
        bool stored = false;
        client.UserStatsStoredEvent().Add([&](const UserStatsStored& s) { stored = s.result == StoreResult::Ok; });
        EXPECT_TRUE(client.StoreStats());
        EXPECT_FALSE(stored) << "callbacks arrive only through RunCallbacks";
        client.RunCallbacks();
        EXPECT_TRUE(stored);
    }
    LocalStoreClient again(Options());
    ASSERT_TRUE(again.Init());
    ASSERT_TRUE(Receive(again));
    std::int32_t buildings = 0;
    bool achieved = false;
    EXPECT_TRUE(again.GetStat("buildings", buildings));
    EXPECT_EQ(buildings, 3);
    EXPECT_TRUE(again.GetAchievement("FIRST_TOWER", achieved));
    EXPECT_TRUE(achieved);
}

TEST_F(LocalStoreClientTest, DamagedFileFailsTheRequestAndIsNotOverwritten) {
    // An output stream does not create missing folders and SetUp only removes this one. The inner
    // scope then closes the file, so its text is on disk before Init.
    std::filesystem::create_directories(folder);
    LocalStoreClient client(Options());
    {
        std::ofstream file(client.FilePath(), std::ios::binary);
        file << "not a store file";
    }
    // Init succeeds even with a damaged file; the damage shows up in the answer to the statistics
    // request, which is why the log capture starts only afterwards.
    ASSERT_TRUE(client.Init());
    LogCapture capture;
    EXPECT_FALSE(Receive(client));
    EXPECT_TRUE(capture.Contains(LogType::Warning, "damaged"));
    EXPECT_FALSE(client.SetStat("buildings", 1));
    EXPECT_FALSE(client.StoreStats());
    std::ifstream file(client.FilePath());
    std::string text;
    std::getline(file, text);
    EXPECT_EQ(text, "not a store file");
}

TEST_F(LocalStoreClientTest, ScreenshotsAreAddedAndTagged) {
    std::filesystem::create_directories(folder);
    const std::string image = (folder / "shot.jpg").string();
    std::ofstream(image) << "jpeg";
    LocalStoreClient client(Options());
    ASSERT_TRUE(client.Init());
    EXPECT_EQ(client.AddScreenshotToLibrary((folder / "missing.jpg").string(), "", 10, 10), InvalidScreenshotHandle);
    const ScreenshotHandle handle = client.AddScreenshotToLibrary(image, "", 1920, 1080);
    ASSERT_NE(handle, InvalidScreenshotHandle);
    EXPECT_TRUE(client.TagUser(handle, client.UserId()));
    // Only one screenshot was added, so the next handle number belongs to nothing. The failed add
    // above must leave no entry either, hence the size of 1 below.
    EXPECT_FALSE(client.TagUser(handle + 1, client.UserId()));
    ASSERT_EQ(client.Screenshots().size(), 1u);
    EXPECT_EQ(client.Screenshots()[0].taggedUsers, std::vector<std::uint64_t>{76561190000000042ull});
}

TEST_F(LocalStoreClientTest, UnavailableStoreNeverComesUp) {
    LocalStoreOptions options = Options();
    options.available = false;
    LocalStoreClient client(options);
    EXPECT_FALSE(client.Init());
    EXPECT_FALSE(client.IsInitialized());
}

TEST_F(LocalStoreClientTest, WarningsReachTheHook) {
    LocalStoreClient client(Options());
    std::string seen;
    client.SetWarningMessageHook([&](int, std::string_view text) { seen = text; });
    // The hook is called directly, without Init and without RunCallbacks.
    client.RaiseWarning(1, "low disk");
    EXPECT_EQ(seen, "low disk");
}

TEST(StoreClient, DefaultsToTheUnavailableClientAndCanBeReplaced) {
    EXPECT_FALSE(StoreClient::Get().Init());
    StoreClient::Set(std::make_unique<LocalStoreClient>(LocalStoreOptions{"/tmp/kavi7-unused", 5}));
    EXPECT_TRUE(StoreClient::Get().Init());
    EXPECT_EQ(StoreClient::Get().UserId(), 5u);
    // Setting null brings the unavailable client back, so tests that run later in this process
    // find the state this one started from.
    StoreClient::Set(nullptr);
    EXPECT_FALSE(StoreClient::Get().Init());
    EXPECT_EQ(StoreClient::Get().UserId(), 0u);
}

} // namespace
} // namespace Engine

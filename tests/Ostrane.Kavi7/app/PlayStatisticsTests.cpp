/*
 * Checks how play statistics are counted, kept in a profile and mirrored to a stats store. An
 * in-memory profile stands between two runs: initialising a statistics object registers it and
 * restores the "playStats" entry, and saving captures it back. The tracker tests add a local store
 * client whose answers arrive only when its callbacks are run, so the order of counting and
 * running callbacks matters. Clocks are passed in as functions, which makes the play time exact.
 */
#include <gtest/gtest.h>

#include "Ostrane.Kavi7/app/IProfileStore.h"
#include "Ostrane.Kavi7/app/PlayStatistics.h"
#include "Ostrane.Kavi7/app/SteamStatsTracker.h"
#include "engine/core/Debug.h"
#include "engine/store/LocalStoreClient.h"
#include "tests/Ostrane.Kavi7/fakes/AppTestSupport.h"

namespace Ostrane::Kavi7::App {
namespace {

using Engine::Value;
using Engine::ValueDictionary;

// Holds one entry per key, as the profile file would between runs.
class MemoryProfile final : public IProfileStore {
public:
    void Register(Ostran::Core::ISaveable& saveable, bool loadNow) override {
        registered = &saveable;
        if (loadNow) {
            // A key that is not there is restored as a null value, so a first run takes the same
            // path as a later one.
            const Value* entry = data.Find(saveable.Key());
            saveable.RestoreState(entry ? *entry : Value(), 1);
        }
    }
    void Unregister(Ostran::Core::ISaveable& saveable) override {
        // Compared first, so that a late call from an earlier object does not drop the one
        // registered after it.
        if (registered == &saveable) {
            registered = nullptr;
        }
    }
    void SetLastSaveName(std::optional<std::string>) override {}
    // Needs a registered saveable, as the pointer is used without a check.
    void Save() override { data.Set(registered->Key(), registered->CaptureState()); }

    ValueDictionary data;
    Ostran::Core::ISaveable* registered = nullptr;
};

TEST(PlayStatistics, SavingTwiceCountsThisLaunchOnce) {
    MemoryProfile profile;
    profile.data.Set("playStats", ValueDictionary{{"playSeconds", 100}, {"launches", 4}, {"buildings", 2}});
    double now = 12.9;
    // The clock reads the local variable by reference, so changing it moves the time for the
    // object under test.
    PlayStatistics stats(profile, [&] { return now; });
    stats.Initialize();
    EXPECT_EQ(stats.LaunchCount(), 4);
    // The 12.9 seconds of this run count as 12 whole ones on top of the stored 100.
    EXPECT_EQ(stats.TotalPlaySeconds(), 112);
    profile.Save();
    now = 30.2;
    profile.Save();
    const auto& saved = profile.data.At("playStats").AsDictionary();
    // The stored 4 launches plus this one give 5 after both saves; adding one per save would give
    // 6.
    EXPECT_EQ(saved.At("launches").AsInt32(), 5);
    // Play time is worked out from the loaded 100 each time: 100 + 30 = 130, not 112 + 30.
    EXPECT_EQ(saved.At("playSeconds").AsInt32(), 130);
    EXPECT_EQ(saved.At("buildings").AsInt32(), 2);
    EXPECT_EQ(saved.At("parts").AsInt32(), 0);
}

TEST(PlayStatistics, DamagedEntriesReadAsZero) {
    MemoryProfile profile;
    profile.data.Set("playStats", ValueDictionary{{"playSeconds", "lots"}, {"launches", 3}});
    Engine::LogCapture capture;
    PlayStatistics stats(profile, [] { return 0.; });
    stats.Initialize();
    // One unreadable entry costs only its own value; the launches beside it are still read as 3.
    EXPECT_EQ(stats.PlaySeconds(), 0);
    EXPECT_EQ(stats.LaunchCount(), 3);
    EXPECT_TRUE(capture.Contains(Engine::LogType::Warning, "playSeconds"));

    profile.data.Set("playStats", Value());
    stats.RestoreState(Value("not a dictionary"), 1);
    EXPECT_EQ(stats.LaunchCount(), 0);
}

TEST(PlayStatistics, NamedEventsAndReset) {
    MemoryProfile profile;
    PlayStatistics stats(profile, [] { return 0.; });
    stats.Initialize();
    for (std::string_view name : {"photo", "share", "night", "tour", "festival"}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(stats.CountNamedEvent(name));
    }
    // Names are matched with their case, so "Photo" is refused although "photo" was counted.
    EXPECT_FALSE(stats.CountNamedEvent("Photo"));
    EXPECT_FALSE(stats.CountNamedEventAgain(""));
    stats.AddBuildingPlaced();
    stats.AddPartPlaced();
    EXPECT_FALSE(stats.UnlockAchievement(nullptr));
    stats.ResetStats(true);
    EXPECT_EQ(stats.BuildingsPlaced(), 0);
    EXPECT_EQ(stats.PartsPlaced(), 0);
    // The five accepted names are still counted after the reset, which took the building and part
    // counts to zero.
    EXPECT_EQ(stats.NamedEvents(), 5);
}

class SteamStatsTrackerTest : public Testing::TempFolderTest {
protected:
    // Clients made in one test share a folder, so a later one reads what an earlier one stored.
    std::unique_ptr<Engine::LocalStoreClient> Store(bool available = true) {
        Engine::LocalStoreOptions options;
        options.folder = (folder / "store").string();
        options.available = available;
        auto client = std::make_unique<Engine::LocalStoreClient>(options);
        client->Init();
        return client;
    }
};

TEST_F(SteamStatsTrackerTest, NothingIsPushedBeforeTheStatsArrive) {
    {
        // The inner scope ends the seeding client before the next one opens the same folder,
        // leaving 40 buildings stored.
        auto seed = Store();
        ASSERT_TRUE(seed->RequestCurrentStats());
        seed->RunCallbacks();
        ASSERT_TRUE(seed->SetStat(SteamStatsTracker::BuildingsStat, 40));
        ASSERT_TRUE(seed->StoreStats());
        seed->RunCallbacks();
        seed->Shutdown();
    }
    auto store = Store();
    MemoryProfile profile;
    SteamStatsTracker tracker(
        profile, *store, [] { return true; }, [] { return 0.; });
    tracker.Initialize();
    tracker.AddBuildingPlaced(); // before the answer: counted, not sent
    EXPECT_FALSE(tracker.statsReceived());
    store->RunCallbacks();
    ASSERT_TRUE(tracker.statsReceived());
    // The building counted before the answer is added to the stored number, 40 + 1, instead of
    // being overwritten by it.
    EXPECT_EQ(tracker.BuildingsPlaced(), 41);
    std::int32_t stored = 0;
    ASSERT_TRUE(store->GetStat(SteamStatsTracker::BuildingsStat, stored));
    EXPECT_EQ(stored, 41);
    tracker.AddBuildingPlaced();
    ASSERT_TRUE(store->GetStat(SteamStatsTracker::BuildingsStat, stored));
    EXPECT_EQ(stored, 42);
}

TEST_F(SteamStatsTrackerTest, NotAllowedCountsLocallyOnly) {
    auto store = Store();
    MemoryProfile profile;
    SteamStatsTracker tracker(
        profile, *store, [] { return false; }, [] { return 0.; });
    tracker.Initialize();
    store->RunCallbacks();
    tracker.AddPartPlaced();
    EXPECT_EQ(tracker.PartsPlaced(), 1);
    // Starts at -1 so that the 0 read below must come from the store.
    std::int32_t stored = -1;
    ASSERT_TRUE(store->GetStat(SteamStatsTracker::PartsStat, stored));
    EXPECT_EQ(stored, 0);
}

TEST_F(SteamStatsTrackerTest, ProfilesMoveBetweenBuilds) {
    MemoryProfile profile;
    {
        PlayStatistics plain(profile, [] { return 10.; });
        plain.Initialize();
        profile.Save();
        plain.AddBuildingPlaced();
    }
    auto store = Store();
    SteamStatsTracker tracker(
        profile, *store, [] { return true; }, [] { return 5.; });
    tracker.Initialize();
    // The tracker reads the entry the plain object wrote: 10 seconds and one launch.
    EXPECT_EQ(tracker.PlaySeconds(), 10);
    EXPECT_EQ(tracker.LaunchCount(), 1);
    profile.Save();
    const auto& saved = profile.data.At("playStats").AsDictionary();
    EXPECT_EQ(saved.At("launches").AsInt32(), 2);
    // The tracker writes no building count into the profile, and its entry replaces the old one as
    // a whole.
    EXPECT_EQ(saved.Find("buildings"), nullptr);
    profile.Unregister(tracker);

    PlayStatistics plainAgain(profile, [] { return 0.; });
    plainAgain.Initialize();
    // Both runs add up, 10 + 5 seconds, whichever class saved them.
    EXPECT_EQ(plainAgain.PlaySeconds(), 15);
    EXPECT_EQ(plainAgain.LaunchCount(), 2);
}

TEST_F(SteamStatsTrackerTest, StoreDownLogsAndRefusesAchievements) {
    auto store = Store(false);
    MemoryProfile profile;
    Engine::LogCapture capture;
    SteamStatsTracker tracker(
        profile, *store, [] { return true; }, [] { return 0.; });
    tracker.Initialize();
    EXPECT_TRUE(capture.Contains(Engine::LogType::Error, "not running"));
    const AchievementDefinition first{"first_tower"};
    EXPECT_FALSE(tracker.UnlockAchievement(&first));
    // Local counting goes on although the store is down.
    tracker.AddNamedEvent();
    EXPECT_EQ(tracker.NamedEvents(), 1);
}

} // namespace
} // namespace Ostrane::Kavi7::App

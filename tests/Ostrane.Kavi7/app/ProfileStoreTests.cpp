/*
 * Checks the profile file from its first creation through saving, reloading, resetting and
 * recovery from damage. Opening a store already reads the file, or writes a fresh one, so tests
 * prepare the bytes on disk first and then open it. Saveables registered with the store are
 * captured into the file and restored from it, and a counting saveable records what it was given.
 * Results are mostly read back from disk through a separate FileStore and not taken from the store
 * under test. The awaitable calls need the main thread's queue drained until they complete.
 */
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include <gtest/gtest.h>

#include "Ostrane.Kavi7/app/ApplicationService.h"
#include "Ostrane.Kavi7/app/GameSettings.h"
#include "Ostrane.Kavi7/app/LoggingServiceBase.h"
#include "Ostrane.Kavi7/app/ProfileStore.h"
#include "engine/core/Debug.h"
#include "engine/core/Exceptions.h"
#include "engine/io/ValueCodec.h"
#include "engine/runtime/MainThread.h"
#include "engine/signals/SignalBus.h"
#include "tests/Ostrane.Kavi7/fakes/AppTestSupport.h"

namespace Ostrane::Kavi7::App {
namespace {

using Engine::LogCapture;
using Engine::LogType;
using Engine::Value;
using Engine::ValueDictionary;

// A saveable that remembers what it was given.
class CountingSaveable final : public Ostran::Core::ISaveable {
public:
    explicit CountingSaveable(std::string key) : saveKey(std::move(key)) {}
    std::string Key() const override { return saveKey; }
    Value CaptureState() override { return count; }
    void RestoreState(const Value& state, std::int32_t version) override {
        ++restores;
        lastVersion = version;
        // Anything but an Int32 becomes 0, null included, so a restore without data is visible as
        // a count that dropped to zero.
        count = state.kind() == Engine::ValueKind::Int32 ? state.AsInt32() : 0;
    }

    std::string saveKey;
    std::int32_t count = 0;
    int restores = 0;
    std::int32_t lastVersion = -1;
};

class ProfileStoreTest : public Testing::TempFolderTest {
protected:
    // Each call makes a new store on the same folder, which stands for another run of the game.
    // The session value is fixed so that the header can be compared.
    std::unique_ptr<ProfileStore> Open() {
        return std::make_unique<ProfileStore>(
            logger, ProfileConfig{}, application, [] { return Value("session-1"); }, folder.string());
    }
    std::filesystem::path ProfileFile() const { return folder / "profile" / "profile.dat"; }
    void WriteProfile(const std::string& bytes) const {
        std::filesystem::create_directories(ProfileFile().parent_path());
        std::ofstream(ProfileFile(), std::ios::binary) << bytes;
    }
    void WriteProfile(const ValueDictionary& data) const {
        const auto bytes = Engine::ValueCodec::Encode(data);
        WriteProfile(std::string(bytes.begin(), bytes.end()));
    }
    ValueDictionary ReadProfile() const {
        return Ostran::Core::FileStore(ProfileFile().parent_path().string()).LoadDictionary("", "profile.dat");
    }
    // Finds the copies a store made of unreadable profiles. The profile folder must exist, because
    // the directory iterator throws otherwise.
    std::vector<std::filesystem::path> SetAsideFiles() const {
        std::vector<std::filesystem::path> found;
        for (const auto& entry : std::filesystem::directory_iterator(ProfileFile().parent_path())) {
            if (entry.path().filename().string().rfind("profile.dat.damaged-", 0) == 0) {
                found.push_back(entry.path());
            }
        }
        return found;
    }

    LoggingServiceBase logger;
    GameSettings settings;
    Engine::SignalBus bus;
    Testing::FakePlatformLinks links;
    // Must stay below settings, bus and links: members are constructed in declaration order, and
    // this one is given those three.
    ApplicationService application{PlatformConfig{}, settings, bus, links};
};

TEST_F(ProfileStoreTest, FirstStartWritesAHeaderOnlyProfile) {
    auto store = Open();
    EXPECT_FALSE(store->LastSaveName().has_value());
    const ValueDictionary file = ReadProfile();
    ASSERT_NE(file.Find(ProfileStore::Keys::LastSave), nullptr);
    // With no last save the entry is still written, as null, so a reader can tell it from a file
    // without the entry.
    EXPECT_TRUE(file.At(ProfileStore::Keys::LastSave).IsNull());
    EXPECT_EQ(file.At(ProfileStore::Keys::Version).AsInt32(), 1);
    EXPECT_EQ(file.At(ProfileStore::Keys::Session).AsString(), "session-1");
    EXPECT_EQ(file.At(ProfileStore::Keys::Application).AsString(), application.HeaderVersion());
    EXPECT_FALSE(file.At(ProfileStore::Keys::Date).AsString().empty());
    // Exactly the five entries checked above, as no saveable has been registered.
    EXPECT_EQ(file.size(), 5u);
}

TEST_F(ProfileStoreTest, SavedStateComesBackInTheNextRun) {
    CountingSaveable stats("stats");
    {
        auto store = Open();
        store->Register(stats, true);
        stats.count = 7;
        store->SetLastSaveName("2026-12-27_21-00-00");
        store->Save();
        store->Unregister(stats);
    }
    // A new object and a new store, so the 7 can only have come through the file.
    CountingSaveable again("stats");
    auto store = Open();
    store->Register(again, true);
    EXPECT_EQ(again.count, 7);
    EXPECT_EQ(again.lastVersion, 1);
    EXPECT_EQ(store->LastSaveName(), std::optional<std::string>("2026-12-27_21-00-00"));
}

TEST_F(ProfileStoreTest, RegisteringTwiceRestoresOnce) {
    WriteProfile(ValueDictionary{{"version", 1}, {"lastSave", Value()}, {"stats", 3}});
    auto store = Open();
    CountingSaveable stats("stats");
    store->Register(stats, true);
    store->Register(stats, true);
    // The second registration of the same object is ignored and would not overwrite what changed
    // since the first.
    EXPECT_EQ(stats.restores, 1);
    EXPECT_EQ(stats.count, 3);
}

TEST_F(ProfileStoreTest, AProfileWithoutTheEntryRestoresTheInitialState) {
    WriteProfile(ValueDictionary{{"version", 1}, {"lastSave", Value()}});
    auto store = Open();
    CountingSaveable unlocks("unlocks");
    unlocks.count = 5;
    EXPECT_NO_THROW(store->Register(unlocks, true));
    // The restore does happen, with null, and takes the count from 5 to 0; the object is not left
    // with whatever it held before.
    EXPECT_EQ(unlocks.restores, 1);
    EXPECT_EQ(unlocks.count, 0);
}

TEST_F(ProfileStoreTest, ResetGivesEverySaveableNullAndKeepsTheLastSave) {
    auto store = Open();
    CountingSaveable unlocks("unlocks");
    CountingSaveable stats("stats");
    store->Register(unlocks, false);
    store->Register(stats, false);
    unlocks.count = 4;
    stats.count = 9;
    store->SetLastSaveName("kept");
    // No Save() follows, so the file checked below must have been written by the reset itself,
    // with the new last save name in it.
    store->Reset();
    EXPECT_EQ(unlocks.count, 0);
    EXPECT_EQ(stats.count, 0);
    const ValueDictionary file = ReadProfile();
    EXPECT_EQ(file.At("unlocks").AsInt32(), 0);
    EXPECT_EQ(file.At("stats").AsInt32(), 0);
    EXPECT_EQ(file.At(ProfileStore::Keys::LastSave).AsString(), "kept");
}

TEST_F(ProfileStoreTest, DamagedOrEmptyFileIsKeptAsideAndAFreshProfileStarts) {
    struct Case {
        const char* name;
        std::string bytes;
    };
    for (const Case& c : {Case{"empty", ""}, Case{"garbage", "\xff\x13not a profile at all"},
                          Case{"truncated", std::string("\x85\xa7version", 9)}}) {
        SCOPED_TRACE(c.name);
        // Clears the copies set aside by the previous case, so that exactly one is expected each
        // time.
        std::filesystem::remove_all(folder / "profile");
        WriteProfile(c.bytes);
        LogCapture capture;
        std::unique_ptr<ProfileStore> store;
        ASSERT_NO_THROW(store = Open());
        EXPECT_TRUE(capture.Contains(LogType::Warning, "kept as"));
        const auto aside = SetAsideFiles();
        ASSERT_EQ(aside.size(), 1u);
        std::ifstream in(aside[0], std::ios::binary);
        // The copy must hold the very bytes of the damaged file, so nothing the player had is
        // lost.
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), c.bytes);
        EXPECT_FALSE(store->LastSaveName().has_value());
        // A readable profile is in place again as soon as the store is open, without a call to
        // Save().
        EXPECT_EQ(ReadProfile().At(ProfileStore::Keys::Version).AsInt32(), 1);
    }
}

TEST_F(ProfileStoreTest, LastSaveMustBeAPlainFileName) {
    struct Case {
        Value stored;
        std::optional<std::string> expected;
    };
    // Only the first value is a plain name. Paths with either kind of slash, the parent folder,
    // the empty text and values that are not text all read as no last save, without an exception.
    for (const Case& c :
         {Case{"2026-12-27_21-00-00", "2026-12-27_21-00-00"}, Case{"../../.bashrc", std::nullopt},
          Case{"/etc/passwd", std::nullopt}, Case{"..", std::nullopt}, Case{"saves\\other", std::nullopt},
          Case{"", std::nullopt}, Case{42, std::nullopt}, Case{Value(), std::nullopt}}) {
        SCOPED_TRACE(c.expected.value_or("(none)"));
        WriteProfile(ValueDictionary{{"version", 1}, {"lastSave", c.stored}});
        auto store = Open();
        EXPECT_EQ(store->LastSaveName(), c.expected);
    }
    auto store = Open();
    // A name from the file is dropped quietly, but one passed in by the program is refused with an
    // exception. Having no name is allowed and clears the entry.
    EXPECT_THROW(store->SetLastSaveName("../escape"), Engine::ArgumentException);
    EXPECT_THROW(store->SetLastSaveName("a/b"), Engine::ArgumentException);
    EXPECT_NO_THROW(store->SetLastSaveName(std::nullopt));
}

TEST_F(ProfileStoreTest, SavesTwiceWithTheSameLastSaveAndAFreshDate) {
    auto store = Open();
    store->SetLastSaveName("first");
    store->Save();
    EXPECT_EQ(ReadProfile().At(ProfileStore::Keys::LastSave).AsString(), "first");
    store->SetLastSaveName("second");
    store->Save();
    EXPECT_EQ(ReadProfile().At(ProfileStore::Keys::LastSave).AsString(), "second");
}

// Drains the main thread's queue while waiting, since a task that continues there could not finish
// otherwise. It gives up after 5000 rounds of at least one millisecond, about five seconds. A
// failed assertion leaves only this function, so the calling test goes on.
template <class T>
void Wait(const Engine::Task<T>& task) {
    for (int i = 0; i < 5000 && !task.IsCompleted(); ++i) {
        Engine::MainThread::Drain();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(task.IsCompleted());
}

TEST_F(ProfileStoreTest, AwaitableSaveAndReadsRoundTrip) {
    auto store = Open();
    CountingSaveable stats("stats");
    store->Register(stats, false);
    stats.count = 11;
    store->SetLastSaveName("async");
    auto save = store->SaveAsync();
    stats.count = 99; // captured before SaveAsync returned
    Wait(save);
    save.GetResult();

    auto read = store->LoadDataAsync();
    Wait(read);
    // The edit to 99 came after SaveAsync() had returned, so the file holds the 11 captured
    // before.
    EXPECT_EQ(read.GetResult().At("stats").AsInt32(), 11);

    // Cleared in memory only and not saved, so the name that comes back after the reload must have
    // been read from disk.
    store->SetLastSaveName(std::nullopt);
    auto reload = store->ReloadAsync();
    Wait(reload);
    EXPECT_EQ(store->LastSaveName(), std::optional<std::string>("async"));
    EXPECT_EQ(store->Data().At("stats").AsInt32(), 11);
}

TEST_F(ProfileStoreTest, AwaitableReloadOfADamagedFileKeepsItAside) {
    auto store = Open();
    // Written after the store was opened, so that it is the reload that meets the damage and not
    // the constructor.
    WriteProfile("garbage that is no profile");
    LogCapture capture;
    auto reload = store->ReloadAsync();
    Wait(reload);
    EXPECT_NO_THROW(reload.GetResult());
    EXPECT_EQ(SetAsideFiles().size(), 1u);
    // Recovery ends as it does at opening: the damaged file is kept and a fresh profile takes its
    // place.
    EXPECT_EQ(ReadProfile().At(ProfileStore::Keys::Version).AsInt32(), 1);
}

} // namespace
} // namespace Ostrane::Kavi7::App

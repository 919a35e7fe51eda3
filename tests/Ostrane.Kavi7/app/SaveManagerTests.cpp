/*
 * Exercises the save manager against real files in a temporary folder: when it writes, what a file
 * holds, how saves are named, listed, reopened and deleted, and what survives a damaged file or a
 * killed process. Starting a second manager on the same folders plays the part of the next run,
 * which learns the last save from the profile. Saveables are registered, captured on saving, and
 * restored either at registration or when the loaded data is applied. The unsaved flag has to be
 * set before a save writes anything. Time stands still in the fixture, so date-based names can be
 * predicted.
 */
#include <chrono>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <random>
#include <signal.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include <gtest/gtest.h>

#include "Ostrane.Kavi7/app/AppSignals.h"
#include "Ostrane.Kavi7/app/GameSettings.h"
#include "Ostrane.Kavi7/app/SaveManager.h"
#include "Ostrane.Kavi7/app/ThumbnailCapturer.h"
#include "Ostrane.Kavi7/city/BuildingRecord.h"
#include "Ostrane.Kavi7/city/GridCell.h"
#include "Ostrane.Kavi7/city/WorldGrid.h"
#include "engine/core/Debug.h"
#include "engine/core/Exceptions.h"
#include "engine/io/ValueCodec.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderDevice.h"
#include "engine/render/RenderTexture.h"
#include "engine/runtime/MainThread.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Lifecycle.h"
#include "engine/signals/SignalBus.h"
#include "tests/Ostrane.Kavi7/fakes/AppTestSupport.h"
#include "tests/Ostrane.Kavi7/fakes/CityRig.h"
#include "tests/Ostrane.Kavi7/fakes/FakeServices.h"
#include "tests/Ostrane.Kavi7/fakes/LargeCity.h"
#include "tests/Ostrane.Kavi7/fakes/SaveTestSupport.h"

namespace Ostrane::Kavi7::App {
namespace {

namespace fs = std::filesystem;
using Engine::LogCapture;
using Engine::LogType;
using Engine::Value;
using Engine::ValueDictionary;
using Fakes::ValueSaveable;

// Builds a time point from local calendar fields, so that a name formatted in local time reads the
// same in any time zone.
std::chrono::system_clock::time_point LocalTime(int year, int month, int day, int hour, int minute, int second) {
    std::tm parts{};
    // std::tm counts years from 1900 and months from zero, so March 2026 is stored as 126 and 2.
    parts.tm_year = year - 1900;
    parts.tm_mon = month - 1;
    parts.tm_mday = day;
    parts.tm_hour = hour;
    parts.tm_min = minute;
    parts.tm_sec = second;
    // A negative value makes mktime work out for itself whether daylight saving time applies; 0
    // could shift the hour by one.
    parts.tm_isdst = -1;
    return std::chrono::system_clock::from_time_t(std::mktime(&parts));
}

// Runs the main thread's queue between short sleeps, as the task may need it to finish, and stops
// after 5000 rounds. Taking the result at the end is part of the wait, so callers need no call of
// their own.
void Wait(const Engine::Task<void>& task) {
    for (int i = 0; i < 5000 && !task.IsCompleted(); ++i) {
        Engine::MainThread::Drain();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(task.IsCompleted());
    task.GetResult();
}

class SaveManagerTest : public Testing::TempFolderTest {
protected:
    void SetUp() override {
        // The base class goes first, since the folder paths used by the helpers come from it.
        TempFolderTest::SetUp();
        settings = std::make_unique<GameSettings>();
        bus.DeclareSignal<SaveCompletedSignal>();
        bus.DeclareSignal<ScreenshotTakenSignal>();
        // Collects the names of reported saves; a silent save is recognised by the list not
        // growing.
        bus.Subscribe<SaveCompletedSignal>(
            [this](const SaveCompletedSignal& signal) { completed.push_back(signal.name); });
    }

    // Starts a manager on the fixture's folders, with its initialisation done. The settings and
    // the clock are reached through the fixture, so the manager must not outlive it. Calling this
    // twice gives two runs that share nothing but files and the fixture's services.
    std::unique_ptr<SaveManager> Start(SaveConfig config = {}) {
        auto manager = std::make_unique<SaveManager>(
            std::move(config),
            SaveManager::Services{capturer, application, session, [this]() -> IGameSettings& { return *settings; },
                                  windows, localisation, bus},
            SaveManager::Folders{(folder / "data").string(), (folder / "docs").string()}, [this] { return now; });
        manager->Initialize();
        return manager;
    }
    fs::path Saves() const { return folder / "data" / "saves"; }
    fs::path SaveFile(const std::string& name) const { return Saves() / (name + ".city"); }
    // Reads the file from disk with a store of its own, independent of what the manager holds in
    // memory.
    ValueDictionary ReadSave(const std::string& name) const {
        return Ostran::Core::FileStore(Saves().string()).LoadDictionary(SaveFile(name).string());
    }
    void WriteBytes(const fs::path& path, const std::string& bytes) const {
        fs::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << bytes;
    }
    void WriteSave(const std::string& name, const ValueDictionary& data) const {
        const auto bytes = Engine::ValueCodec::Encode(Value(data));
        WriteBytes(SaveFile(name), std::string(bytes.begin(), bytes.end()));
    }
    // Leaves a profile that names the last save, as a previous run would.
    void RememberLastSave(const std::string& name) {
        auto previous = Start();
        // Only the profile is written here. No save file of that name appears, so a test decides
        // for itself whether the remembered file exists.
        previous->ProfileFile().SetLastSaveName(name);
        previous->ProfileFile().Save();
    }
    static bool TemporaryFileIn(const fs::path& path) {
        // With an error code, a folder that cannot be opened gives an empty range instead of an
        // exception, so the answer is simply false.
        std::error_code ignored;
        for (const auto& entry : fs::directory_iterator(path, ignored)) {
            if (entry.path().filename().string().find(".tmp-") != std::string::npos) {
                return true;
            }
        }
        return false;
    }
    std::vector<std::string> FilesIn(const fs::path& path) const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(path)) {
            names.push_back(entry.path().filename().string());
        }
        // Directory order is unspecified; sorting makes the result the same on every file system.
        std::sort(names.begin(), names.end());
        return names;
    }

    std::unique_ptr<GameSettings> settings;
    Engine::SignalBus bus;
    Fakes::FakeApplication application;
    Fakes::FakeSessionInfo session;
    Fakes::FakeWindows windows;
    Fakes::FakeLocalisation localisation;
    ThumbnailCapturer capturer;
    std::chrono::system_clock::time_point now = LocalTime(2026, 3, 4, 5, 6, 7);
    std::vector<std::string> completed;
};

TEST_F(SaveManagerTest, WritesOnlyAfterAnEditAndAgainOnEverySaveAfterIt) {
    auto saves = Start();
    ValueSaveable city("city", Value(1));
    saves->Register(city, false);
    const std::string name = saves->CurrentSaveName();

    // Tries the three ways to write, direct, awaitable and at quit, while nothing has been edited.
    saves->Save(false);
    Wait(saves->SaveAsync(false));
    saves->OnQuit();
    EXPECT_FALSE(fs::exists(SaveFile(name))) << "an untouched game is never written";
    EXPECT_TRUE(completed.empty());

    saves->SetHasUnsavedChanges(true);
    saves->Save(false);
    EXPECT_EQ(ReadSave(name).At("city"), Value(1));
    city.state = Value(2);
    saves->Save(true);
    EXPECT_EQ(ReadSave(name).At("city"), Value(2)) << "saving does not clear the unsaved flag";
    EXPECT_TRUE(saves->HasUnsavedChanges());
    city.state = Value(3);
    Wait(saves->SaveAsync(false));
    EXPECT_EQ(ReadSave(name).At("city"), Value(3));
    // Of the three saves that wrote a file, the middle one was silent, which leaves two reports.
    EXPECT_EQ(completed, (std::vector<std::string>{name, name})) << "silent saves fire nothing";
}

TEST_F(SaveManagerTest, FileHoldsTheHeaderThenTheSaveablesAndRestoresThemInOrder) {
    auto saves = Start();
    ValueSaveable first("first", Value(std::string("a")));
    ValueSaveable second("second", Value(7));
    // Its value takes the place of the header's own while the key stays at its position, so the
    // file still has five entries and not six.
    ValueSaveable header("application", Value(std::string("mine"))); // a saveable keyed like a header entry
    saves->Register(first, false);
    saves->Register(second, false);
    // Registering the same object again must not add a second entry or move the first one.
    saves->Register(first, false);
    saves->Register(header, false);
    saves->SetHasUnsavedChanges(true);
    saves->Save(true);

    const ValueDictionary file = ReadSave(saves->CurrentSaveName());
    std::vector<std::string> keys;
    // Iteration shows the order in the file, so this checks the sequence of the entries as well as
    // their presence.
    for (size_t i = 0; i < file.size(); ++i) {
        keys.push_back(std::next(file.begin(), static_cast<std::ptrdiff_t>(i))->first);
    }
    EXPECT_EQ(keys, (std::vector<std::string>{"version", "application", "session", "first", "second"}));
    EXPECT_EQ(file.At("application"), Value(std::string("mine")));
    EXPECT_EQ(file.At("session"), session.header);
    EXPECT_EQ(file.At("version"), Value(1));

    const std::string name = saves->CurrentSaveName();
    ValueSaveable loadNow("first");
    ValueSaveable later("second");
    auto next = Start();
    Wait(next->LoadAsync(name));
    EXPECT_EQ(next->CurrentSaveName(), name);
    EXPECT_EQ(next->ProfileFile().LastSaveName(), name);
    // With the data already loaded, registering for immediate restore hands over the entry at
    // once; the next one has to wait for ApplyLoadedData().
    next->Register(loadNow, true);
    next->Register(later, false);
    EXPECT_EQ(loadNow.restores, 1);
    EXPECT_EQ(later.restores, 0);
    next->ApplyLoadedData();
    EXPECT_EQ(loadNow.restores, 2) << "load-now saveables are restored again with the rest";
    EXPECT_EQ(later.state, Value(7));
    // The version handed to a saveable is the one in the file's header, here 1.
    EXPECT_EQ(later.lastVersion, 1);
    next->Unregister(loadNow);
    next->Unregister(later);
}

// A saveable whose snapshot notes where it was built and copies its state when taken.
class SnapshotSaveable final : public Ostran::Core::ISaveable {
public:
    // Holds its own copy of the value, but only a pointer to where the thread id goes. The
    // saveable that owns that id must therefore live until the save is done.
    class Snapshot final : public Ostran::Core::IStateSnapshot {
    public:
        Snapshot(Value value, std::thread::id& builtOn) : value(std::move(value)), builtOn(&builtOn) {}
        Value Build() override {
            *builtOn = std::this_thread::get_id();
            // Moves the value out, so a snapshot can be built only once.
            return std::move(value);
        }

    private:
        Value value;
        std::thread::id* builtOn;
    };

    std::string Key() const override { return "snapshot"; }
    Value CaptureState() override { return state; }
    std::unique_ptr<Ostran::Core::IStateSnapshot> CaptureSnapshot() override {
        // The state is copied here, at capture time; edits made afterwards do not reach the
        // snapshot.
        return std::make_unique<Snapshot>(state, builtOn);
    }
    void RestoreState(const Value&, std::int32_t) override {}

    Value state;
    std::thread::id builtOn;
};

TEST_F(SaveManagerTest, AwaitableSaveBuildsTheSnapshotsOnTheWorkerPoolAsTheyWereTaken) {
    auto saves = Start();
    ValueSaveable plain("plain", Value(1));
    SnapshotSaveable deferred;
    deferred.state = Value(std::string("taken"));
    saves->Register(plain, false);
    saves->Register(deferred, false);
    saves->SetHasUnsavedChanges(true);
    // Both objects are changed right after this call returns and before the task is awaited, so
    // the old values in the file prove that the capture was finished by then.
    auto task = saves->SaveAsync(true);
    plain.state = Value(2);
    deferred.state = Value(std::string("edited after"));
    Wait(task);

    const ValueDictionary file = ReadSave(saves->CurrentSaveName());
    EXPECT_EQ(file.At("plain"), Value(1));
    EXPECT_EQ(file.At("snapshot"), Value(std::string("taken")));
    EXPECT_NE(deferred.builtOn, std::this_thread::get_id());
    // A default thread id belongs to no thread. Without this check the line above would also pass
    // if the snapshot had never been built.
    EXPECT_NE(deferred.builtOn, std::thread::id());
    std::vector<std::string> keys;
    for (const auto& entry : file) {
        keys.push_back(entry.first);
    }
    // A deferred entry keeps its place in registration order although its value is filled in
    // later.
    EXPECT_EQ(keys, (std::vector<std::string>{"version", "application", "session", "plain", "snapshot"}));
}

// The awaitable save writes the city on the worker pool while the player edits on: its file must be
// byte for byte the one the synchronous save writes of the city as it was.
TEST_F(SaveManagerTest, AwaitableSaveWritesTheCityAsCapturedByteForByte) {
    Fakes::CityRig rig("save-manager-city", 6, 6);
    rig.Start();
    std::vector<std::shared_ptr<City::BuildingRecord>> records;
    for (int n = 0; n < 10; ++n) {
        // The positions fill rows of four: building 7 stands at x = 1 + 7 % 4 = 4 and z = 1 + 7 /
        // 4 = 2, with integer division.
        auto record = rig.NewBuilding(n % 2 == 0 ? "meadow" : "harbour",
                                      {1.f + static_cast<float>(n % 4), 0.f, 1.f + static_cast<float>(n / 4)});
        record->choices.Set(n, std::string("choice ") + std::to_string(n));
        rig.grid->SpawnBuilding(record, {}, false);
        records.push_back(record);
    }
    rig.grid->SpawnPart(rig.NewPart("lamp", {4.f, 0.f, 4.f}, records[3].get()), false);
    rig.grid->AffectCellsAround(rig.Cell(2, 2).position(), 0.3f);
    auto saves = Start();
    saves->Register(*rig.grid, false);
    saves->SetHasUnsavedChanges(true);
    // The direct save of the untouched city supplies the bytes to compare with.
    saves->Save(true);
    std::ifstream synced(SaveFile(saves->CurrentSaveName()), std::ios::binary);
    const std::string expected((std::istreambuf_iterator<char>(synced)), std::istreambuf_iterator<char>());
    synced.close();
    // Removed so that the file read at the end can only come from the awaitable save.
    fs::remove(SaveFile(saves->CurrentSaveName()));

    auto task = saves->SaveAsync(true);
    // Changes a choice, an effect position, the set of buildings and some cells while the save is
    // under way. State shared with the capture instead of copied would show up as different bytes.
    records[4]->choices.Set(4, std::string("edited"));
    records[4]->effectPositions.push_back({1.f, 2.f, 3.f});
    rig.grid->RemoveBuilding(*records[7], {}, true);
    rig.grid->SpawnBuilding(rig.NewBuilding("cobble", {5.f, 0.f, 5.f}), {}, false);
    rig.grid->AffectCellsAround(rig.Cell(4, 1).position(), 0.3f);
    Wait(task);

    std::ifstream written(SaveFile(saves->CurrentSaveName()), std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(written)), std::istreambuf_iterator<char>());
    // Two empty reads would compare equal, so the file must first prove to have content.
    EXPECT_FALSE(bytes.empty());
    // Compared inside EXPECT_TRUE, which keeps a failure from printing two whole binary files.
    EXPECT_TRUE(bytes == expected) << "the awaitable save wrote another city";
    saves->Unregister(*rig.grid);
}

TEST_F(SaveManagerTest, NewSaveStartsEmptyWithAnIdentifierAndADateName) {
    auto saves = Start();
    EXPECT_EQ(saves->CurrentSaveName(), "2026-03-04_05-06-07");
    // A generated session name has the length and first dash of a UUID in text form: 36
    // characters, with a dash after the first eight.
    EXPECT_EQ(saves->SessionName().size(), 36u);
    EXPECT_EQ(saves->SessionName()[8], '-');
    const std::string first = saves->SessionName();
    // The clock still says :07, which is the name in use, so the new save has to move on to :08.
    saves->NewSave("");
    EXPECT_NE(saves->SessionName(), first);
    EXPECT_EQ(saves->CurrentSaveName(), "2026-03-04_05-06-08") << "never the name of the save it replaces";
    EXPECT_EQ(saves->ProfileFile().LastSaveName(), saves->CurrentSaveName());
    EXPECT_FALSE(saves->HasUnsavedChanges());
    saves->NewSave("given");
    // A session name that is passed in is used as it is; only an empty one is generated.
    EXPECT_EQ(saves->SessionName(), "given");
}

// Two saves started within one second must not share a file: the later would replace the earlier.
TEST_F(SaveManagerTest, SavesStartedInTheSameSecondGetDistinctNames) {
    auto saves = Start();
    ValueSaveable city("city", Value(1));
    saves->Register(city, false);
    std::vector<std::string> names;
    for (int i = 0; i < 3; ++i) {
        // The clock does not advance between the rounds, so distinct names have to come from the
        // manager.
        saves->NewSave("");
        saves->SetHasUnsavedChanges(true);
        city.state = Value(i);
        saves->Save(true);
        names.push_back(saves->CurrentSaveName());
    }
    // The start's new save holds :07.
    EXPECT_EQ(names, (std::vector<std::string>{"2026-03-04_05-06-08", "2026-03-04_05-06-09", "2026-03-04_05-06-10"}));
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(names[i]);
        // The names must still parse as dates. Moving on by a second keeps that true, where an
        // added suffix might not.
        EXPECT_NO_THROW((void)ParseSaveDate(names[i]));
        // Each file still holds the value of its own round, so no save replaced an earlier one.
        EXPECT_EQ(ReadSave(names[i]).At("city"), Value(i));
    }
    saves->Unregister(city);
}

TEST_F(SaveManagerTest, StartUpReopensTheLastSaveOnlyWhenItCan) {
    struct Case {
        const char* name;
        bool remembered;
        bool fileThere;
        bool autoLoad;
        bool reopened;
    };
    // Each of the first three cases lacks one condition: a remembered name, the file itself, or
    // the setting. Only the last has all three.
    for (const Case c : {Case{"no last save", false, false, true, false}, Case{"file gone", true, false, true, false},
                         Case{"auto-load off", true, true, false, false}, Case{"there", true, true, true, true}}) {
        SCOPED_TRACE(c.name);
        // Removes the profile and the saves of the previous case, so that each starts from an
        // empty data folder.
        fs::remove_all(folder / "data");
        const std::string last = "2025-01-02_03-04-05";
        if (c.remembered) {
            RememberLastSave(last);
        }
        if (c.fileThere) {
            ValueDictionary data;
            data.Set("version", 1);
            data.Set("city", 42);
            WriteSave(last, data);
        }
        SaveConfig config;
        config.autoLoadLastSave = c.autoLoad;
        auto saves = Start(config);
        ValueSaveable city("city");
        saves->Register(city, true);
        EXPECT_EQ(saves->CurrentSaveName() == last, c.reopened);
        // Registering for immediate restore gives 42 only if the file was loaded at start;
        // otherwise the object keeps its initial state.
        EXPECT_EQ(city.state == Value(42), c.reopened);
        // Holds in every case: whether a save was reopened or a new one begun, the profile names
        // the current one.
        EXPECT_EQ(saves->ProfileFile().LastSaveName(), saves->CurrentSaveName());
        saves->Unregister(city);
    }
}

// A damaged save never becomes current: restoring nothing and saving over it would lose the city.
TEST_F(SaveManagerTest, DamagedSaveIsMovedAsideAndANewSaveStarted) {
    const std::string last = "2025-01-02_03-04-05";
    RememberLastSave(last);
    const std::string garbage = "\xc1 not a city at all";
    WriteBytes(SaveFile(last), garbage);
    // The first pass meets the damage through the remembered name while starting. The second puts
    // the damaged file back and loads it by name.
    for (const bool atStart : {true, false}) {
        SCOPED_TRACE(atStart ? "reopened at start" : "loaded");
        LogCapture log;
        std::unique_ptr<SaveManager> saves;
        if (atStart) {
            saves = Start();
        } else {
            WriteBytes(SaveFile(last), garbage);
            saves = Start();
            Wait(saves->LoadAsync(last));
        }
        EXPECT_NE(saves->CurrentSaveName(), last);
        EXPECT_NE(saves->ProfileFile().LastSaveName(), last);
        EXPECT_FALSE(fs::exists(SaveFile(last)));
        EXPECT_TRUE(log.Contains(LogType::Warning, "cannot be read; kept as"));
        saves->SetHasUnsavedChanges(true);
        // Saving and quitting after the recovery must not touch the file set aside, whose bytes
        // are compared below.
        saves->Save(true);
        saves->OnQuit();
        size_t kept = 0;
        for (const std::string& name : FilesIn(Saves())) {
            if (name.rfind(last + ".city.damaged-", 0) == 0) {
                std::ifstream in(Saves() / name, std::ios::binary);
                EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), garbage);
                ++kept;
                // Removed so that the second pass counts only the copy it made itself.
                fs::remove(Saves() / name);
            }
        }
        EXPECT_EQ(kept, 1u);
    }
}

TEST_F(SaveManagerTest, MissingEntryRestoresTheRestAndWarns) {
    ValueDictionary data;
    // The 3 serves to show that the version a saveable receives comes from the file.
    data.Set("version", 3);
    data.Set("grid", 5);
    data.Set("camera", 6);
    WriteSave("2025-01-02_03-04-05", data);
    auto saves = Start();
    saves->Load("2025-01-02_03-04-05");
    ValueSaveable grid("grid");
    ValueSaveable flow("flow", Value(std::string("fresh")));
    ValueSaveable camera("camera");
    // Asks for an immediate restore, but the file has no entry for it, so it is never restored and
    // keeps "fresh". The profile store differs here: it restores a missing entry with null.
    saves->Register(flow, true);
    saves->Register(grid, false);
    saves->Register(camera, false);
    // Opened after the registrations, so the warning checked below comes from ApplyLoadedData().
    LogCapture log;
    saves->ApplyLoadedData();
    EXPECT_EQ(grid.state, Value(5));
    // This saveable was registered after the others, so its value shows that the missing entry did
    // not stop the restore.
    EXPECT_EQ(camera.state, Value(6));
    EXPECT_EQ(camera.lastVersion, 3);
    EXPECT_EQ(flow.state, Value(std::string("fresh")));
    EXPECT_EQ(flow.restores, 0);
    EXPECT_TRUE(log.Contains(LogType::Warning, "has no entry 'flow'"));
    for (ValueSaveable* saveable : {&grid, &flow, &camera}) {
        saves->Unregister(*saveable);
    }
}

TEST_F(SaveManagerTest, ListsOtherSavesNewestFirst) {
    auto saves = Start();
    // Writes a file and sets its modification time back by whole hours, which gives an order that
    // does not depend on how quickly the files were made.
    const auto age = [this](const std::string& file, int hoursAgo) {
        WriteBytes(Saves() / file, "x");
        fs::last_write_time(Saves() / file, fs::file_time_type::clock::now() - std::chrono::hours(hoursAgo));
    };
    // Created in the order oldest, newest, middle, so returning the files as they were made would
    // fail.
    age("2025-01-01_00-00-00.city", 3);
    age("2025-01-03_00-00-00.city", 1);
    age("2025-01-02_00-00-00.city", 2);
    // The picture belongs to the save of the same name and is no slot of its own. The two files
    // after it must not become slots either, one for its name and one for its extension.
    age("2025-01-02_00-00-00.jpg", 0);
    age("not-a-date.city", 0);
    age("2025-01-04_00-00-00.other", 0);
    saves->SetHasUnsavedChanges(true);
    saves->Save(true);

    LogCapture log;
    const auto names = [](const std::vector<SaveSlotInfo>& slots) {
        std::vector<std::string> found;
        for (const SaveSlotInfo& slot : slots) {
            found.push_back(slot.info().name);
        }
        return found;
    };
    // The second argument leaves out the current save. Passing false further down brings it back,
    // at the front as the newest, and makes four.
    const auto others = saves->ListSaves(true, true);
    EXPECT_EQ(names(others),
              (std::vector<std::string>{"2025-01-03_00-00-00", "2025-01-02_00-00-00", "2025-01-01_00-00-00"}));
    EXPECT_EQ(others[1].info().thumbnailPath, (Saves() / "2025-01-02_00-00-00.jpg").string());
    EXPECT_TRUE(log.Contains(LogType::Error, "not-a-date"));
    const auto all = saves->ListSaves(true, false);
    EXPECT_EQ(names(all).front(), saves->CurrentSaveName());
    EXPECT_EQ(all.size(), 4u);
}

// Success is about the save file: a slot without a thumbnail is still deleted and reported, and a save
// that stays is reported as a failure even though its thumbnail went.
TEST_F(SaveManagerTest, DeleteReportsWhetherTheSaveFileIsGone) {
    struct Case {
        const char* name;
        bool thumbnail;
        bool stuck; // the save's path is a folder with content, which a file delete cannot remove
        bool deleted;
    };
    auto saves = Start();
    for (const Case c : {Case{"with thumbnail", true, false, true}, Case{"without thumbnail", false, false, true},
                         Case{"cannot be removed", true, true, false}}) {
        SCOPED_TRACE(c.name);
        const std::string name = "2025-01-01_00-00-00";
        if (c.stuck) {
            // Writing a file below the save's own path turns that path into a folder that is not
            // empty.
            WriteBytes(SaveFile(name) / "inside", "x");
        } else {
            WriteBytes(SaveFile(name), "x");
        }
        if (c.thumbnail) {
            WriteBytes(Saves() / (name + ".jpg"), "x");
        }
        std::vector<bool> reported;
        LogCapture log;
        const bool result = saves->DeleteSlot(SaveSlotInfo({name, (Saves() / (name + ".jpg")).string()}, false),
                                              [&reported](bool deleted) { reported.push_back(deleted); });
        EXPECT_EQ(result, c.deleted);
        // The callback must run exactly once and report the same result as the return value.
        EXPECT_EQ(reported, std::vector<bool>{c.deleted});
        EXPECT_EQ(fs::exists(SaveFile(name)), !c.deleted);
        // The picture is gone in all three cases, even where the save itself could not be removed.
        EXPECT_FALSE(fs::exists(Saves() / (name + ".jpg")));
        // Deletes the folder of the stuck case with its content, which a plain remove would
        // refuse.
        fs::remove_all(SaveFile(name));
    }
}

TEST_F(SaveManagerTest, ThumbnailIsWrittenOnlyWithACaptureCamera) {
    Engine::Lifecycle::ResetAll();
    // The Null backend lets the capture code run without a display or a graphics card.
    auto device = Engine::RenderDevice::Boot(Engine::RenderBackend::Null);
    Fakes::FakeCaptureCamera camera;
    camera.target = Engine::GameObject::Create("Capture")->AddComponent<Engine::Camera>();
    auto saves = Start();
    saves->SetHasUnsavedChanges(true);
    saves->Save(true);
    // Without a capture camera the save leaves no picture behind.
    EXPECT_FALSE(fs::exists(Saves() / (saves->CurrentSaveName() + ".jpg")));

    capturer.SetCaptureCamera(&camera);
    // A new save gets a new name, so the picture found afterwards cannot belong to an earlier one.
    saves->NewSave("");
    saves->SetHasUnsavedChanges(true);
    saves->Save(true);
    EXPECT_TRUE(fs::exists(Saves() / (saves->CurrentSaveName() + ".jpg")));
    saves->NewSave("");
    saves->SetHasUnsavedChanges(true);
    Wait(saves->SaveAsync(true));
    EXPECT_TRUE(fs::exists(Saves() / (saves->CurrentSaveName() + ".jpg")));
    // One lock and one unlock for each of the two captures, direct and awaitable; a missing unlock
    // would leave the camera held.
    EXPECT_EQ(camera.locks, (std::vector<bool>{true, false, true, false}));
    EXPECT_EQ(saves->ListSaves(false, false).size(), 3u);
    // The camera is local to this test while the capturer belongs to the fixture and lives longer,
    // so the pointer is cleared before the camera goes.
    capturer.SetCaptureCamera(nullptr);
    // The manager goes before the engine objects are reset, so it never outlives them.
    saves.reset();
    Engine::Lifecycle::ResetAll();
    Engine::RenderTexture::ClearTemporaryPool();
}

TEST_F(SaveManagerTest, ResetDialogResetsOnlyOnItsFirstButton) {
    auto saves = Start();
    ValueSaveable unlocks("unlocks", Value(9));
    saves->ProfileFile().Register(unlocks, false);
    int resets = 0;
    saves->ShowResetProgressDialog([&resets] { ++resets; });
    // Two dialogs are open at once, so the test can cancel one and confirm the other.
    saves->ShowResetProgressDialog([&resets] { ++resets; });
    ASSERT_EQ(windows.dialogs.size(), 2u);
    EXPECT_EQ(windows.dialogs[0].title, "text of reset.title");
    EXPECT_FALSE(windows.dialogs[0].autoClose);
    ASSERT_EQ(windows.dialogs[0].buttons.size(), 2u);

    // The second button closes only its own dialog: the resets stay at 0, the stored 9 is kept and
    // dialog 0 remains open.
    windows.dialogs[1].buttons[1].action();
    EXPECT_EQ(resets, 0);
    EXPECT_EQ(unlocks.state, Value(9));
    EXPECT_EQ(windows.open, std::vector<int>{0});
    windows.dialogs[0].buttons[0].action();
    EXPECT_EQ(resets, 1);
    // The profile hands its saveables null on a reset, which this one stores as its state.
    EXPECT_TRUE(unlocks.state.IsNull()) << "the profile's saveables start fresh";
    EXPECT_TRUE(windows.open.empty());
    saves->ProfileFile().Unregister(unlocks);
}

TEST_F(SaveManagerTest, QuitSavesTheGameAndTheProfileWhenSavingIsEnabled) {
    for (const bool enabled : {true, false}) {
        SCOPED_TRACE(enabled);
        // The handler from the previous pass refers to a manager that is gone by now, and it would
        // also spoil the count below.
        application.quitHandlers.clear();
        SaveConfig config;
        config.savingEnabled = enabled;
        auto saves = Start(config);
        // With saving disabled the manager registers no quit handler at all, so nothing is left to
        // run in that pass.
        ASSERT_EQ(application.quitHandlers.size(), enabled ? 1u : 0u);
        if (!enabled) {
            continue;
        }
        saves->SetHasUnsavedChanges(true);
        // Calls the handler directly, as quitting would; no explicit save comes before it.
        application.quitHandlers[0].second();
        EXPECT_TRUE(fs::exists(SaveFile(saves->CurrentSaveName())));
        EXPECT_EQ(saves->ProfileFile().LastSaveName(), saves->CurrentSaveName());
        auto next = Start(config);
        // The next run can know the name only from the profile on disk.
        EXPECT_EQ(next->CurrentSaveName(), saves->CurrentSaveName()) << "the profile was written at quit";
    }
}

TEST_F(SaveManagerTest, RejectsSaveNamesThatLeaveTheSaveFolder) {
    auto saves = Start();
    // A relative escape, an absolute path, an empty name and the parent folder itself.
    for (const std::string name : {"../escape", "/tmp/x", "", ".."}) {
        SCOPED_TRACE(name);
        EXPECT_THROW(saves->Load(name), Engine::ArgumentException);
        // The awaitable form does not throw at the call; the refusal arrives as a faulted task.
        EXPECT_TRUE(saves->LoadAsync(name).IsFaulted());
    }
}

// A child process saves a large city over and over and is killed at random moments, mid-write as often
// as not. Whatever moment it died at, the save on disk reads back as a whole city: the one of the last
// save that finished, or of the one that was just renamed into place; never damaged, never empty.
TEST_F(SaveManagerTest, SaveKilledAtAnyMomentLeavesTheOldOrTheNewCity) {
    constexpr int Buildings = 5000;
    constexpr int SavesPerChild = 50;
    constexpr int Kills = 12;
    std::string name;
    std::chrono::microseconds saveTime{};
    {
        auto saves = Start();
        Fakes::LargeCity city(Buildings);
        saves->Register(city, false);
        saves->SetHasUnsavedChanges(true);
        // Measures one save of the full city to set the range for the random kill times.
        const auto before = std::chrono::steady_clock::now();
        saves->Save(true);
        // Only to spread the kills over a whole save, the short write at its end included.
        saveTime = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - before);
        // The children reopen this save through the profile, so its name has to be on disk before
        // the first fork.
        saves->ProfileFile().Save();
        saves->Unregister(city);
        name = saves->CurrentSaveName();
    }
    // The fixed seed repeats the same delays in each run, though the exact instant of a kill still
    // depends on scheduling.
    std::mt19937 random(20261227);
    // The generation found after the latest kill; it may grow from one kill to the next but never
    // shrink.
    std::int32_t onDisk = 0;
    for (int kill = 0; kill < Kills; ++kill) {
        SCOPED_TRACE("kill " + std::to_string(kill));
        // Carries the number of each finished save from the child to the parent.
        int pipeEnds[2];
        ASSERT_EQ(::pipe(pipeEnds), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        // The child leaves this branch only through _exit or by being killed, so it never returns
        // into the test framework or runs the fixture's cleanup on the shared folder.
        if (child == 0) {
            ::close(pipeEnds[0]);
            Engine::Debug::SetEchoToStderr(false);
            auto saves = Start();
            Fakes::LargeCity city(Buildings);
            // Restores at once, so the child continues from the generation on disk instead of
            // starting over.
            saves->Register(city, true);
            if (saves->CurrentSaveName() != name || !city.restoredGeneration) {
                ::_exit(3);
            }
            for (int i = 0; i < SavesPerChild; ++i) {
                ++city.generation;
                saves->SetHasUnsavedChanges(true);
                saves->Save(true);
                // Sent only after Save() has returned, so a number in the pipe proves that save
                // complete. Fifty numbers of four bytes fit in the pipe's buffer, so the child
                // does not block when the parent stops reading.
                if (::write(pipeEnds[1], &city.generation, sizeof city.generation) != sizeof city.generation) {
                    ::_exit(4);
                }
            }
            ::_exit(0);
        }
        ::close(pipeEnds[1]);
        // Let a few saves finish, then kill at a random moment of the next ones; every other time just
        // after the write of the file has begun, the short stretch a random moment seldom hits.
        const int finishedFirst = std::uniform_int_distribution<int>(0, 3)(random);
        // If no save finishes before the kill, the last finished one is still the one found on
        // disk last time.
        std::int32_t done = onDisk;
        // Each read blocks until a save is reported, so the loop with the empty body waits for 0
        // to 3 saves.
        for (int i = 0; i < finishedFirst && ::read(pipeEnds[0], &done, sizeof done) == sizeof done; ++i) {
        }
        if (kill % 2 == 1) {
            while (::waitpid(child, nullptr, WNOHANG) == 0 && !TemporaryFileIn(Saves())) {
            }
            // Waits up to 3 milliseconds more, so that kills fall before, during and after the end
            // of the write.
            std::this_thread::sleep_for(std::chrono::microseconds(std::uniform_int_distribution<int>(0, 3000)(random)));
        } else {
            // Anywhere from zero to one and a half times a measured save: with a save of 20 ms the
            // kill comes within 30 ms.
            std::this_thread::sleep_for(std::chrono::microseconds(
                std::uniform_int_distribution<std::int64_t>(0, saveTime.count() * 3 / 2)(random)));
        }
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        // A child may finish all its saves before the signal arrives, which is fine with status 0.
        // Its own failure codes 3 and 4 are not accepted.
        ASSERT_TRUE(WIFSIGNALED(status) || (WIFEXITED(status) && WEXITSTATUS(status) == 0))
            << "the child failed before it was killed, status " << status;
        // Numbers written before the kill stay readable in the pipe. The parent has closed its
        // write end and the child is dead, so the reads end after the last number and do not
        // block.
        for (std::int32_t next = 0; ::read(pipeEnds[0], &next, sizeof next) == sizeof next;) {
            done = next;
        }
        ::close(pipeEnds[0]);

        Fakes::LargeCity check(Buildings);
        // Checks the whole content and yields its generation, or nothing if the city is
        // incomplete.
        const auto generation = check.Check(ReadSave(name).At("city"));
        ASSERT_TRUE(generation.has_value()) << "the save on disk is not a whole city";
        // The child can die after the file is in place but before it reports. With 7 as the last
        // number received, both 7 and 8 are correct.
        EXPECT_TRUE(*generation == done || *generation == done + 1)
            << "on disk " << *generation << ", last finished save " << done;
        EXPECT_GE(*generation, onDisk);
        // The next child reopens this file and counts on from here.
        onDisk = *generation;
    }
}

} // namespace
} // namespace Ostrane::Kavi7::App

/*
 * Exercises FileStore on a real temporary directory: path building, synchronous and awaitable
 * saves and loads, and what is thrown, logged and left on disk when something fails. Synchronous
 * calls throw their errors, awaitable saves carry them in the task, and an awaitable load turns
 * damage into an empty dictionary plus a status. Failed saves are checked against the previous
 * file, which has to survive them. Every test gets its own directory, and Wait pumps the
 * main-thread queue for tasks that finish on a worker.
 */
#include <chrono>
#include <cmath>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>
#include <sys/resource.h>
#include <thread>
#include <unistd.h>

#include <gtest/gtest.h>

#include "Ostran.Core/storage/FileStore.h"
#include "engine/core/Debug.h"
#include "engine/core/Exceptions.h"
#include "engine/io/ValueCodec.h"
#include "engine/runtime/MainThread.h"

namespace Ostran::Core {
namespace {

using Engine::LogCapture;
using Engine::LogType;
using Engine::Value;
using Engine::ValueDictionary;
using Engine::ValueList;

class FileStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // The test name and process id keep parallel runs apart, and removing the directory first
        // clears what an aborted run with the same id left.
        base = std::filesystem::temp_directory_path() /
               (std::string("kavi7-filestore-") + info->name() + "-" + std::to_string(::getpid()));
        std::filesystem::remove_all(base);
    }
    void TearDown() override { std::filesystem::remove_all(base); }

    // Puts bytes on disk without going through the store. The base directory must already exist,
    // because the stream neither creates it nor reports the failure.
    void WriteRaw(const std::string& name, const std::string& bytes) const {
        std::ofstream(base / name, std::ios::binary) << bytes;
    }

    // Runs main-thread continuations until the task completes.
    template <class T>
    static void Wait(const Engine::Task<T>& task) {
        // Draining on this thread lets continuations posted to the main thread run; sleeping
        // without it could leave the task pending for good. After 2000 rounds of at least a
        // millisecond each, the wait gives up and fails the test.
        for (int i = 0; i < 2000 && !task.IsCompleted(); ++i) {
            Engine::MainThread::Drain();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ASSERT_TRUE(task.IsCompleted());
    }

    // Gathers values that a careless encoding would lose: an integer below the 32-bit range,
    // negative zero, NaN, empty and non-ASCII text, and a dictionary nested in a list. It builds a
    // fresh value on each call, so tests can alter their copy.
    static ValueDictionary City() {
        return ValueDictionary{
            {"name", "Harbour Town"},
            {"version", std::int32_t{3}},
            {"seed", std::int64_t{-9000000000}},
            {"scale", 0.5f},
            {"negativeZero", -0.0},
            {"notANumber", std::numeric_limits<double>::quiet_NaN()},
            {"empty", ""},
            {"unicode", "Zürich 東京"},
            {"buildings", Value(ValueList{Value(ValueDictionary{{"id", "1b4e28ba-2fa1-11d2-883f-0016d3cca427"},
                                                                {"position", Engine::SerializedVector3{1, 0, 2}}})})},
        };
    }

    std::filesystem::path base;
};

TEST_F(FileStoreTest, CreatesItsBaseDirectory) {
    const FileStore store((base / "a" / "b").string());
    EXPECT_TRUE(std::filesystem::is_directory(base / "a" / "b"));
}

TEST_F(FileStoreTest, PathRules) {
    const FileStore store(base.string());
    // The temporary directory may be reached through a symbolic link, so the expected paths start
    // from its resolved form.
    const std::string root = std::filesystem::weakly_canonical(base).string();
    struct Case {
        const char* folder;
        const char* file;
        std::string expected;
    };
    // Folder and file are joined as plain text, so "x" and "y" give "xy" and a folder needs its
    // own trailing slash. An absolute folder replaces the root, and ".." is folded away.
    const Case cases[] = {
        {"saves/", "one.k7", root + "/saves/one.k7"}, {"x", "y", root + "/xy"},
        {"", "profile.k7", root + "/profile.k7"},     {"/tmp/elsewhere/", "z", "/tmp/elsewhere/z"},
        {"saves/../", "up.k7", root + "/up.k7"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.folder) + c.file);
        EXPECT_EQ(store.GetPath(c.folder, c.file), c.expected);
    }
}

TEST_F(FileStoreTest, RoundTripKeepsEveryKind) {
    const FileStore store(base.string());
    store.Save("", "city.k7", Value(City()));
    // Starts at a value the load must overwrite, so a status that is never written fails the
    // check.
    LoadStatus status = LoadStatus::Missing;
    const ValueDictionary loaded = store.LoadDictionary("", "city.k7", &status);
    EXPECT_EQ(status, LoadStatus::Loaded);
    // City holds a NaN, which is unequal to itself as a plain double, so this passes only if
    // dictionary comparison treats two NaNs as the same.
    EXPECT_TRUE(loaded == City());
    // Negative and positive zero compare equal, so the sign bit needs its own check.
    EXPECT_TRUE(std::signbit(loaded.At("negativeZero").AsDouble()));
    EXPECT_EQ(loaded.At("seed").kind(), Engine::ValueKind::Int64);
}

TEST_F(FileStoreTest, LoadOutcomes) {
    const FileStore store(base.string());
    std::filesystem::create_directories(base);
    const std::string garbage = "\x01\x02not a save";
    const auto good = Engine::ValueCodec::Encode(Value(City()));
    // The first half of a valid save stands for a write that was cut short.
    const std::string truncated(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(good.size() / 2));
    // The list and the null are well-formed encodings, yet neither has a dictionary at the top, so
    // both count as damaged.
    const auto list = Engine::ValueCodec::Encode(Value(ValueList{1, 2}));
    const auto null = Engine::ValueCodec::Encode(Value());
    WriteRaw("empty.k7", "");
    WriteRaw("garbage.k7", garbage);
    WriteRaw("truncated.k7", truncated);
    WriteRaw("list.k7", std::string(list.begin(), list.end()));
    WriteRaw("null.k7", std::string(null.begin(), null.end()));

    struct Case {
        const char* file;
        LoadStatus status;
        size_t warnings;
        size_t errors;
    };
    // A missing file gives a warning and an empty one stays silent; both load as an empty
    // dictionary. Damage gives one warning and one error in the synchronous call.
    const Case cases[] = {
        {"missing.k7", LoadStatus::Missing, 1, 0}, {"empty.k7", LoadStatus::Empty, 0, 0},
        {"garbage.k7", LoadStatus::Damaged, 1, 1}, {"truncated.k7", LoadStatus::Damaged, 1, 1},
        {"list.k7", LoadStatus::Damaged, 1, 1},    {"null.k7", LoadStatus::Damaged, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const bool damaged = c.status == LoadStatus::Damaged;
        {
            LogCapture capture;
            LoadStatus status = LoadStatus::Loaded;
            if (damaged) {
                // The status has to be set before the exception leaves, since the caller reads it
                // afterwards.
                EXPECT_THROW((void)store.LoadDictionary("", c.file, &status), Engine::Exception);
            } else {
                EXPECT_TRUE(store.LoadDictionary("", c.file, &status).empty());
            }
            EXPECT_EQ(status, c.status);
            EXPECT_EQ(capture.Count(LogType::Warning), c.warnings);
            EXPECT_EQ(capture.Count(LogType::Error), c.errors);
        }
        {
            LogCapture capture;
            LoadStatus status = LoadStatus::Loaded;
            // The awaitable load takes a complete path where the synchronous one takes folder and
            // file, hence GetPath. It never throws for these files, and damage yields an empty
            // result.
            auto task = store.LoadDictionaryAsync(store.GetPath("", c.file), &status);
            ASSERT_TRUE(task.IsCompleted());
            EXPECT_TRUE(task.GetResult().empty());
            EXPECT_EQ(status, c.status);
            // A damaged file logs only its error here, without the warning that the synchronous
            // load adds.
            EXPECT_EQ(capture.Count(LogType::Warning), damaged ? 0u : c.warnings);
            EXPECT_EQ(capture.Count(LogType::Error), c.errors);
        }
    }
    // Nothing keeps a damaged file open: it can be removed at once.
    EXPECT_TRUE(std::filesystem::remove(base / "garbage.k7"));
}

TEST_F(FileStoreTest, FailedLoadNamesTheErrorTypeOnce) {
    const FileStore store(base.string());
    std::filesystem::create_directories(base);
    // Larger than any save may be, so it is refused before it is read: the file cannot be loaded at all.
    std::ofstream(base / "huge.k7").close();
    // One byte over the codec's limit is the smallest size that must be refused; resizing gets
    // there without writing the content.
    std::filesystem::resize_file(base / "huge.k7", Engine::ValueCodecLimits{}.maxBytes + 1);
    WriteRaw("garbage.k7", "\x01\x02not a save");
    {
        LogCapture capture;
        EXPECT_THROW((void)store.LoadDictionary("", "huge.k7"), Engine::IOException);
        // A file that cannot be read logs no warning, while one that is read but cannot be decoded
        // logs a warning and an error, as the next block shows.
        EXPECT_EQ(capture.Count(LogType::Warning), 0u);
        EXPECT_EQ(capture.Count(LogType::Error), 1u);
        EXPECT_TRUE(capture.Contains(LogType::Error, "Engine::IOException: "));
        EXPECT_TRUE(capture.Contains(LogType::Error, "huge.k7"));
    }
    {
        LogCapture capture;
        EXPECT_THROW((void)store.LoadDictionary("", "garbage.k7"), Engine::FormatException);
        EXPECT_EQ(capture.Count(LogType::Warning), 1u);
        EXPECT_EQ(capture.Count(LogType::Error), 1u);
        EXPECT_TRUE(capture.Contains(LogType::Error, "Engine::FormatException: "));
    }
    {
        LogCapture capture;
        LoadStatus status = LoadStatus::Loaded;
        EXPECT_TRUE(store.LoadDictionaryAsync(store.GetPath("", "huge.k7"), &status).GetResult().empty());
        EXPECT_EQ(status, LoadStatus::Damaged);
        EXPECT_EQ(capture.Count(LogType::Warning), 0u);
        EXPECT_EQ(capture.Count(LogType::Error), 1u);
        EXPECT_TRUE(capture.Contains(LogType::Error, "Engine::IOException: "));
    }
}

TEST_F(FileStoreTest, EmptyingAFileKeepsItsPermissions) {
    const FileStore store(base.string());
    WriteRaw("marker", "content");
    namespace fs = std::filesystem;
    // The mode differs from the usual default for new files, so emptying by deleting and
    // recreating the file would be noticed.
    fs::permissions(base / "marker", fs::perms::owner_read | fs::perms::owner_write);
    store.CreateEmptyFile("", "marker");
    EXPECT_EQ(fs::file_size(base / "marker"), 0u);
    EXPECT_EQ(fs::status(base / "marker").permissions(), fs::perms::owner_read | fs::perms::owner_write);
    // A second, different mode shows that the awaitable call keeps whatever it finds and does not
    // apply a fixed one.
    fs::permissions(base / "marker", fs::perms::owner_all | fs::perms::group_read);
    WriteRaw("marker", "again");
    auto task = store.CreateEmptyFileAsync("", "marker");
    ASSERT_TRUE(task.IsCompleted());
    EXPECT_EQ(fs::file_size(base / "marker"), 0u);
    EXPECT_EQ(fs::status(base / "marker").permissions(), fs::perms::owner_all | fs::perms::group_read);
    EXPECT_THROW(store.CreateEmptyFile("missing/", "marker"), Engine::IOException);
}

TEST_F(FileStoreTest, FailedSaveKeepsThePreviousFile) {
    const FileStore store(base.string());
    store.Save("", "city.k7", Value(City()));
    const auto before = std::filesystem::file_size(base / "city.k7");
    ValueList tooDeep;
    Value nested(ValueList{});
    // Each pass wraps the value in one more list, giving 101 levels, more than the codec accepts.
    // The save fails while encoding, so the existing file must be left alone.
    for (int i = 0; i < 100; ++i) {
        nested = Value(ValueList{nested});
    }
    EXPECT_THROW(store.Save("", "city.k7", nested), Engine::ArgumentException);
    EXPECT_EQ(std::filesystem::file_size(base / "city.k7"), before);
    EXPECT_TRUE(store.LoadDictionary("", "city.k7") == City());
    // Saving does not create missing folders.
    EXPECT_THROW(store.Save("no-such-folder/", "city.k7", Value(City())), Engine::IOException);
}

// Lets no file of this process grow past `bytes` while it lives; a write beyond fails with EFBIG
// instead of raising SIGXFSZ. Root is bound by it too, unlike by file permissions.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        ::getrlimit(RLIMIT_FSIZE, &previous);
        // The signal is ignored before the limit drops, because its default action would end the
        // whole test process.
        previousHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limited = previous;
        // Only the soft limit is lowered; the hard limit stays, so the destructor may raise it
        // again without privileges.
        limited.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limited);
    }
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &previous);
        std::signal(SIGXFSZ, previousHandler);
    }
    // A copy would restore the old limit while the first object still relies on the lowered one.
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit previous{};
    void (*previousHandler)(int) = SIG_DFL;
};

std::string ReadBytes(const std::filesystem::path& path) {
    // Binary mode keeps the bytes exact. A file that cannot be opened reads as an empty string.
    std::ifstream stream(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>());
}

TEST_F(FileStoreTest, SaveWhoseWriteFailsKeepsThePreviousBytes) {
    const FileStore store(base.string());
    store.Save("", "city.k7", Value(City()));
    const std::string before = ReadBytes(base / "city.k7");
    ValueDictionary big = City();
    // 4 MiB of text against the 1 MiB limit below makes the write itself fail, after encoding has
    // succeeded.
    big.Set("history", std::string(4u << 20, 'h'));
    {
        // The scope ends before the checks, so the limit covers the failing save and nothing else.
        const FileSizeLimit limit(1u << 20);
        EXPECT_THROW(store.Save("", "city.k7", Value(big)), Engine::IOException);
    }
    EXPECT_EQ(ReadBytes(base / "city.k7"), before);
    size_t files = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(base)) {
        ++files;
    }
    EXPECT_EQ(files, 1u) << "no temporary file is left behind";
    EXPECT_TRUE(store.LoadDictionary("", "city.k7") == City());
}

TEST_F(FileStoreTest, AwaitableSaveEncodesBeforeReturning) {
    const FileStore store(base.string());
    Value data(City());
    auto task = store.SaveAsync("", "city.k7", data);
    // Changing the value right after the call shows that the save holds its own bytes: the file
    // still has the old name.
    data.AsDictionary().Set("name", "Changed right after the call");
    Wait(task);
    ASSERT_FALSE(task.IsFaulted());
    EXPECT_EQ(store.LoadDictionary("", "city.k7").At("name").AsString(), "Harbour Town");

    auto failing = store.SaveAsync("missing/", "city.k7", data);
    Wait(failing);
    // The missing folder is reported through the task; the call itself returns normally.
    EXPECT_TRUE(failing.IsFaulted());
}

// A snapshot that notes the thread it was built on; it may fail instead.
class NotingSnapshot final : public IStateSnapshot {
public:
    // The id is written through a pointer, so it has to outlive the task that builds this
    // snapshot.
    NotingSnapshot(Value value, std::thread::id& builtOn) : value(std::move(value)), builtOn(&builtOn) {}
    Value Build() override {
        *builtOn = std::this_thread::get_id();
        // A null value is the request to fail. The thread is noted first, so a failing build still
        // shows where it ran.
        if (value.IsNull()) {
            throw Engine::InvalidOperationException("the state could not be built");
        }
        // The value is moved out, so a snapshot can be built once.
        return std::move(value);
    }

private:
    Value value;
    std::thread::id* builtOn;
};

TEST_F(FileStoreTest, SnapshotSaveBuildsAndEncodesOnTheWorkerPool) {
    const FileStore store(base.string());
    store.Save("", "city.k7", Value(City()));
    const std::string before = ReadBytes(base / "city.k7");
    Value deep(ValueList{});
    for (int i = 0; i < 100; ++i) {
        deep = Value(ValueList{deep});
    }
    struct Case {
        const char* name;
        Value data;
        const char* folder;
        bool saved;
    };
    const Case cases[] = {
        {"a city", Value(ValueDictionary{{"name", "Quayside"}}), "", true},
        {"a build that fails", Value(), "", false},
        {"a value the codec cannot hold", deep, "", false},
        {"a missing folder", Value(City()), "missing/", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::thread::id builtOn;
        auto task = store.SaveSnapshotAsync(c.folder, "city.k7", std::make_unique<NotingSnapshot>(c.data, builtOn));
        Wait(task);
        EXPECT_EQ(task.IsFaulted(), !c.saved);
        EXPECT_NE(builtOn, std::this_thread::get_id()) << "built on the main thread";
        // A default id would mean that Build never ran; even the case with the missing folder has
        // to reach it.
        EXPECT_NE(builtOn, std::thread::id());
        if (c.saved) {
            EXPECT_TRUE(store.LoadDictionary("", "city.k7") == c.data.AsDictionary());
            // Puts the city back so the following cases can compare with `before`, which relies on
            // equal values encoding to equal bytes.
            store.Save("", "city.k7", Value(City()));
        } else {
            EXPECT_EQ(ReadBytes(base / "city.k7"), before) << "the previous file stays";
        }
    }
    auto none = store.SaveSnapshotAsync("", "city.k7", nullptr);
    Wait(none);
    // A null snapshot is reported when the result is taken, not by the call that starts the save.
    EXPECT_THROW(none.GetResult(), Engine::ArgumentNullException);
    EXPECT_EQ(ReadBytes(base / "city.k7"), before);
}

TEST_F(FileStoreTest, ExistsOnlyForFiles) {
    const FileStore store(base.string());
    std::filesystem::create_directories(base / "folder");
    // The folder is there on disk, but a directory does not count as an existing file.
    EXPECT_FALSE(store.Exists("", "folder"));
    store.CreateEmptyFile("", "marker");
    EXPECT_TRUE(store.Exists("", "marker"));
    EXPECT_TRUE(store.ExistsAsync("", "marker").GetResult());
    WriteRaw("marker", "content");
    auto task = store.CreateEmptyFileAsync("", "marker");
    ASSERT_TRUE(task.IsCompleted());
    EXPECT_EQ(std::filesystem::file_size(base / "marker"), 0u);
}

TEST_F(FileStoreTest, ImagesAreWrittenWhole) {
    const FileStore store(base.string());
    const std::vector<std::uint8_t> jpeg{0xFF, 0xD8, 0xFF, 0xD9};
    const std::string path = store.SaveImage("", "thumb.jpg", jpeg);
    EXPECT_EQ(path, store.GetPath("", "thumb.jpg"));
    EXPECT_EQ(std::filesystem::file_size(path), 4u);
    auto task = store.SaveImageAsync("", "thumb2.jpg", jpeg);
    Wait(task);
    // The task's result is the full path of the written image, the same as the synchronous call
    // returns.
    EXPECT_EQ(task.GetResult(), store.GetPath("", "thumb2.jpg"));
    EXPECT_EQ(std::filesystem::file_size(task.GetResult()), 4u);
}

} // namespace
} // namespace Ostran::Core

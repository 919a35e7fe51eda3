#include <filesystem>

#include <gtest/gtest.h>

#include "engine/core/Exceptions.h"
#include "engine/io/AtomicFile.h"
#include "engine/io/Directory.h"
#include "engine/io/File.h"
#include "tests/engine/support/TempFolder.h"

namespace Engine {
namespace {

using Tests::TempFolder;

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

/*
 * Checks path text handling and the basic file and folder operations against a real temporary
 * folder. The path helpers work on text alone, apart from the full path, which depends on the
 * current directory. The file and folder tests build a small tree, change it step by step and
 * check the outcome after each stage, so later expectations rest on earlier steps. Refused
 * operations are expected to throw IOException.
 */
#include <chrono>
#include <filesystem>

#include <gtest/gtest.h>

#include "engine/core/Exceptions.h"
#include "engine/io/Directory.h"
#include "engine/io/File.h"
#include "engine/io/Path.h"
#include "tests/engine/support/TempFolder.h"

namespace Engine {
namespace {

using Tests::TempFolder;

// Combine puts in one separator where it is needed, adds none for an empty part, and lets an
// absolute second part replace the first.
TEST(Path, TextHelpers) {
    EXPECT_EQ(Path::Combine("a", "b"), "a/b");
    EXPECT_EQ(Path::Combine("a/", "b"), "a/b");
    EXPECT_EQ(Path::Combine("a", "/abs"), "/abs");
    EXPECT_EQ(Path::Combine("", "b"), "b");
    EXPECT_EQ(Path::Combine("a", ""), "a");
    EXPECT_EQ(Path::Combine("a", "b", "c.txt"), "a/b/c.txt");

    struct Case {
        std::string_view path, name, stem, extension, directory;
    };
    // Only the last dot of the last path part counts: "file.tar.gz" splits into "file.tar" and
    // ".gz", and the dot in "dir.d/file" is ignored. A trailing dot gives no extension and is
    // dropped from the stem. A trailing slash means an empty name, with the text before it as the
    // directory.
    for (const Case& c : {Case{"dir/file.tar.gz", "file.tar.gz", "file.tar", ".gz", "dir"},
                          Case{"/file", "file", "file", "", "/"}, Case{"dir.d/file", "file", "file", "", "dir.d"},
                          Case{"name.", "name.", "name", "", ""}, Case{"a/b/", "", "", "", "a/b"}}) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(Path::GetFileName(c.path), c.name);
        EXPECT_EQ(Path::GetFileNameWithoutExtension(c.path), c.stem);
        EXPECT_EQ(Path::GetExtension(c.path), c.extension);
        EXPECT_EQ(Path::GetDirectoryName(c.path), c.directory);
    }
    // The new extension may come with or without its dot, and an empty one removes the old
    // extension together with its dot.
    EXPECT_EQ(Path::ChangeExtension("dir.x/a.png", "jpg"), "dir.x/a.jpg");
    EXPECT_EQ(Path::ChangeExtension("dir.x/a", ".jpg"), "dir.x/a.jpg");
    EXPECT_EQ(Path::ChangeExtension("a.png", ""), "a");
}

// The paths need not exist. In "a/./b/../c/" the single dot goes, ".." takes "b" away and the last
// slash is dropped, leaving "a/c" below the current directory.
TEST(Path, FullPathIsAbsoluteAndNormal) {
    const std::string cwd = std::filesystem::current_path().string();
    EXPECT_EQ(Path::GetFullPath("a/./b/../c/"), cwd + "/a/c");
    EXPECT_EQ(Path::GetFullPath("/x//y/.."), "/x");
    EXPECT_EQ(Path::GetFullPath("/"), "/");
}

// The steps share the files a, b and c, so their order matters: the overwriting copy needs b to
// exist, and the refused move needs c to be in place.
TEST(File, ReadWriteCopyMoveDelete) {
    TempFolder folder;
    const std::string a = folder / "a.bin";
    // Zero bytes at the start and end, and 255, would expose code that treats the data as text or
    // stops at a zero.
    const std::vector<std::uint8_t> bytes = {0, 1, 2, 255, 0};
    EXPECT_FALSE(File::Exists(a));
    File::WriteAllBytes(a, bytes);
    EXPECT_TRUE(File::Exists(a));
    EXPECT_FALSE(File::Exists(folder.path())); // a folder is not a file
    EXPECT_EQ(File::ReadAllBytes(a), bytes);

    const std::string b = folder / "b.bin";
    File::Copy(a, b);
    EXPECT_EQ(File::ReadAllBytes(b), bytes);
    // Copy refuses an existing target unless the third argument allows it, as the next copy does.
    EXPECT_THROW(File::Copy(a, b), IOException);
    File::WriteAllText(a, "changed");
    File::Copy(a, b, true);
    EXPECT_EQ(File::ReadAllText(b), "changed");

    const std::string c = folder / "c.bin";
    File::Move(b, c);
    EXPECT_FALSE(File::Exists(b));
    // Move has no such argument here and refuses an existing target.
    EXPECT_THROW(File::Move(a, c), IOException);

    File::Delete(c);
    EXPECT_FALSE(File::Exists(c));
    EXPECT_NO_THROW(File::Delete(c)); // missing is fine

    const auto written = File::GetLastWriteTime(a);
    // The wide margin tolerates coarse file times but still catches a time converted from the
    // wrong starting point.
    EXPECT_LT(std::chrono::abs(std::chrono::system_clock::now() - written), std::chrono::hours(1));
}

TEST(File, ReadErrorsNameThePath) {
    TempFolder folder;
    const std::string missing = folder / "missing.txt";
    // Caught by hand instead of with EXPECT_THROW because the message has to be inspected too.
    try {
        (void)File::ReadAllBytes(missing);
        FAIL() << "expected IOException";
    } catch (const IOException& error) {
        EXPECT_NE(std::string(error.what()).find(missing), std::string::npos);
    }
    const std::string big = folder / "big.txt";
    File::WriteAllText(big, std::string(100, 'x'));
    // The limit is inclusive: 100 bytes fail with a limit of 99 and pass with a limit of 100.
    // Oversized text is refused, not cut short.
    EXPECT_THROW((void)File::ReadAllText(big, 99), IOException);
    EXPECT_EQ(File::ReadAllText(big, 100).size(), 100u);
}

TEST(Directory, CreateListCopyMoveDelete) {
    TempFolder folder;
    const std::string root = folder / "root";
    // Creates the missing parents root and root/b as well, and creating a folder that already
    // exists is no error.
    Directory::CreateDirectory(root + "/b/deep");
    Directory::CreateDirectory(root + "/a");
    EXPECT_NO_THROW(Directory::CreateDirectory(root + "/a"));
    File::WriteAllText(root + "/z.txt", "z");
    File::WriteAllText(root + "/a/1.txt", "1");
    File::WriteAllText(root + "/b/deep/2.txt", "2");

    EXPECT_EQ(Directory::GetFiles(root), std::vector<std::string>{root + "/z.txt"});
    // The lists are compared in order, so the results must be sorted by path: "a/1.txt" comes
    // before "z.txt" although it was written later.
    EXPECT_EQ(Directory::GetFiles(root, true),
              (std::vector<std::string>{root + "/a/1.txt", root + "/b/deep/2.txt", root + "/z.txt"}));
    EXPECT_EQ(Directory::GetDirectories(root), (std::vector<std::string>{root + "/a", root + "/b"}));
    EXPECT_EQ(Directory::GetDirectories(root, true),
              (std::vector<std::string>{root + "/a", root + "/b", root + "/b/deep"}));

    const std::string copy = folder / "copy";
    // The copy takes the whole tree along and leaves the source, which the refused move below
    // still needs.
    Directory::Copy(root, copy);
    EXPECT_EQ(File::ReadAllText(copy + "/b/deep/2.txt"), "2");
    EXPECT_EQ(Directory::GetFiles(copy, true).size(), 3u);

    const std::string moved = folder / "moved";
    Directory::Move(copy, moved);
    EXPECT_FALSE(Directory::Exists(copy));
    EXPECT_THROW(Directory::Move(root, moved), IOException);

    EXPECT_THROW(Directory::Delete(moved), IOException); // not empty
    Directory::Delete(moved, true);
    EXPECT_FALSE(Directory::Exists(moved));
    // Listing a folder that does not exist throws, so it cannot be mistaken for an empty one.
    EXPECT_THROW((void)Directory::GetFiles(moved), IOException);
}

} // namespace
} // namespace Engine

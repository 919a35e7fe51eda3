/*
 * Checks Guid parsing, formatting, byte layout, hashing, ordering and generation. Text is the
 * common reference: values are parsed from it, turned back into it and sorted against it.
 * Uniqueness is tested by inserting generated ids into a set, and for ids made in another process
 * by sending the raw bytes through a pipe.
 */
#include <algorithm>
#include <array>
#include <set>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Exceptions.h"
#include "engine/core/Guid.h"
#include "engine/core/OrderedMap.h"

using namespace Engine;

// The first three text groups are stored with their bytes reversed, the rest in reading order. The
// hash XORs the four little-endian 32-bit words: for the first case 0x00112233 ^ 0x66774455 ^
// 0xbbaa9988 ^ 0xffeeddcc gives 0x22222222.
TEST(Guid, StoresTheMixedEndianLayoutAndHashesAsXorOfWords) {
    struct Case {
        const char* text;
        std::array<std::uint8_t, 16> bytes;
        int hash;
    };
    const Case cases[] = {
        {"00112233-4455-6677-8899-aabbccddeeff",
         {0x33, 0x22, 0x11, 0x00, 0x55, 0x44, 0x77, 0x66, 0x88, 0x99, 0xaa, 0xbb, 0xcc, 0xdd, 0xee, 0xff},
         0x22222222},
        {"f81d4fae-7dec-11d0-a765-00a0c91e6bf6",
         {0xae, 0x4f, 0x1d, 0xf8, 0xec, 0x7d, 0xd0, 0x11, 0xa7, 0x65, 0x00, 0xa0, 0xc9, 0x1e, 0x6b, 0xf6},
         -1079621332},
        {"ffffffff-0000-0000-0000-000000000001",
         {0xff, 0xff, 0xff, 0xff, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1},
         -16777217},
        {"00000000-0000-0000-0000-000000000000", {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const Guid guid = Guid::Parse(c.text);
        EXPECT_EQ(guid.ToByteArray(), c.bytes);
        EXPECT_EQ(guid.GetHashCode(), c.hash);
        EXPECT_EQ(guid.ToString(), c.text);
        EXPECT_EQ(Guid(c.bytes), guid);
    }
    EXPECT_EQ(Guid::Parse("00000000-0000-0000-0000-000000000000"), Guid::Empty);
}

TEST(Guid, ParsesUpperCaseAndBracedFormsToCanonicalText) {
    for (const char* text : {"F81D4FAE-7DEC-11D0-A765-00A0C91E6BF6", "{f81d4fae-7dec-11d0-a765-00a0c91e6bf6}",
                             "{F81d4fae-7DEC-11d0-a765-00a0c91e6bF6}"}) {
        SCOPED_TRACE(text);
        EXPECT_EQ(Guid::Parse(text).ToString(), "f81d4fae-7dec-11d0-a765-00a0c91e6bf6");
    }
}

TEST(Guid, RejectsMalformedText) {
    const std::string valid = "f81d4fae-7dec-11d0-a765-00a0c91e6bf6";
    // Several entries keep the right length of 36, so a length check alone does not reject them.
    // The one with a misplaced dash even has the right number of dashes.
    const std::vector<std::string> bad = {
        "",
        valid.substr(1),
        valid + "0",
        "f81d4fae7dec11d0a76500a0c91e6bf6",                     // no dashes
        "f81d4fae-7dec-11d0-a76500a0-c91e6bf6",                 // dash in the wrong place
        "g81d4fae-7dec-11d0-a765-00a0c91e6bf6",                 // not hex
        "{" + valid,                                            // unbalanced braces
        "(" + valid + ")",                                      // other brackets
        " " + valid,                                            // whitespace
        "+81d4fae-7dec-11d0-a765-00a0c91e6bf6",                 // sign
        std::string(valid).replace(9, 1, std::string(1, '\0')), // embedded NUL
    };
    for (const std::string& text : bad) {
        SCOPED_TRACE(text);
        // Starts from a valid, non-empty value, so the test notices if a failed TryParse clears or
        // partly overwrites its output.
        Guid result = Guid::Parse("00112233-4455-6677-8899-aabbccddeeff");
        const Guid before = result;
        EXPECT_FALSE(Guid::TryParse(text, result));
        EXPECT_EQ(result, before);
        EXPECT_THROW((void)Guid::Parse(text), FormatException);
    }
}

TEST(Guid, NewGuidIsVersion4AndUnique) {
    std::set<Guid> seen;
    for (int i = 0; i < 200; ++i) {
        const Guid guid = Guid::NewGuid();
        const std::string text = guid.ToString();
        // Index 14 is the first digit of the third group and holds the version. Index 19 starts
        // the fourth group, whose top two bits are 10 for this variant, which allows only 8, 9, a
        // or b.
        ASSERT_EQ(text[14], '4') << text;
        ASSERT_NE(std::string("89ab").find(text[19]), std::string::npos) << text;
        ASSERT_EQ(Guid::Parse(text), guid);
        ASSERT_TRUE(seen.insert(guid).second) << text;
    }
}

// Ids come from blocks of the system's random bytes: ids across several blocks, made on several threads
// or in a forked child and its parent, never repeat.
TEST(Guid, NewGuidNeverRepeatsAcrossBlocksThreadsOrForks) {
    constexpr int PerThread = 1000; // several blocks of random bytes each
    // Sized up front so that the references held by the threads stay valid. Each thread appends
    // only to its own list, so no lock is needed.
    std::vector<std::vector<Guid>> made(4);
    std::vector<std::thread> threads;
    for (auto& list : made) {
        threads.emplace_back([&list] {
            for (int i = 0; i < PerThread; ++i) {
                list.push_back(Guid::NewGuid());
            }
        });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    std::set<Guid> seen;
    for (const auto& list : made) {
        for (const Guid& guid : list) {
            ASSERT_EQ(guid.ToString()[14], '4');
            ASSERT_TRUE(seen.insert(guid).second) << guid.ToString();
        }
    }

    (void)Guid::NewGuid(); // this thread now holds random bytes the child inherits
    int channel[2];
    ASSERT_EQ(pipe(channel), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const Guid guid = Guid::NewGuid();
        const bool written = write(channel[1], guid.ToByteArray().data(), 16) == 16;
        // Leaves at once, without running the test framework's remaining code or exit handlers a
        // second time in the child.
        _exit(written ? 0 : 1);
    }
    // While the parent keeps its write end open, a child that dies without writing would leave the
    // read below waiting forever instead of seeing the end of the data.
    close(channel[1]);
    std::array<std::uint8_t, 16> bytes{};
    const bool read16 = read(channel[0], bytes.data(), bytes.size()) == 16;
    close(channel[0]);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(read16 && WIFEXITED(status) && WEXITSTATUS(status) == 0);
    const Guid inChild{std::span<const std::uint8_t, 16>(bytes)};
    // The parent's first id after the fork is the one that would match if both processes went on
    // using the same inherited bytes.
    EXPECT_NE(inChild, Guid::NewGuid()) << "a child must not repeat its parent's next id";
    EXPECT_FALSE(seen.contains(inChild));
}

TEST(Guid, OrdersLikeItsCanonicalText) {
    // The values set single bytes in different groups to expose a comparison of raw stored bytes:
    // 00000001 is stored as 01 00 00 00 and 00000100 as 00 01 00 00, which would sort them the
    // wrong way round. The one starting with ff would come first if the group were compared as
    // signed.
    std::vector<Guid> guids = {
        Guid::Parse("00000001-0000-0000-0000-000000000000"), Guid::Parse("00000100-0000-0000-0000-000000000000"),
        Guid::Parse("ff000000-0000-0000-0000-000000000000"), Guid::Parse("00000000-0001-0000-0000-000000000000"),
        Guid::Parse("00000000-0100-0000-0000-000000000000"), Guid::Parse("00000000-0000-0001-0000-000000000000"),
        Guid::Parse("00000000-0000-0000-0001-000000000000"), Guid::Parse("00000000-0000-0000-0100-000000000000"),
        Guid::Parse("00000000-0000-0000-0000-000000000001"), Guid::Empty,
    };
    for (int i = 0; i < 20; ++i) {
        guids.push_back(Guid::NewGuid());
    }
    std::vector<Guid> byValue = guids;
    std::sort(byValue.begin(), byValue.end());
    std::vector<Guid> byText = guids;
    std::sort(byText.begin(), byText.end(), [](const Guid& a, const Guid& b) { return a.ToString() < b.ToString(); });
    EXPECT_EQ(byValue, byText);
}

TEST(Guid, WorksAsOrderedMapKey) {
    OrderedMap<Guid, int> map;
    const Guid a = Guid::NewGuid();
    map.Add(a, 1);
    map.Add(Guid::Empty, 2);
    // Looks the entry up through a separately parsed Guid, so the key must match by value.
    EXPECT_EQ(map.At(Guid::Parse(a.ToString())), 1);
    EXPECT_EQ(map.At(Guid{}), 2);
}

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Ostrane.Kavi7/city/SharedRows.h"

using Ostrane::Kavi7::City::SharedRows;

namespace {

// A row that counts how often it was written.
struct Row {
    std::string text;
    int writes = 0;

    [[nodiscard]] bool SameAs(const std::string& value) const { return text == value; }
    void Take(const std::string& value) {
        text = value;
        ++writes;
    }
};

using Rows = SharedRows<Row>;

std::vector<std::string> TextsOf(const Rows::Blocks& blocks) {
    std::vector<std::string> texts;
    for (const auto& block : blocks) {
        for (const Row& row : *block) {
            texts.push_back(row.text);
        }
    }
    return texts;
}

std::vector<std::string> Numbered(size_t count, const std::string& prefix = "row ") {
    std::vector<std::string> texts;
    for (size_t n = 0; n < count; ++n) {
        texts.push_back(prefix + std::to_string(n));
    }
    return texts;
}

void PutAll(Rows& rows, const std::vector<std::string>& texts) {
    for (size_t n = 0; n < texts.size(); ++n) {
        rows.Put(n, texts[n]);
    }
    rows.Truncate(texts.size());
}

} // namespace

// What a snapshot holds never changes, whatever the list does next, and the list always reads as
// what it was last given: over block borders, shrinking, growing and emptying.
TEST(SharedRows, ASharedBlockKeepsWhatItHeldWhileTheListChangesOn) {
    struct Case {
        const char* name;
        size_t before;
        size_t after;
    };
    for (const Case c : {Case{"grow within a block", 3, 5},
                         {"grow past a block", Rows::BlockSize - 1, 600},
                         {"shrink to a block border", 600, Rows::BlockSize},
                         {"shrink within a block", 300, 290},
                         {"empty", 300, 0},
                         {"same size", 513, 513}}) {
        SCOPED_TRACE(c.name);
        Rows rows;
        PutAll(rows, Numbered(c.before));
        const Rows::Blocks taken = rows.Share();
        PutAll(rows, Numbered(c.after, "edited "));
        EXPECT_EQ(TextsOf(taken), Numbered(c.before));
        EXPECT_EQ(TextsOf(rows.Share()), Numbered(c.after, "edited "));
        EXPECT_EQ(rows.size(), c.after);
    }
}

// A list that did not change hands out the very blocks it handed out before, and a change copies only
// the block it falls in, and only while a snapshot still holds that block.
TEST(SharedRows, OnlyAChangedBlockStillHeldIsCopied) {
    Rows rows;
    std::vector<std::string> texts = Numbered(2 * Rows::BlockSize + 10);
    PutAll(rows, texts);
    Rows::Blocks first = rows.Share();
    PutAll(rows, texts);
    Rows::Blocks second = rows.Share();
    ASSERT_EQ(second.size(), 3u);
    for (size_t b = 0; b < second.size(); ++b) {
        EXPECT_EQ(second[b].get(), first[b].get()) << "block " << b << " was copied with nothing changed";
    }

    texts[Rows::BlockSize + 3] = "changed";
    PutAll(rows, texts);
    const Rows::Blocks third = rows.Share();
    EXPECT_EQ(third[0].get(), first[0].get());
    EXPECT_NE(third[1].get(), first[1].get()) << "a held block was changed in place";
    EXPECT_EQ(third[2].get(), first[2].get());
    EXPECT_EQ((*first[1])[3].text, "row " + std::to_string(Rows::BlockSize + 3));
}

TEST(SharedRows, ABlockNoSnapshotHoldsIsChangedInPlace) {
    Rows rows;
    std::vector<std::string> texts = Numbered(10);
    PutAll(rows, texts);
    const Row* before = rows.Share()[0]->data();
    texts[2] = "changed";
    PutAll(rows, texts);
    const Rows::Blocks after = rows.Share();
    EXPECT_EQ(after[0]->data(), before);
    EXPECT_EQ((*after[0])[2].text, "changed");
    EXPECT_EQ((*after[0])[2].writes, 2) << "only the changed row is written again";
    EXPECT_EQ((*after[0])[3].writes, 1);
}

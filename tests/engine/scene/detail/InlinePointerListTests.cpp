/*
 * Runs the same edits on a list of int pointers and on a vector of ints, then compares the two.
 * The entries point into locals declared before each list, and Values reads through them, so a
 * misplaced entry shows up as a wrong number.
 */
#include <algorithm>
#include <array>
#include <vector>

#include <gtest/gtest.h>

#include "engine/scene/detail/InlinePointerList.h"

namespace {

using List = Engine::detail::InlinePointerList<int, 3>;

std::vector<int> Values(const List& list) {
    std::vector<int> values;
    for (int* entry : list) {
        values.push_back(*entry);
    }
    return values;
}

// Every edit is checked against a vector doing the same, on both sides of the move to the heap.
TEST(InlinePointerList, EditsMatchAVectorInlineAndOnTheHeap) {
    std::array<int, 12> items{};
    for (int i = 0; i < 12; ++i) {
        items[i] = i;
    }
    for (const std::size_t length : {2u, 3u, 4u, 12u}) {
        SCOPED_TRACE(length);
        List list;
        std::vector<int> model;
        for (std::size_t i = 0; i < length; ++i) {
            list.PushBack(&items[i]);
            model.push_back(static_cast<int>(i));
        }
        EXPECT_EQ(Values(list), model);

        // Moving the first entry to the end shifts the others down: 0 1 2 3 becomes 1 2 3 0.
        list.Move(0, length - 1);
        std::rotate(model.begin(), model.begin() + 1, model.end());
        EXPECT_EQ(Values(list), model);
        list.Move(length - 1, 0);
        // Reverse iterators make this a rotation to the right, which brings the last value back to
        // the front.
        std::rotate(model.rbegin(), model.rbegin() + 1, model.rend());
        EXPECT_EQ(Values(list), model);

        // The two moves cancel out, so the value here is also its index in items.
        const int erased = model[1];
        list.Erase(1);
        model.erase(model.begin() + 1);
        EXPECT_EQ(Values(list), model);
        EXPECT_EQ(list.IndexOf(&items[erased]), list.size());
        EXPECT_EQ(*list.PopBack(), model.back());
        model.pop_back();
        EXPECT_EQ(Values(list), model);
    }
}

TEST(InlinePointerList, FindsFirstAndLastAndReportsAMissAsSize) {
    int a = 1;
    int b = 2;
    int missing = 3;
    List list;
    // Five entries exceed the inline three, so both searches run on the heap.
    for (int* entry : {&a, &b, &a, &b, &a}) {
        list.PushBack(entry);
    }
    EXPECT_EQ(list.IndexOf(&b), 1u);
    EXPECT_EQ(list.LastIndexOf(&b), 3u);
    EXPECT_EQ(list.IndexOf(&missing), list.size());
    EXPECT_EQ(list.LastIndexOf(&missing), list.size());
}

TEST(InlinePointerList, ReserveKeepsTheEntries) {
    std::array<int, 3> items{7, 8, 9};
    List list;
    list.PushBack(&items[0]);
    list.Reserve(2);
    list.PushBack(&items[1]);
    // Grows while two entries are held; the next push must still land third.
    list.Reserve(40);
    list.PushBack(&items[2]);
    EXPECT_EQ(Values(list), (std::vector<int>{7, 8, 9}));
}

} // namespace

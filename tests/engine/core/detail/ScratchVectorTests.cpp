#include <memory>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/detail/ScratchVector.h"

namespace Engine::detail {
namespace {

// A walk that runs callbacks may start another walk: the inner one must not be handed the vector the
// outer one is still filling, and each must come back empty with its room kept.
TEST(ScratchVector, NestedBorrowsGetVectorsOfTheirOwnAndGetThemBackEmptied) {
    const int* outerData = nullptr;
    {
        ScratchVector<int> outer;
        outer->assign({1, 2, 3});
        outerData = outer->data();
        {
            ScratchVector<int> inner;
            EXPECT_TRUE(inner->empty());
            inner->assign({7, 8});
            EXPECT_NE(inner->data(), outer->data());
        }
        EXPECT_EQ(*outer, (std::vector<int>{1, 2, 3}));
    }
    ScratchVector<int> again;
    EXPECT_TRUE(again->empty());
    EXPECT_GE(again->capacity(), 2u);
    ScratchVector<int> second;
    EXPECT_TRUE(second->empty());
    EXPECT_TRUE(again->data() == outerData || second->data() == outerData);
}

// Given back, the vector's elements are destroyed at once rather than kept alive in the stock.
TEST(ScratchVector, ElementsAreReleasedWhenTheVectorIsGivenBack) {
    auto shared = std::make_shared<int>(5);
    {
        ScratchVector<std::shared_ptr<int>> borrowed;
        borrowed->push_back(shared);
        EXPECT_EQ(shared.use_count(), 2);
    }
    EXPECT_EQ(shared.use_count(), 1);
}

TEST(ScratchVector, EachThreadBorrowsFromItsOwnStock) {
    const int* mainData = nullptr;
    {
        ScratchVector<int> borrowed;
        borrowed->push_back(1);
        mainData = borrowed->data();
    }
    const int* otherData = nullptr;
    std::thread other([&otherData] {
        ScratchVector<int> borrowed;
        borrowed->push_back(2);
        otherData = borrowed->data();
        EXPECT_EQ(*borrowed, std::vector<int>{2});
    });
    other.join();
    // The main thread's vector sat in its stock all along, so the other thread cannot have been given it.
    EXPECT_NE(otherData, mainData);
    ScratchVector<int> back;
    EXPECT_EQ(back->data(), mainData);
}

} // namespace
} // namespace Engine::detail

/*
 * Checks the random helpers by seeding the global generator, running a helper and comparing either
 * its result or the generator state it leaves behind. Comparing states pins the exact number of
 * draws, so a helper that draws once more or once less fails even when its result looks right.
 * Tests that depend on particular draws seed the generator first, because its state is global and
 * carries over from earlier tests. The last two tests cover the null-filtering helpers, which use
 * no randomness.
 */
#include <array>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Ostran.Core/random/CollectionExtensions.h"
#include "Ostran.Core/random/RandomUtility.h"
#include "engine/core/OrderedSet.h"
#include "engine/math/Random.h"

namespace Ostran::Core {
namespace {

using Engine::Random;
using Engine::RandomGenerator;

struct Entry : IWeighted {
    explicit Entry(float weight) : weight(weight) {}
    // Each call takes a fresh draw and scales it, so the same entry scores differently every time
    // and a weight of 0 scores 0.
    float Weight(float factor) override { return Random::Range(0.0f, 1.0f) * weight * factor; }
    float weight;
};

struct OtherEntry : IWeighted {
    float Weight(float factor) override { return Random::Range(0.0f, 1.0f) * 1000.0f * factor; }
};

// The state the global generator reaches from `seed` after `draws` single draws.
RandomGenerator::State StateAfter(int seed, int draws) {
    // A separate generator does the counting, so the global one under test is not disturbed.
    RandomGenerator generator(seed);
    for (int i = 0; i < draws; ++i) {
        (void)generator.NextUInt();
    }
    return generator.state();
}

TEST(RandomUtility, WeightedPickDrawsOncePerEntryInOrder) {
    for (int count : {0, 1, 5}) {
        SCOPED_TRACE(count);
        std::vector<Entry> entries(static_cast<std::size_t>(count), Entry(1.0f));
        std::vector<IWeighted*> pointers;
        for (Entry& e : entries) {
            pointers.push_back(&e);
        }
        Random::InitState(7);
        IWeighted* pick = RandomUtility::GetHeaviest(pointers);
        // Five entries must leave the state that five single draws from seed 7 give, and an empty
        // list must leave the seeded state untouched.
        EXPECT_EQ(Random::state(), StateAfter(7, count));
        EXPECT_EQ(pick == nullptr, count == 0);
    }
}

TEST(RandomUtility, WeightedPickIsRepeatableAndFavoursHeavyEntries) {
    Entry light(1.0f);
    Entry heavy(2.0f);
    Entry none(0.0f);
    std::vector<IWeighted*> entries{&light, &heavy, &none};
    Random::InitState(99);
    IWeighted* first = RandomUtility::GetHeaviest(entries);
    Random::InitState(99);
    EXPECT_EQ(RandomUtility::GetHeaviest(entries), first);

    int heavyWins = 0;
    Random::InitState(1234);
    for (int i = 0; i < 4000; ++i) {
        IWeighted* pick = RandomUtility::GetHeaviest(entries);
        EXPECT_NE(pick, &none);
        heavyWins += pick == &heavy ? 1 : 0;
    }
    // Weights 1 and 2 give the heavier entry three wins in four, not two in three.
    EXPECT_NEAR(heavyWins / 4000.0, 0.75, 0.03);
}

TEST(RandomUtility, WeightedPickErrors) {
    Entry a(1.0f);
    std::vector<IWeighted*> withNull{&a, nullptr};
    EXPECT_THROW((void)RandomUtility::GetHeaviest(withNull), Engine::NullReferenceException);
    OtherEntry other;
    std::vector<IWeighted*> mixed{&a, &other};
    // OtherEntry scales its draw by 1000 against 1 for `a`, so it is almost sure to be the
    // heaviest, and it cannot be returned as an Entry.
    EXPECT_THROW((void)RandomUtility::GetHeaviestInList<Entry>(mixed), Engine::InvalidCastException);
    EXPECT_EQ(RandomUtility::GetHeaviestInList<Entry>({}), nullptr);
    std::array<Entry*, 1> typed{&a};
    EXPECT_EQ(RandomUtility::GetHeaviestInArray<Entry>(typed), &a);
}

TEST(RandomUtility, RandomElementsDrawOnce) {
    std::array<int, 1> one{42};
    Random::InitState(3);
    EXPECT_EQ(RandomUtility::RandomFromArray(std::span<int>(one)), 42);
    EXPECT_EQ(Random::state(), StateAfter(3, 1));

    std::vector<int> empty;
    // Each kind of container reports emptiness with its own exception type, so merging these
    // helpers would change what callers have to catch.
    EXPECT_THROW((void)RandomUtility::RandomFromArray(std::span<int>(empty)), Engine::IndexOutOfRangeException);
    EXPECT_THROW((void)RandomUtility::RandomFromList(empty), Engine::ArgumentOutOfRangeException);
    EXPECT_THROW((void)RandomUtility::RandomFromSet(Engine::OrderedSet<std::string>{}),
                 Engine::InvalidOperationException);
    EXPECT_THROW((void)RandomUtility::RandomFromCollection(std::vector<int>{}), Engine::ArgumentException);

    Engine::OrderedSet<std::string> set;
    set.Add("a");
    set.Add("b");
    set.Add("c");
    Random::InitState(11);
    const std::string picked = RandomUtility::RandomFromSet(set);
    // Replaying the seed yields the index the helper must have drawn. Index 2, for instance, has
    // to give "c", which also requires the set to keep insertion order.
    Random::InitState(11);
    const int index = Random::Range(0, 3);
    EXPECT_EQ(picked, std::string(1, static_cast<char>('a' + index)));
    EXPECT_FLOAT_EQ(RandomUtility::Range({3.0f, 3.0f}), 3.0f);
}

TEST(RandomUtility, ShuffleDrawsOncePerElementAndRepeats) {
    for (int count : {0, 1, 8}) {
        SCOPED_TRACE(count);
        std::vector<int> items(static_cast<std::size_t>(count));
        for (int i = 0; i < count; ++i) {
            items[static_cast<std::size_t>(i)] = i;
        }
        std::vector<int> copy = items;
        Random::InitState(5);
        RandomUtility::Shuffle(items);
        // Even a single item costs one draw although there is nothing to swap; skipping it would
        // shift every later result from the same seed.
        EXPECT_EQ(Random::state(), StateAfter(5, count));
        Random::InitState(5);
        RandomUtility::Shuffle(copy);
        EXPECT_EQ(items, copy);
        // Sorting must bring back 0 to count - 1, which shows that the shuffle neither lost nor
        // repeated an item.
        std::vector<int> sorted = items;
        std::sort(sorted.begin(), sorted.end());
        for (int i = 0; i < count; ++i) {
            EXPECT_EQ(sorted[static_cast<std::size_t>(i)], i);
        }
    }
}

TEST(CollectionExtensions, RemoveNullsCompactsTheInput) {
    int a = 1;
    int b = 2;
    std::vector<int*> items{&a, nullptr, &b, nullptr};
    const std::vector<int*> result = CollectionExtensions::RemoveNulls(items);
    EXPECT_EQ(result, (std::vector<int*>{&a, &b}));
    // The kept pointers move forward and the tail is left as it was: &b is copied from slot 2 to
    // slot 1 and also stays in slot 2. The input keeps its size of 4, so callers should use the
    // returned vector.
    EXPECT_EQ(items, (std::vector<int*>{&a, &b, &b, nullptr}));
}

TEST(CollectionExtensions, WhereNotNullSkipsMissingValues) {
    std::vector<std::optional<int>> items{1, std::nullopt, 3};
    std::vector<int> present;
    for (const auto& item : CollectionExtensions::WhereNotNull(items)) {
        present.push_back(*item);
    }
    EXPECT_EQ(present, (std::vector<int>{1, 3}));
    std::vector<int> plain{0, 5};
    // A plain int cannot be missing, so the 0 counts as present.
    EXPECT_EQ(std::ranges::distance(CollectionExtensions::WhereNotNull(plain)), 2);
}

} // namespace
} // namespace Ostran::Core

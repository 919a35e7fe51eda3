/*
 * Checks that a selector's ranges, rotation and effect on the shared random generator follow from
 * its table and seed alone. ThreeTierTable supplies a prepared table, the constructor makes the
 * draw from it, and Pick then maps a position between 0 and 1 to a drawn value. Engine::Random is
 * global state, so the tests that compare draws put it in different states first to show that the
 * seed decides the result. The last tests take parts of the table away, before or after the draw,
 * and expect a specific exception.
 */
#include <memory>

#include <gtest/gtest.h>

#include "Ostrane.Kavi7/city/SeededSelector.h"
#include "engine/core/Exceptions.h"
#include "engine/math/Random.h"

using namespace Ostrane::Kavi7::City;

namespace {

// The tiers go in out of threshold order (0.5, 0.2, 0.9), while the tests expect ranges that rise
// by threshold. No value occurs in two tiers, so a picked value tells which range it came from.
std::shared_ptr<WeightedRandomTable> ThreeTierTable() {
    auto table = std::make_shared<WeightedRandomTable>();
    table->name = "houses";
    table->anglesText = "0,90,180,270";
    for (const auto& [threshold, values] : std::vector<std::pair<float, std::vector<std::string>>>{
             {0.5f, {"mid-a", "mid-b"}}, {0.2f, {"low-a", "low-b", "low-c"}}, {0.9f, {"high-a", "high-b"}}}) {
        WeightedTier tier;
        tier.threshold = threshold;
        for (const std::string& value : values) {
            WeightedCandidate candidate;
            candidate.value = value;
            tier.candidates.push_back(candidate);
        }
        table->tiers.push_back(tier);
    }
    table->Prepare();
    return table;
}

} // namespace

TEST(SeededSelector, PicksTheFirstRangeHoldingTheClampedPosition) {
    const SeededSelector selector(ThreeTierTable(), 7, false);
    const auto& ranges = selector.ranges();
    ASSERT_EQ(ranges.size(), 3u);
    struct Case {
        float t;
        size_t range;
    };
    // A threshold belongs to the range it closes: 0.2 is still in range 0 and 0.2001 is in range
    // 1. The last range goes on past its threshold of 0.9 up to 1. Positions outside are clamped,
    // -3 to 0 and 7 to 1.
    for (const Case c : {Case{0.f, 0}, {0.2f, 0}, {0.2001f, 1}, {0.5f, 1}, {0.51f, 2}, {1.f, 2}, {-3.f, 0}, {7.f, 2}}) {
        SCOPED_TRACE(c.t);
        EXPECT_EQ(selector.Pick(c.t), ranges[c.range].value);
    }
    EXPECT_EQ(selector.tableName(), "houses");
}

// Cells that make a selector later only take its draws now: the generator must end exactly where
// making the selector leaves it, for any shape of table.
TEST(SeededSelector, DrawLeavesTheGeneratorWhereMakingTheSelectorDoes) {
    auto single = std::make_shared<WeightedRandomTable>();
    single->name = "single";
    single->tiers.push_back({{WeightedCandidate{}}, 1.f});
    single->Prepare();
    auto weighted = ThreeTierTable();
    weighted->tiers[1].candidates[0].weight = 5.f;
    weighted->anglesText = "0,45";
    // Prepared a second time because the weight and the angle text changed after ThreeTierTable
    // had prepared the table.
    weighted->Prepare();
    struct Case {
        const char* what;
        std::shared_ptr<WeightedRandomTable> table;
        int seed;
    };
    for (const Case& c : {Case{"one candidate, one angle", single, 3}, Case{"three tiers", ThreeTierTable(), -77},
                          Case{"weighted, two angles", weighted, 123456789}}) {
        SCOPED_TRACE(c.what);
        Engine::Random::InitState(5);
        const SeededSelector made(c.table, c.seed, false);
        const Engine::Random::State afterMaking = Engine::Random::state();
        // Starts from another state than the 5 above, so equal end states show that both paths
        // reseed from c.seed. A Draw that left the generator alone would fail here.
        Engine::Random::InitState(11);
        SeededSelector::Draw(*c.table, c.seed);
        EXPECT_EQ(Engine::Random::state(), afterMaking);
    }
    auto empty = std::make_shared<WeightedRandomTable>();
    // A tier without candidates offers nothing to draw, and both ways of drawing must refuse it
    // alike.
    empty->tiers.push_back({});
    EXPECT_THROW(SeededSelector::Draw(*empty, 1), Engine::InvalidOperationException);
    EXPECT_THROW(SeededSelector(empty, 1, false), Engine::InvalidOperationException);
}

TEST(SeededSelector, TheSameSeedGivesTheSameSelectorWhateverTheGeneratorDidBefore) {
    const auto table = ThreeTierTable();
    Engine::Random::InitState(1);
    const SeededSelector first(table, 12345, false);
    Engine::Random::InitState(999);
    (void)Engine::Random::value();
    const SeededSelector second(table, 12345, false);
    EXPECT_EQ(first.ranges(), second.ranges());
    EXPECT_EQ(first.rotation(), second.rotation());
    EXPECT_EQ(first.seed(), 12345);
}

TEST(SeededSelector, AUniqueOffsetChangesTheStoredSeed) {
    const auto table = ThreeTierTable();
    const SeededSelector a(table, 5, true);
    const SeededSelector b(table, 5, true);
    EXPECT_NE(a.seed(), b.seed());
    // The stored seed reproduces the draw.
    const SeededSelector again(table, a.seed(), false);
    EXPECT_EQ(again.ranges(), a.ranges());
    EXPECT_EQ(again.rotation(), a.rotation());
}

TEST(SeededSelector, RotationIsOneOfTheTableAngles) {
    const auto table = ThreeTierTable();
    for (int seed = 0; seed < 50; ++seed) {
        const SeededSelector selector(table, seed, false);
        // The exact comparison of floats holds as long as the rotation is taken unchanged from the
        // table's list.
        EXPECT_NE(std::find(table->angles.begin(), table->angles.end(), selector.rotation()), table->angles.end());
    }
}

TEST(SeededSelector, BrokenTablesFailClearly) {
    EXPECT_THROW(SeededSelector(nullptr, 1, false), Engine::ArgumentNullException);

    auto noAngles = ThreeTierTable();
    noAngles->angles.clear();
    EXPECT_THROW(SeededSelector(noAngles, 1, false), Engine::InvalidOperationException);

    // A table without tiers still makes a selector; the failure comes at the pick.
    const SeededSelector noTiers(std::make_shared<WeightedRandomTable>(), 1, false);
    EXPECT_THROW((void)noTiers.Pick(0.5f), Engine::InvalidOperationException);

    auto singleTier = std::make_shared<WeightedRandomTable>();
    singleTier->tiers.resize(1);
    singleTier->tiers[0].threshold = 0.3f;
    singleTier->tiers[0].candidates.resize(1);
    singleTier->tiers[0].candidates[0].value = "only";
    const SeededSelector single(singleTier, 1, false);
    // The lone tier ends at 0.3, yet its range covers 0 to 1, so no position is left without a
    // value.
    EXPECT_EQ(single.ranges(), (std::vector<WeightedRange>{{0.f, 1.f, "only"}}));
}

// A selector keeps its draw as picks into its table; a table cut down after the draw must fail the pick
// clearly, never read past its tiers.
TEST(SeededSelector, ATableChangedAfterTheDrawFailsThePickClearly) {
    const auto table = ThreeTierTable();
    const SeededSelector selector(table, 7, false);
    // 0.95 lies above 0.5 and so in the third range, whose tier is the one removed next.
    const std::string before = selector.Pick(0.95f);
    table->tiers.pop_back();
    EXPECT_THROW((void)selector.Pick(0.95f), Engine::InvalidOperationException);
    // Equal tiers bring the same value back without a new draw.
    table->tiers = ThreeTierTable()->tiers;
    EXPECT_EQ(selector.Pick(0.95f), before);
}

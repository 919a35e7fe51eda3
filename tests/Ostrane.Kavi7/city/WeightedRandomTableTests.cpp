/*
 * Checks how tiers with thresholds become consecutive ranges over 0 to 1, and how a table and its
 * list of angles are read from text. Prepare orders the tiers and parses the angles, and
 * BuildRanges then lays the ranges end to end. Malformed angles fail in Prepare, while a tier
 * without candidates fails in BuildRanges.
 */
#include <clocale>
#include <string>

#include <gtest/gtest.h>

#include "Ostrane.Kavi7/city/WeightedRandomTable.h"
#include "engine/core/Exceptions.h"
#include "engine/io/XmlRecord.h"

using namespace Ostrane::Kavi7::City;

namespace {

WeightedTier Tier(float threshold, std::string value) {
    WeightedTier tier;
    tier.threshold = threshold;
    WeightedCandidate candidate;
    candidate.value = std::move(value);
    // With a single candidate per tier the value of its range is fixed, so the expected ranges can
    // be written out.
    tier.candidates.push_back(candidate);
    return tier;
}

} // namespace

TEST(WeightedRandomTable, PreparedTiersCoverZeroToOneInThresholdOrder) {
    WeightedRandomTable table;
    table.tiers = {Tier(0.5f, "b"), Tier(0.2f, "a"), Tier(0.9f, "c")};
    table.Prepare();
    // Sorted, the thresholds are 0.2, 0.5 and 0.9. Each range starts where the previous one ends,
    // and the last is stretched from 0.9 to 1.
    EXPECT_EQ(table.BuildRanges(), (std::vector<WeightedRange>{{0.f, 0.2f, "a"}, {0.2f, 0.5f, "b"}, {0.5f, 1.f, "c"}}));
}

TEST(WeightedRandomTable, EqualThresholdsKeepFileOrderAndOutOfRangeThresholdsClamp) {
    WeightedRandomTable table;
    table.tiers = {Tier(0.5f, "first"), Tier(0.5f, "second"), Tier(1.5f, "high"), Tier(2.f, "last")};
    table.Prepare();
    // 1.5 and 2 both clamp to 1, so "high" takes 0.5 to 1 and "last" is left empty; "second" is
    // empty because it starts and ends at 0.5.
    EXPECT_EQ(table.BuildRanges(),
              (std::vector<WeightedRange>{
                  {0.f, 0.5f, "first"}, {0.5f, 0.5f, "second"}, {0.5f, 1.f, "high"}, {1.f, 1.f, "last"}}));
}

TEST(WeightedRandomTable, ReadsFromXmlAndParsesAnglesTheSameInEveryLocale) {
    // A comma-decimal locale must not change how content numbers read.
    const std::string previous = std::setlocale(LC_ALL, nullptr);
    // The old locale name was copied into a string first, since this call may overwrite the
    // storage that setlocale returned.
    std::setlocale(LC_ALL, "de_DE.UTF-8");
    const auto table = Engine::XmlRecord::Read<WeightedRandomTable>(
        R"(<WeightedRandomTable name="tower" weight="2.5" angles="0, 90.5,+180,-2.5e1">
             <Tier threshold="0.75"><Candidate weight="0.5" value="Buildings/low"/></Tier>
             <Tier><Candidate value="Buildings/high"/></Tier>
           </WeightedRandomTable>)",
        "fixture");
    // Restored before the assertions, because a failing ASSERT leaves the test at once.
    std::setlocale(LC_ALL, previous.c_str());
    EXPECT_EQ(table.name, "tower");
    EXPECT_FLOAT_EQ(table.weight, 2.5f);
    EXPECT_EQ(table.angles, (std::vector<float>{0.f, 90.5f, 180.f, -25.f}));
    ASSERT_EQ(table.tiers.size(), 2u);
    EXPECT_FLOAT_EQ(table.tiers[0].threshold, 0.75f);
    EXPECT_FLOAT_EQ(table.tiers[0].candidates[0].weight, 0.5f);
}

TEST(WeightedRandomTable, AnglesDefaultToZeroAndABadPieceMakesTheFileUnreadable) {
    struct Case {
        const char* angles;
        bool valid;
    };
    // A comma separates angles and is not a decimal mark, so "1,0" is two angles. A trailing or
    // doubled comma leaves an empty piece, which is an error, although wholly empty text is valid.
    for (const Case c : {Case{"", true},
                         {"0", true},
                         {"90,", false},
                         {"1,0", true},
                         {"1;0", false},
                         {"0,,90", false},
                         {"ninety", false},
                         {"nan", false}}) {
        SCOPED_TRACE(c.angles);
        WeightedRandomTable table;
        table.name = "t";
        table.anglesText = c.angles;
        if (c.valid) {
            EXPECT_NO_THROW(table.Prepare());
            EXPECT_FALSE(table.angles.empty());
        } else {
            EXPECT_THROW(table.Prepare(), Engine::FormatException);
        }
    }
}

TEST(WeightedRandomTable, ATierWithoutCandidatesCannotBuildRanges) {
    WeightedRandomTable table;
    table.tiers.push_back(WeightedTier{});
    EXPECT_THROW((void)table.BuildRanges(), Engine::InvalidOperationException);
}

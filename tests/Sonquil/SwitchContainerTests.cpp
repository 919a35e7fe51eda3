/*
 * Checks how a `SwitchContainer` picks a sound from a whole number or a float, and which sounds it
 * reports as its contents. The fixture gives it two entries with adjoining ranges and a default,
 * and the selection tests then set the mode and edge rule, recompute the bounds and select. The
 * last test nests a list inside an entry to follow containment and flattening through it.
 */
#include <gtest/gtest.h>

#include "Sonquil/Sound.h"
#include "Sonquil/SoundListContainer.h"
#include "Sonquil/SwitchContainer.h"
#include "engine/core/Debug.h"

namespace Sonquil::Tests {

using Engine::LogCapture;
using Engine::LogType;

class SwitchContainerTest : public ::testing::Test {
protected:
    // The ranges share their boundary, 10 for whole numbers and 1.0 for floats, so the tests can
    // show which side owns it. The container holds plain pointers to the fixture's sounds.
    SwitchContainerTest() {
        SwitchEntry low;
        low.asset = &a;
        low.intMin = 0;
        low.intMax = 10;
        low.floatMin = 0.0f;
        low.floatMax = 1.0f;
        SwitchEntry high;
        high.asset = &b;
        high.intMin = 10;
        high.intMax = 20;
        high.floatMin = 1.0f;
        high.floatMax = 2.0f;
        choice.entries = {low, high};
        choice.defaultAsset = &fallback;
    }

    Sound a{"a"};
    Sound b{"b"};
    Sound fallback{"fallback"};
    SwitchContainer choice;
};

TEST_F(SwitchContainerTest, SelectsWholeNumbersByRangeWithTheTopOfTheLastRangeInside) {
    struct Case {
        int value;
        bool extend;
        const Sound* want;
    };
    // A lower bound is inside its range and an upper bound belongs to the next entry, so 10 gives
    // `b`; 20 has no next entry and still gives `b`. Outside 0 to 20 the default answers, unless
    // the edges are extended: then 25 goes to `b` and -3 to `a`.
    for (const Case c : {Case{0, false, &a},
                         {9, false, &a},
                         {10, false, &b},
                         {19, false, &b},
                         {20, false, &b},
                         {25, false, &fallback},
                         {25, true, &b},
                         {-3, false, &fallback},
                         {-3, true, &a}}) {
        SCOPED_TRACE(testing::Message() << c.value << (c.extend ? " extended" : ""));
        choice.mode = SwitchMode::Integer;
        choice.extendEdges = c.extend;
        choice.RecomputeBounds();
        EXPECT_EQ(choice.SelectByInt(c.value), c.want);
    }
}

TEST_F(SwitchContainerTest, SelectsFloatsAndExtendsFromTheTopBoundItself) {
    struct Case {
        float value;
        bool extend;
        const Sound* want;
    };
    for (const Case c : {Case{0.5f, false, &a},
                         {1.0f, false, &b},
                         {2.0f, false, &b},
                         {2.5f, false, &fallback},
                         {2.5f, true, &b},
                         {-0.1f, true, &a}}) {
        SCOPED_TRACE(testing::Message() << c.value << (c.extend ? " extended" : ""));
        choice.mode = SwitchMode::Float;
        choice.extendEdges = c.extend;
        choice.RecomputeBounds();
        EXPECT_EQ(choice.SelectByFloat(c.value), c.want);
    }
}

TEST_F(SwitchContainerTest, AnswersTheDefaultWithAWarningInTheOtherMode) {
    choice.mode = SwitchMode::Integer;
    choice.RecomputeBounds();
    LogCapture capture;
    EXPECT_EQ(choice.SelectByFloat(0.5f), &fallback);
    choice.mode = SwitchMode::Unused;
    EXPECT_EQ(choice.SelectByInt(5), &fallback);
    // One warning comes from each selector: the float call in integer mode and the whole-number
    // call in the unused mode.
    EXPECT_EQ(capture.Count(LogType::Warning), 2u);
}

// The default plays only when nothing matches, so it is neither contained nor flattened.
TEST_F(SwitchContainerTest, ReachesTheLeavesOfItsEntriesButNotTheDefault) {
    SoundListContainer list;
    list.items = {&a, &fallback};
    choice.entries[1].asset = &list;
    EXPECT_TRUE(SoundAssetBase::IsOrContains(&choice, &list));
    EXPECT_TRUE(SoundAssetBase::IsOrContains(&choice, &fallback)) << "through the list";
    EXPECT_FALSE(SoundAssetBase::IsOrContains(&choice, &b));
    // `a` is reached twice, directly and through the list, but is flattened once, in order of
    // first appearance.
    EXPECT_EQ(SoundAssetBase::Flatten(&choice), (std::vector<Sound*>{&a, &fallback}));
    // With no entries left, `fallback` is only the default, so it is no longer contained.
    choice.entries.clear();
    EXPECT_FALSE(choice.Contains(&fallback));
    EXPECT_TRUE(SoundAssetBase::Flatten(&choice).empty());
}

} // namespace Sonquil::Tests

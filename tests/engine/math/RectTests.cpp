/*
 * Checks an axis-aligned rectangle stored as a corner plus width and height: containment, overlap,
 * edge setters and conversion to and from 0..1 coordinates. Sizes may be negative, so containment
 * and overlap are tried with and without the flag that accepts flipped rectangles. In the last
 * test one rectangle is changed step by step, so each check there relies on the setters before it.
 */
#include <gtest/gtest.h>

#include "engine/math/Rect.h"
#include "tests/engine/math/MathTestUtil.h"

namespace Engine {
namespace {

TEST(Rect, ContainsIncludesMinEdgesAndExcludesMaxEdges) {
    const Rect r{10.0f, 20.0f, 30.0f, 40.0f};
    struct Case {
        Vector2 point;
        bool inside;
    };
    for (const Case c : {Case{{10.0f, 20.0f}, true},
                         {{39.99f, 59.99f}, true},
                         {{40.0f, 30.0f}, false},
                         {{20.0f, 60.0f}, false},
                         {{9.99f, 30.0f}, false},
                         {{25.0f, 35.0f}, true}}) {
        SCOPED_TRACE(c.point.ToString());
        EXPECT_EQ(r.Contains(c.point), c.inside);
    }
    // Covers the same area as r, x 10 to 40 and y 20 to 60, but is stored from the opposite
    // corner.
    const Rect flippedRect{40.0f, 60.0f, -30.0f, -40.0f};
    EXPECT_FALSE(flippedRect.Contains({25.0f, 35.0f}));
    EXPECT_TRUE(flippedRect.Contains({25.0f, 35.0f}, true));
    EXPECT_TRUE(r.Contains(Vector3{25.0f, 35.0f, -100.0f}));
}

TEST(Rect, OverlapsNeedsSharedInterior) {
    const Rect r{0.0f, 0.0f, 10.0f, 10.0f};
    EXPECT_TRUE(r.Overlaps({5.0f, 5.0f, 10.0f, 10.0f}));
    EXPECT_FALSE(r.Overlaps({10.0f, 0.0f, 5.0f, 5.0f}));
    EXPECT_FALSE(r.Overlaps({15.0f, 5.0f, -4.0f, 2.0f}));
    // Put in order, this spans x 9 to 15 and reaches past 10; without the flag its left edge
    // counts as 15.
    EXPECT_TRUE(r.Overlaps({15.0f, 5.0f, -6.0f, 2.0f}, true));
}

TEST(Rect, EdgesCentreAndNormalisedCoordinates) {
    Rect r = Rect::MinMaxRect(2.0f, 4.0f, 12.0f, 8.0f);
    EXPECT_EQ(r, Rect(2.0f, 4.0f, 10.0f, 4.0f));
    EXPECT_TRUE(r.center().Equals({7.0f, 6.0f}));
    // Moves only the left edge: xMax stays 12, so the width grows from 10 to 12.
    r.SetXMin(0.0f);
    EXPECT_EQ(r.xMax(), 12.0f);
    EXPECT_EQ(r.width, 12.0f);
    r.SetCenter({0.0f, 0.0f});
    EXPECT_EQ(r, Rect(-6.0f, -2.0f, 12.0f, 4.0f));
    EXPECT_TRUE(Rect::NormalizedToPoint(r, {0.5f, 1.0f}).Equals({0.0f, 2.0f}));
    // Factors are clamped to 0..1 first, so (2, -1) acts as (1, 0): the right edge and yMin.
    EXPECT_TRUE(Rect::NormalizedToPoint(r, {2.0f, -1.0f}).Equals({6.0f, -2.0f}));
    EXPECT_TRUE(Rect::PointToNormalized(r, {-3.0f, 1.0f}).Equals({0.25f, 0.75f}));
    EXPECT_TRUE(Rect::PointToNormalized(r, {100.0f, -100.0f}).Equals({1.0f, 0.0f}));
    EXPECT_EQ(Rect(1.0f, 2.0f, 3.0f, 4.5f).ToString(), "(x:1.00, y:2.00, width:3.00, height:4.50)");
}

} // namespace
} // namespace Engine

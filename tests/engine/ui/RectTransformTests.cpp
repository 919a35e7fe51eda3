/*
 * Checks the arithmetic that turns anchors, pivot, size and position into rectangles, world
 * corners and local points. The tests set these on elements under a canvas and compare with values
 * worked out by hand, in canvas units for rects and in pixels for world corners. Several checks
 * read results straight after a setter, without a canvas update, because the getters have to be
 * current at once. The scaler test covers how the scale factor itself is chosen.
 */
#include <gtest/gtest.h>

#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"
#include "tests/engine/ui/UiFixture.h"

namespace Engine {
namespace {

// Compares x and y; z is left out.
void ExpectNear(Vector3 actual, Vector2 expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3f);
    EXPECT_NEAR(actual.y, expected.y, 1e-3f);
}

using RectTransformTest = UiTest;

TEST_F(RectTransformTest, OffsetsMoveOneCornerAndKeepTheOther) {
    auto* rect = GameObject::Create("panel")->AddComponent<RectTransform>();
    rect->SetPivot({0.25f, 0.5f});
    rect->SetSizeDelta({200, 100});
    rect->SetAnchoredPosition({10, 20});
    // The lower offset is position minus pivot times size: 10 - 0.25 × 200 = -40 and 20 - 0.5 ×
    // 100 = -30. Adding the size gives the upper one, (160, 70).
    EXPECT_TRUE(rect->offsetMin().Equals({-40, -30}));
    EXPECT_TRUE(rect->offsetMax().Equals({160, 70}));
    // Moving one corner changes both size and position, since the opposite corner has to stay:
    // from (0, 0) to (160, 70) the size becomes 160 × 70.
    rect->SetOffsetMin({0, 0});
    EXPECT_TRUE(rect->offsetMax().Equals({160, 70}));
    EXPECT_TRUE(rect->offsetMin().Equals({0, 0}));
    EXPECT_TRUE(rect->sizeDelta().Equals({160, 70}));
    rect->SetOffsetMax({-5, -5});
    EXPECT_TRUE(rect->offsetMin().Equals({0, 0}));
    // A size delta may be negative and is kept as it is, not clamped to zero.
    EXPECT_TRUE(rect->sizeDelta().Equals({-5, -5}));
}

// World corners are screen pixels; the canvas covers 800 × 600 pixels whatever the scale factor.
TEST_F(RectTransformTest, AnchorAndPivotLayoutAtTwoScaleFactors) {
    struct Case {
        const char* name;
        Vector2 anchorMin, anchorMax, pivot, position, size;
        // expected bottom-left and top-right in pixels for canvas size (w, h) in units and scale s
        Vector2 (*lower)(float w, float h, float s);
        Vector2 (*upper)(float w, float h, float s);
    };
    // The size delta adds to the span between the anchors. A full stretch with -20 is w - 20 wide,
    // leaving 10 on either side; with both anchors at one point it is the size itself. The centred
    // case runs from w / 2 + 20 - 50 to w / 2 + 20 + 50, so at scale 2, where w is 400, its left
    // edge is (200 - 30) × 2 = 340 pixels.
    const Case cases[] = {
        {"stretch with 10 inset",
         {0, 0},
         {1, 1},
         {0.5f, 0.5f},
         {0, 0},
         {-20, -20},
         [](float, float, float s) {
             return Vector2{10 * s, 10 * s};
         },
         [](float w, float h, float s) {
             return Vector2{(w - 10) * s, (h - 10) * s};
         }},
        {"top-right corner",
         {1, 1},
         {1, 1},
         {1, 1},
         {-5, -5},
         {100, 50},
         [](float w, float h, float s) {
             return Vector2{(w - 105) * s, (h - 55) * s};
         },
         [](float w, float h, float s) {
             return Vector2{(w - 5) * s, (h - 5) * s};
         }},
        {"centre",
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {20, 10},
         {100, 50},
         [](float w, float h, float s) {
             return Vector2{(w / 2 - 30) * s, (h / 2 - 15) * s};
         },
         [](float w, float h, float s) {
             return Vector2{(w / 2 + 70) * s, (h / 2 + 35) * s};
         }},
        {"bottom stretch, pivot low",
         {0, 0},
         {1, 0},
         {0, 0},
         {0, 4},
         {0, 30},
         [](float, float, float s) {
             return Vector2{0, 4 * s};
         },
         [](float w, float, float s) {
             return Vector2{w * s, 34 * s};
         }},
    };
    for (const float scale : {1.0f, 2.0f}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + " at scale " + std::to_string(scale));
            // Clears the previous case's canvas, so one element is laid out at a time.
            Lifecycle::ResetAll();
            Canvas* canvas = MakeCanvas();
            canvas->SetScaleFactor(scale);
            auto* rect = MakeRect("element", *canvas);
            rect->SetAnchorMin(c.anchorMin);
            rect->SetAnchorMax(c.anchorMax);
            rect->SetPivot(c.pivot);
            rect->SetSizeDelta(c.size);
            rect->SetAnchoredPosition(c.position);
            Canvas::ForceUpdateCanvases();
            // Doubling the scale halves the canvas in units, as its pixel size is fixed.
            const float w = 800 / scale;
            const float h = 600 / scale;
            const auto corners = rect->GetWorldCorners();
            ExpectNear(corners[0], c.lower(w, h, scale));
            ExpectNear(corners[2], c.upper(w, h, scale));
            // The rect is in canvas units and the corners in pixels, hence the factor.
            EXPECT_NEAR(rect->rect().width * scale, corners[2].x - corners[0].x, 1e-3f);
            // Layout must leave the authored position untouched.
            EXPECT_TRUE(rect->anchoredPosition().Equals(c.position));
        }
    }
}

TEST_F(RectTransformTest, ScalerFollowsTheScreenAgainstItsReference) {
    Canvas* canvas = MakeCanvas();
    auto* scaler = canvas->gameObject().AddComponent<CanvasScaler>();
    scaler->SetUiScaleMode(CanvasScaler::ScaleMode::ScaleWithScreenSize);
    scaler->SetReferenceResolution({400, 600});
    struct Case {
        float match;
        float expected; // width ratio 2, height ratio 1
    };
    // The screen is 800 × 600 against a 400 × 600 reference. Match 0 takes the width ratio and 1
    // the height ratio; halfway the two blend as powers, the square root of 2 × 1, not the plain
    // average of 1.5.
    for (const Case c : {Case{0, 2.0f}, {1, 1.0f}, {0.5f, 1.41421356f}}) {
        SCOPED_TRACE(c.match);
        scaler->SetMatchWidthOrHeight(c.match);
        Canvas::ForceUpdateCanvases();
        EXPECT_NEAR(canvas->scaleFactor(), c.expected, 1e-4f);
        // The canvas gets narrower in units as the scale grows, keeping width times scale at 800.
        EXPECT_NEAR(canvas->GetComponent<RectTransform>()->rect().width, 800 / c.expected, 1e-2f);
    }
    // In this mode the screen size plays no part and the factor set here is used as given.
    scaler->SetUiScaleMode(CanvasScaler::ScaleMode::ConstantPixelSize);
    scaler->SetScaleFactor(1.25f);
    Canvas::ForceUpdateCanvases();
    EXPECT_FLOAT_EQ(canvas->scaleFactor(), 1.25f);
}

TEST_F(RectTransformTest, ParentResizeKeepsChildPositionsAndStretchesStretchedChildren) {
    Canvas* canvas = MakeCanvas();
    auto* panel = MakeRect("panel", *canvas, {200, 100});
    auto* fixed = MakeRect("fixed", *panel, {20, 20}, {5, 5});
    fixed->SetAnchorMin({0, 0});
    fixed->SetAnchorMax({0, 0});
    auto* filler = MakeRect("filler", *panel, {0, 0});
    filler->SetAnchorMin({0, 0});
    filler->SetAnchorMax({1, 1});
    Canvas::ForceUpdateCanvases();
    // No canvas update follows: the children must reflect the new parent size straight away.
    panel->SetSizeDelta({400, 100});
    EXPECT_TRUE(fixed->anchoredPosition().Equals({5, 5}));
    // The panel's pivot is its centre, so its left edge, where the child is anchored, is now at
    // -200 instead of -100.
    EXPECT_NEAR(fixed->transform().localPosition().x, -200 + 5, 1e-4f);
    EXPECT_NEAR(filler->rect().width, 400, 1e-4f);
    // Screen centre 400, panel half width 200, anchored position 5, then half the child's own
    // width of 20: the corner is at 195.
    EXPECT_NEAR(fixed->GetWorldCorners()[0].x, 400 - 200 + 5 - 10, 1e-3f);
}

// A local-move tween moves the Transform; the element's anchored position follows it.
TEST_F(RectTransformTest, MovingTheTransformMovesTheAnchoredPosition) {
    Canvas* canvas = MakeCanvas();
    auto* rect = MakeRect("moved", *canvas, {10, 10}, {1, 2});
    Canvas::ForceUpdateCanvases();
    // The element is anchored at the canvas centre, so its local and anchored positions are the
    // same numbers.
    rect->transform().SetLocalPosition({30, 40, 0});
    EXPECT_TRUE(rect->anchoredPosition().Equals({30, 40}));
    // A canvas update must not write the old anchored position back over the move.
    Canvas::ForceUpdateCanvases();
    EXPECT_TRUE(rect->anchoredPosition().Equals({30, 40}));
    EXPECT_NEAR(rect->transform().position().x, 430, 1e-4f);
    rect->SetAnchoredPosition({0, 0});
    EXPECT_NEAR(rect->transform().position().x, 400, 1e-4f);
}

TEST_F(RectTransformTest, ScreenPointToLocalPointAtScale125) {
    Canvas* canvas = MakeCanvas();
    canvas->SetScaleFactor(1.25f);
    auto* rect = MakeRect("tooltip area", *canvas, {200, 100}, {40, -20});
    rect->SetPivot({0, 1});
    Canvas::ForceUpdateCanvases();
    Vector2 local;
    // The pivot lies at pixel (450, 275), so the screen centre is 50 to its left and 25 above it;
    // divided by 1.25 that is (-40, 20).
    ASSERT_TRUE(RectTransformUtility::ScreenPointToLocalPointInRectangle(*rect, {400, 300}, nullptr, local));
    EXPECT_NEAR(local.x, -40, 1e-3f);
    EXPECT_NEAR(local.y, 20, 1e-3f);
    // The pivot (top-left corner) sits at the centre plus (40, -20) units of 1.25 pixels.
    ASSERT_TRUE(RectTransformUtility::ScreenPointToLocalPointInRectangle(*rect, {450, 275}, nullptr, local));
    EXPECT_NEAR(local.x, 0, 1e-3f);
    EXPECT_NEAR(local.y, 0, 1e-3f);
    // In pixels the area is 250 × 125, reaching right and down from the pivot: x 450 to 700, y 150
    // to 275. The points below try one pixel either side of the left edge, the far corner, which
    // still counts as inside, and one pixel past the right edge.
    EXPECT_TRUE(RectTransformUtility::RectangleContainsScreenPoint(*rect, {451, 274}));
    EXPECT_FALSE(RectTransformUtility::RectangleContainsScreenPoint(*rect, {449, 274}));
    EXPECT_TRUE(RectTransformUtility::RectangleContainsScreenPoint(*rect, {450 + 250, 275 - 125}));
    EXPECT_FALSE(RectTransformUtility::RectangleContainsScreenPoint(*rect, {450 + 251, 275 - 60}));
}

} // namespace
} // namespace Engine

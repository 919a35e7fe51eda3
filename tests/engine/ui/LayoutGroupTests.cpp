/*
 * Checks where the layout groups put their children and what preferred size they report. The tests
 * build a panel, change settings, let a canvas update do the layout, and compare rectangles
 * measured from the panel's top-left corner, which keeps the expected numbers in reading order.
 * The last test also rebuilds one panel directly, to tell an immediate rebuild from one that waits
 * for the next canvas update.
 */
#include <gtest/gtest.h>

#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/HorizontalOrVerticalLayoutGroup.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/LayoutUtility.h"
#include "tests/engine/ui/UiFixture.h"

namespace Engine {
namespace {

// A child's rectangle in its parent's space, from the parent's top-left corner (x right, y down).
struct Placed {
    float left, top, width, height;
};

// A rect is relative to its own pivot with y up, so the child's edges are shifted by its local
// position and the top is measured down from the parent's yMax. With centred pivots in a 300 × 100
// parent, a 40 × 20 child at (-120, 35) gives left -120 - 20 + 150 = 10 and top 50 - (35 + 10) =
// 5. The child must have a parent rectangle.
Placed PlacementOf(const RectTransform& child) {
    const Rect parent = child.parentRect()->rect();
    const Rect r = child.rect();
    const Vector3 p = child.transform().localPosition();
    return {p.x + r.x - parent.x, parent.yMax() - (p.y + r.yMax()), r.width, r.height};
}

void ExpectPlaced(const RectTransform& child, Placed expected) {
    const Placed got = PlacementOf(child);
    EXPECT_NEAR(got.left, expected.left, 1e-3f);
    EXPECT_NEAR(got.top, expected.top, 1e-3f);
    EXPECT_NEAR(got.width, expected.width, 1e-3f);
    EXPECT_NEAR(got.height, expected.height, 1e-3f);
}

class LayoutGroupTest : public UiTest {
protected:
    // A 300 × 100 panel with three children whose preferred widths are 40, 60 and 50 (height 20).
    template <class Group>
    Group* MakeRow() {
        canvas = MakeCanvas();
        panel = MakeRect("panel", *canvas, {300, 100});
        auto* group = panel->gameObject().AddComponent<Group>();
        for (const float width : {40.0f, 60.0f, 50.0f}) {
            // The 10 × 10 start differs from the preferred sizes, so an axis the group does not
            // control shows up as 10.
            RectTransform* child = MakeRect("child", *panel, {10, 10});
            auto* element = child->gameObject().AddComponent<LayoutElement>();
            element->SetPreferredWidth(width);
            element->SetPreferredHeight(20);
            children.push_back(child);
        }
        return group;
    }
    Canvas* canvas = nullptr;
    RectTransform* panel = nullptr;
    // Plain pointers to scene objects; they have to be cleared whenever Lifecycle::ResetAll runs
    // within a test.
    std::vector<RectTransform*> children;
};

TEST_F(LayoutGroupTest, HorizontalPaddingSpacingAndAlignment) {
    struct Case {
        const char* name;
        TextAnchor alignment;
        bool expandWidth, expandHeight;
        float firstLeft, firstTop, firstWidth, firstHeight, secondLeft;
    };
    // Content 40 + 60 + 50 + 2 × 10 spacing = 170; inner width 300 − 10 − 20 = 270; inner height 100 − 5 − 15 = 80.
    const Case cases[] = {
        {"upper left", TextAnchor::UpperLeft, false, false, 10, 5, 40, 20, 60},
        {"middle centre", TextAnchor::MiddleCenter, false, false, 10 + 50, 5 + 30, 40, 20, 110},
        {"lower right", TextAnchor::LowerRight, false, false, 10 + 100, 5 + 60, 40, 20, 160},
        // 100 surplus shared by three flexible children: 33.33 each.
        {"expanded", TextAnchor::MiddleCenter, true, true, 10, 5, 40 + 100.0f / 3, 80, 10 + 40 + 100.0f / 3 + 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Lifecycle::ResetAll();
        children.clear();
        auto* group = MakeRow<HorizontalLayoutGroup>();
        group->SetPadding({10, 20, 5, 15});
        group->SetSpacing(10);
        group->SetChildAlignment(c.alignment);
        group->SetChildForceExpandWidth(c.expandWidth);
        group->SetChildForceExpandHeight(c.expandHeight);
        Canvas::ForceUpdateCanvases();
        ExpectPlaced(*children[0], {c.firstLeft, c.firstTop, c.firstWidth, c.firstHeight});
        EXPECT_NEAR(PlacementOf(*children[1]).left, c.secondLeft, 1e-3f);
        // Preferred size is content plus padding, 10 + 20 across and 5 + 15 down, whatever the
        // alignment or expansion. Down the panel the row needs just one child's height.
        EXPECT_NEAR(LayoutUtility::GetPreferredWidth(*panel), 170 + 30, 1e-3f);
        EXPECT_NEAR(LayoutUtility::GetPreferredHeight(*panel), 20 + 20, 1e-3f);
    }
}

TEST_F(LayoutGroupTest, VerticalStacksFromTheTopAndSkipsIgnoredAndInactiveChildren) {
    auto* group = MakeRow<VerticalLayoutGroup>();
    group->SetSpacing(4);
    group->SetChildForceExpandHeight(false);
    group->SetChildControlWidth(false);
    // An ignored child takes neither height nor spacing, so the third one follows the first
    // directly at 20 + 4 = 24.
    children[1]->GetComponent<LayoutElement>()->SetIgnoreLayout(true);
    Canvas::ForceUpdateCanvases();
    ExpectPlaced(*children[0], {0, 0, 10, 20});
    ExpectPlaced(*children[2], {0, 24, 10, 20});
    // A child switched off and a new one are picked up without being marked.
    children[0]->gameObject().SetActive(false);
    RectTransform* late = MakeRect("late", *panel);
    late->gameObject().AddComponent<LayoutElement>()->SetPreferredHeight(30);
    Canvas::ForceUpdateCanvases();
    // With the first child off and the second still ignored, the third moves to the top and the
    // new one follows at 24.
    ExpectPlaced(*children[2], {0, 0, 10, 20});
    EXPECT_NEAR(PlacementOf(*late).top, 24, 1e-3f);
    EXPECT_NEAR(PlacementOf(*late).height, 30, 1e-3f);
}

TEST_F(LayoutGroupTest, GridFillsRowsFromTheStartCornerWithAConstraint) {
    canvas = MakeCanvas();
    panel = MakeRect("grid", *canvas, {400, 400});
    auto* grid = panel->gameObject().AddComponent<GridLayoutGroup>();
    grid->SetCellSize({100, 50});
    grid->SetSpacing({10, 5});
    grid->SetPadding({7, 0, 3, 0});
    grid->SetConstraint(GridLayoutGroup::Constraint::FixedColumnCount);
    grid->SetConstraintCount(3);
    for (int i = 0; i < 5; ++i) {
        children.push_back(MakeRect("cell", *panel, {1, 1}));
    }
    Canvas::ForceUpdateCanvases();
    // Cells repeat every 100 + 10 across and 50 + 5 down. Index 2 is the third column of the first
    // row, 7 + 2 × 110; index 4 wraps to the second row, second column.
    ExpectPlaced(*children[0], {7, 3, 100, 50});
    ExpectPlaced(*children[2], {7 + 220, 3, 100, 50});
    ExpectPlaced(*children[4], {7 + 110, 3 + 55, 100, 50});
    // Three columns take 3 × 100 + 2 × 10 = 320, and five cells need two rows, 2 × 50 + 5 = 105.
    // Only the left and top padding are set.
    EXPECT_NEAR(LayoutUtility::GetPreferredWidth(*panel), 7 + 320, 1e-3f);
    EXPECT_NEAR(LayoutUtility::GetPreferredHeight(*panel), 3 + 105, 1e-3f);
    // Filling now starts at the right, so the first cell takes the place the third one had.
    grid->SetStartCorner(GridLayoutGroup::Corner::UpperRight);
    Canvas::ForceUpdateCanvases();
    ExpectPlaced(*children[0], {7 + 220, 3, 100, 50});
}

TEST_F(LayoutGroupTest, FitterTakesThePreferredSizeAndForcedRebuildIsImmediate) {
    auto* group = MakeRow<VerticalLayoutGroup>();
    group->SetChildForceExpandHeight(false);
    auto* fitter = panel->gameObject().AddComponent<ContentSizeFitter>();
    fitter->SetVerticalFit(ContentSizeFitter::FitMode::PreferredSize);
    fitter->SetHorizontalFit(ContentSizeFitter::FitMode::PreferredSize);
    LayoutRebuilder::ForceRebuildLayoutImmediate(*panel);
    // The fitter takes the stacked heights, 3 × 20, and the widest child's width, 60.
    EXPECT_NEAR(panel->rect().height, 60, 1e-3f);
    EXPECT_NEAR(panel->rect().width, 60, 1e-3f);
    children[1]->GetComponent<LayoutElement>()->SetPreferredHeight(50);
    EXPECT_NEAR(panel->rect().height, 60, 1e-3f); // marked, not yet rebuilt
    Canvas::ForceUpdateCanvases();
    // The taller child brings the stack to 20 + 50 + 20.
    EXPECT_NEAR(panel->rect().height, 90, 1e-3f);
}

} // namespace
} // namespace Engine

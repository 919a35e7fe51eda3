/*
 * Checks scrolling by wheel, drag and scrollbar against a view and content of known size. Input is
 * queued on the fixture's source and takes effect in the next Frame, whereas the scroll position
 * and bar value can also be set directly and act at once. The content hangs from the top of the
 * view, so its anchored y is the distance scrolled down, from 0 to 600 - 200 = 400, while the
 * normalized position runs the other way, from 1 at the top to 0 at the bottom.
 */
#include <vector>

#include <gtest/gtest.h>

#include "engine/ui/Image.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Scrollbar.h"
#include "tests/engine/ui/UiFixture.h"

namespace Engine {
namespace {

class ScrollRectTest : public UiEventTest {
protected:
    // A 200 × 200 view at the screen centre over a 200 × 600 column anchored at its top.
    ScrollRect* MakeScrollView(ScrollRect::MovementType movement) {
        Canvas* canvas = MakeRaycastCanvas();
        auto* view = Make<Image>("view", *canvas, {200, 200});
        scroll = view->gameObject().AddComponent<ScrollRect>();
        content = MakeRect("content", *view, {0, 600});
        // Anchored along the view's top edge, the content takes its width from the view, which is
        // why its own width is 0.
        content->SetAnchorMin({0, 1});
        content->SetAnchorMax({1, 1});
        content->SetPivot({0.5f, 1});
        Make<Image>("row", *content, {200, 600});
        scroll->SetContent(content);
        scroll->SetHorizontal(false);
        scroll->SetMovementType(movement);
        // Without inertia the content stops with the input, so positions can be checked right
        // after a frame.
        scroll->SetInertia(false);
        scroll->SetScrollSensitivity(50);
        scroll->onValueChanged().AddListener([this](Vector2 v) { reported.push_back(v.y); });
        // Lays out view and content first, as the scroll range depends on both sizes.
        Canvas::ForceUpdateCanvases();
        return scroll;
    }
    ScrollRect* scroll = nullptr;
    RectTransform* content = nullptr;
    std::vector<float> reported;
};

TEST_F(ScrollRectTest, WheelScrollsAndClampsAtTheEnds) {
    MakeScrollView(ScrollRect::MovementType::Clamped);
    EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition(), 1.0f);
    input->MoveTo({400, 300});
    input->Scroll({0, -2}); // down two steps: content rises 100
    Frame();
    EXPECT_NEAR(content->anchoredPosition().y, 100, 1e-3f);
    // 100 of the 400 range is scrolled: 1 - 100 / 400.
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), 0.75f, 1e-4f);
    ASSERT_FALSE(reported.empty());
    EXPECT_NEAR(reported.back(), 0.75f, 1e-4f);
    // Ten steps of 50 would carry the content from 100 to -400; clamping stops it at 0.
    input->Scroll({0, 10}); // far past the top
    Frame();
    EXPECT_NEAR(content->anchoredPosition().y, 0, 1e-3f);
    scroll->SetVerticalNormalizedPosition(0);
    EXPECT_NEAR(content->anchoredPosition().y, 400, 1e-3f);
    input->Scroll({0, -5});
    Frame();
    EXPECT_NEAR(content->anchoredPosition().y, 400, 1e-3f);
}

TEST_F(ScrollRectTest, DragMovesTheContentAndElasticSpringsBack) {
    MakeScrollView(ScrollRect::MovementType::Elastic);
    input->MoveTo({400, 300});
    Frame();
    input->Press();
    Frame();
    // Movement is measured from here and not from the press, so the content does not jump by the
    // first 20 pixels: pointer 400 gives 400 - 320 = 80.
    input->MoveTo({400, 320}); // past the drag threshold: the drag starts here
    Frame();
    input->MoveTo({400, 400}); // up 80
    Frame();
    EXPECT_NEAR(content->anchoredPosition().y, 80, 1e-3f);
    // Undamped, the content would sit at 200 - 320 = -120. The bounds below ask for a visible
    // overshoot that is clearly smaller than that.
    input->MoveTo({400, 200}); // 120 past the top: shown damped
    Frame();
    const float over = content->anchoredPosition().y;
    EXPECT_LT(over, -10.0f);
    EXPECT_GT(over, -100.0f);
    input->Release();
    Frame();
    // Two seconds at 60 frames a second let the spring settle; it approaches its rest gradually,
    // hence the wide tolerance.
    for (int i = 0; i < 120; ++i) {
        Frame();
    }
    EXPECT_NEAR(content->anchoredPosition().y, 0, 0.5f);
}

TEST_F(ScrollRectTest, ScrollbarFollowsTheViewAndMovesIt) {
    MakeScrollView(ScrollRect::MovementType::Clamped);
    auto* bar = Make<Scrollbar>("bar", *scroll, {20, 200}, {110, 0});
    // Bottom to top, the bar's value grows in the same direction as the normalized position, with
    // 1 at the top.
    bar->SetDirection(Scrollbar::Direction::BottomToTop);
    scroll->SetVerticalScrollbar(bar);
    Frame();
    // The handle shows the visible share of the content.
    EXPECT_NEAR(bar->size(), 200.0f / 600.0f, 1e-5f);
    EXPECT_FLOAT_EQ(bar->value(), 1.0f) << "at the top";
    input->MoveTo({400, 300});
    input->Scroll({0, -2});
    Frame();
    EXPECT_NEAR(bar->value(), 0.75f, 1e-4f);
    bar->SetValue(0.0f);
    EXPECT_NEAR(content->anchoredPosition().y, 400, 1e-3f) << "the bar scrolled to the bottom";
    // Detaching has to cut the bar's link to the content as well as the view's updates of the bar.
    scroll->SetVerticalScrollbar(nullptr);
    bar->SetValue(1.0f);
    EXPECT_NEAR(content->anchoredPosition().y, 400, 1e-3f) << "a bar no longer set moves nothing";
}

TEST_F(ScrollRectTest, ScrollbarVisibilityHidesAndExpandsTheViewport) {
    Canvas* canvas = MakeRaycastCanvas();
    auto* root = Make<Image>("scroll view", *canvas, {200, 200});
    scroll = root->gameObject().AddComponent<ScrollRect>();
    RectTransform* viewport = MakeRect("viewport", *root, {0, 0});
    viewport->SetAnchorMin({0, 0});
    viewport->SetAnchorMax({1, 1});
    viewport->SetPivot({0, 1});
    content = MakeRect("content", *viewport, {0, 600});
    content->SetAnchorMin({0, 1});
    content->SetAnchorMax({1, 1});
    content->SetPivot({0, 1});
    auto* bar = Make<Scrollbar>("bar", *root, {20, 0});
    bar->SetDirection(Scrollbar::Direction::BottomToTop);
    scroll->SetContent(content);
    scroll->SetViewport(viewport);
    scroll->SetHorizontal(false);
    scroll->SetVerticalScrollbar(bar);
    scroll->SetVerticalScrollbarSpacing(5);
    struct Case {
        ScrollRect::ScrollbarVisibility visibility;
        float contentHeight;
        bool shown;
        float viewportWidth;
    };
    // One view runs through the rows in order, so the later ones also test hiding the bar and
    // bringing it back. The bar is needed when the content exceeds the 200 high view. Expanding
    // gives the viewport the full 200 while the bar is hidden and 200 - 20 - 5 = 175, bar width
    // and spacing off, while it shows.
    const Case cases[] = {
        {ScrollRect::ScrollbarVisibility::Permanent, 100, true, 200},
        {ScrollRect::ScrollbarVisibility::AutoHide, 100, false, 200},
        {ScrollRect::ScrollbarVisibility::AutoHide, 600, true, 200},
        {ScrollRect::ScrollbarVisibility::AutoHideAndExpandViewport, 600, true, 175},
        {ScrollRect::ScrollbarVisibility::AutoHideAndExpandViewport, 150, false, 200},
        {ScrollRect::ScrollbarVisibility::AutoHideAndExpandViewport, 600, true, 175},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "visibility " << static_cast<int>(c.visibility) << " content "
                                        << c.contentHeight);
        scroll->SetVerticalScrollbarVisibility(c.visibility);
        content->SetSizeDelta({0, c.contentHeight});
        Frame();
        // A second frame lets the layout that follows a change of visibility settle before the
        // check.
        Frame();
        EXPECT_EQ(bar->gameObject().activeSelf(), c.shown);
        EXPECT_FLOAT_EQ(viewport->rect().width, c.viewportWidth);
    }
    // A steady view writes nothing: the viewport keeps its size from frame to frame.
    const Vector2 settled = viewport->sizeDelta();
    Frame();
    EXPECT_TRUE(viewport->sizeDelta().Equals(settled));
}

} // namespace
} // namespace Engine

#include <vector>

#include <gtest/gtest.h>

#include "engine/ui/Image.h"
#include "engine/ui/ScrollRect.h"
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
        content->SetAnchorMin({0, 1});
        content->SetAnchorMax({1, 1});
        content->SetPivot({0.5f, 1});
        Make<Image>("row", *content, {200, 600});
        scroll->SetContent(content);
        scroll->SetHorizontal(false);
        scroll->SetMovementType(movement);
        scroll->SetInertia(false);
        scroll->SetScrollSensitivity(50);
        scroll->onValueChanged().AddListener([this](Vector2 v) { reported.push_back(v.y); });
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
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), 0.75f, 1e-4f);
    ASSERT_FALSE(reported.empty());
    EXPECT_NEAR(reported.back(), 0.75f, 1e-4f);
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
    input->MoveTo({400, 320}); // past the drag threshold: the drag starts here
    Frame();
    input->MoveTo({400, 400}); // up 80
    Frame();
    EXPECT_NEAR(content->anchoredPosition().y, 80, 1e-3f);
    input->MoveTo({400, 200}); // 120 past the top: shown damped
    Frame();
    const float over = content->anchoredPosition().y;
    EXPECT_LT(over, -10.0f);
    EXPECT_GT(over, -100.0f);
    input->Release();
    Frame();
    for (int i = 0; i < 120; ++i) {
        Frame();
    }
    EXPECT_NEAR(content->anchoredPosition().y, 0, 0.5f);
}

} // namespace
} // namespace Engine

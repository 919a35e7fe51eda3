/*
 * Checks how a scrollbar's value, size, steps and direction decide where its handle sits, and how
 * pointer and keys change the value. The handle is placed by its anchors within the sliding area,
 * so tests can read its span as fractions from 0 to 1 right after a setter. Pointer tests use
 * pixels instead: the bar runs from x 300 to 500.
 */
#include <vector>

#include <gtest/gtest.h>

#include "engine/ui/Image.h"
#include "engine/ui/Scrollbar.h"
#include "tests/engine/ui/UiFixture.h"

namespace Engine {
namespace {

class ScrollbarTest : public UiEventTest {
protected:
    // A 200 × 20 bar at the screen centre (x 300 to 500), its handle in a stretched sliding area.
    Scrollbar* MakeBar() {
        Canvas* canvas = MakeRaycastCanvas();
        bar = Make<Scrollbar>("bar", *canvas, {200, 20});
        bar->gameObject().AddComponent<Image>();
        RectTransform* area = MakeRect("sliding area", *bar, {0, 0});
        area->SetAnchorMin({0, 0});
        area->SetAnchorMax({1, 1});
        // With no size of its own, the handle is exactly as large as its anchors make it.
        RectTransform* handle = MakeRect("handle", *area, {0, 0});
        handle->gameObject().AddComponent<Image>();
        bar->SetHandleRect(handle);
        bar->onValueChanged().AddListener([this](float v) { values.push_back(v); });
        Canvas::ForceUpdateCanvases();
        return bar;
    }
    // Start and end of the handle as fractions of the area, x for the start and y for the end. It
    // reads the horizontal anchors, so it suits horizontal bars.
    [[nodiscard]] Vector2 HandleSpan() const {
        return {bar->handleRect()->anchorMin().x, bar->handleRect()->anchorMax().x};
    }
    Scrollbar* bar = nullptr;
    std::vector<float> values;
};

TEST_F(ScrollbarTest, HandleCoversTheSizeAtTheValueAndStepsSnap) {
    MakeBar();
    struct Case {
        Scrollbar::Direction direction;
        float size, value;
        int steps;
        float shownValue, from, to;
    };
    // The handle starts at value × (1 - size): 0.5 × 0.8 = 0.4, ending at 0.6. Right to left
    // mirrors this, so 0.25 gives 0.6 to 0.8. Three steps allow 0, 0.5 and 1, which moves 0.4 to
    // 0.5. Value 7 is cut to 1, and size 1.5 to 1, leaving the handle no room to move.
    const Case cases[] = {
        {Scrollbar::Direction::LeftToRight, 0.2f, 0.5f, 0, 0.5f, 0.4f, 0.6f},
        {Scrollbar::Direction::LeftToRight, 0.2f, 7.0f, 0, 1.0f, 0.8f, 1.0f},
        {Scrollbar::Direction::RightToLeft, 0.2f, 0.25f, 0, 0.25f, 0.6f, 0.8f},
        {Scrollbar::Direction::LeftToRight, 0.5f, 0.4f, 3, 0.5f, 0.25f, 0.75f},
        {Scrollbar::Direction::LeftToRight, 1.5f, 0.3f, 0, 0.3f, 0.0f, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "size " << c.size << " value " << c.value << " steps " << c.steps);
        bar->SetDirection(c.direction);
        bar->SetNumberOfSteps(c.steps);
        bar->SetSize(c.size);
        bar->SetValue(c.value);
        EXPECT_FLOAT_EQ(bar->value(), c.shownValue);
        EXPECT_NEAR(HandleSpan().x, c.from, 1e-5f);
        EXPECT_NEAR(HandleSpan().y, c.to, 1e-5f);
    }
    values.clear();
    bar->SetNumberOfSteps(0);
    bar->SetValue(0.3f);
    bar->SetValue(0.3f);
    // Changes the value silently, so the 0.1 that follows is the first event recorded.
    bar->SetValueWithoutNotify(0.9f);
    EXPECT_EQ(values, std::vector<float>{}) << "0.3 was already the value";
    bar->SetValue(0.1f);
    EXPECT_EQ(values, std::vector<float>{0.1f});
}

TEST_F(ScrollbarTest, HoldingOnTheTrackPagesTowardsThePointerAndTheHandleDrags) {
    MakeBar();
    bar->SetSize(0.2f); // a 40-wide handle sliding over 160
    bar->SetValue(0.0f);
    input->MoveTo({450, 300});
    input->Press();
    Frame();
    EXPECT_NEAR(bar->value(), 0.2f, 1e-5f) << "one page at the press";
    // A page is the handle's size, 0.2. At 0.6 the handle spans 396 to 436 and still misses the
    // pointer at 450; at 0.8 it covers it and paging stops.
    for (int i = 0; i < 10; ++i) {
        Frame();
    }
    EXPECT_NEAR(bar->value(), 0.8f, 1e-5f) << "paged until the handle (428 to 468) is under the pointer";
    input->Release();
    Frame();
    // Gripped 8 right of its centre, the handle follows the pointer keeping the grip.
    input->MoveTo({456, 300});
    input->Press();
    Frame();
    input->MoveTo({356, 300});
    Frame();
    // Pointer less grip, half handle and bar start leaves 28 of the 160 pixels of travel, or
    // 0.175.
    EXPECT_NEAR(bar->value(), (356 - 8 - 20 - 300) / 160.0f, 1e-4f);
    // Far left of the bar the drag goes on, and the value stops at 0.
    input->MoveTo({100, 300});
    Frame();
    input->Release();
    Frame();
    EXPECT_FLOAT_EQ(bar->value(), 0.0f);
}

TEST_F(ScrollbarTest, ArrowKeysStepAlongTheBar) {
    MakeBar();
    events->SetSelectedGameObject(&bar->gameObject());
    struct Case {
        int steps;
        UIKey key;
        float from, expected;
    };
    // A bar without steps moves by 0.1; with five steps the positions are 1 / 4 apart, so one key
    // press goes from 0.5 to 0.75.
    const Case cases[] = {
        {0, UIKey::Right, 0.5f, 0.6f},
        {0, UIKey::Left, 0.5f, 0.4f},
        {5, UIKey::Right, 0.5f, 0.75f},
        {0, UIKey::Up, 0.5f, 0.5f}, // across the bar: nothing to navigate to, the value stays
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "steps " << c.steps << " key " << static_cast<int>(c.key));
        bar->SetNumberOfSteps(c.steps);
        bar->SetValue(c.from);
        input->Key(c.key);
        Frame();
        EXPECT_NEAR(bar->value(), c.expected, 1e-5f);
    }
}

} // namespace
} // namespace Engine

/*
 * Builds small trees of controls, clones the root with Instantiate and checks that references
 * between parts of the tree lead to the matching parts of the clone, while plain values carry
 * over. All wiring is done before the clone is made, and the copies are then looked up from the
 * clone's root. The tests also drive the copies, by invoking a click and moving a scrollbar, to
 * show that the links work and leave the source tree alone.
 */
#include <gtest/gtest.h>

#include "engine/scene/Instantiate.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Scrollbar.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"
#include "tests/engine/ui/UiFixture.h"

namespace Engine {
namespace {

using UICloneTest = UiTest;

// A cloned panel's controls point at the copies of their parts and keep only the wired listeners.
TEST_F(UICloneTest, ClonedControlsReferToTheirCopiesAndKeepWiredListenersOnly) {
    Canvas* canvas = MakeCanvas();
    RectTransform* panel = MakeRect("panel", *canvas, {300, 200}, {10, 20});
    // MakeRect does not set a pivot, so this gives the clone a distinct value to carry over.
    panel->SetPivot({0, 1});
    auto* button = Make<Button>("button", *panel);
    // The button refers to a component on its own object, while the toggle and slider below refer
    // to child objects. Cloning has to redirect both kinds of reference.
    auto* face = button->gameObject().AddComponent<Image>();
    button->SetTargetGraphic(face);
    int wired = 0;
    int added = 0;
    // Both lambdas hold references to local counters, so a listener carried into the clone still
    // counts here. That is how the test tells which of the two was copied.
    button->onClick().AddPersistentListener([&wired] { ++wired; });
    button->onClick().AddListener([&added] { ++added; });
    auto* toggle = Make<Toggle>("toggle", *panel);
    auto* mark = Make<Image>("mark", *toggle);
    toggle->SetGraphic(mark);
    auto* slider = Make<Slider>("slider", *panel);
    RectTransform* fill = MakeRect("fill", *slider);
    slider->SetFillRect(fill);
    slider->SetValue(0.5f);

    GameObject* copy = Instantiate(panel->gameObject());
    // The lookups below dereference the clone, so a null result has to end the test here.
    ASSERT_NE(copy, nullptr);
    auto* copiedButton = copy->GetComponentInChildren<Button>();
    auto* copiedToggle = copy->GetComponentInChildren<Toggle>();
    auto* copiedSlider = copy->GetComponentInChildren<Slider>();
    ASSERT_TRUE(copiedButton && copiedToggle && copiedSlider);
    // Matching the Image on the copied button's own object proves the link was redirected; the
    // next check rules out the source's image.
    EXPECT_EQ(copiedButton->targetGraphic(), copiedButton->GetComponent<Image>());
    EXPECT_NE(copiedButton->targetGraphic(), face);
    EXPECT_TRUE(copiedToggle->graphic()->transform().IsChildOf(copy->transform()));
    EXPECT_TRUE(copiedSlider->fillRect()->transform().IsChildOf(copy->transform()));
    EXPECT_FLOAT_EQ(copiedSlider->value(), 0.5f);
    auto* copiedPanel = copy->GetComponent<RectTransform>();
    EXPECT_TRUE(copiedPanel->pivot().Equals({0, 1}));
    EXPECT_TRUE(copiedPanel->sizeDelta().Equals({300, 200}));
    // Invoking the copy's event runs the persistent listener once. The one added at run time
    // stayed behind, so its counter remains 0.
    copiedButton->onClick().Invoke();
    EXPECT_EQ(wired, 1);
    EXPECT_EQ(added, 0);
}

// A cloned scroll view drives its own bar, and explicit navigation inside the clone leads to the copies.
TEST_F(UICloneTest, ClonedScrollViewAndNavigationPointInsideTheCopy) {
    Canvas* canvas = MakeCanvas();
    RectTransform* view = MakeRect("view", *canvas, {200, 200});
    auto* scroll = view->gameObject().AddComponent<ScrollRect>();
    // The content is 600 high in a view of 200, so 400 is hidden. Centred, it can travel 200
    // either way.
    RectTransform* content = MakeRect("content", *view, {200, 600});
    scroll->SetContent(content);
    scroll->SetHorizontal(false);
    auto* bar = Make<Scrollbar>("bar", *view, {20, 200});
    // With this direction a value of 1 stands for the top of the content.
    bar->SetDirection(Scrollbar::Direction::BottomToTop);
    scroll->SetVerticalScrollbar(bar);
    auto* first = Make<Button>("first", *view);
    auto* second = Make<Button>("second", *view);
    first->SetNavigation(Selectable::NavigationMode::Explicit);
    first->SetSelectOnDown(second);

    GameObject* copy = Instantiate(view->gameObject());
    auto* copiedScroll = copy->GetComponent<ScrollRect>();
    auto* copiedBar = copy->GetComponentInChildren<Scrollbar>();
    ASSERT_TRUE(copiedScroll && copiedBar);
    EXPECT_EQ(copiedScroll->verticalScrollbar(), copiedBar);
    RectTransform* copiedContent = copiedScroll->content();
    // Read from the source's content, this serves twice: as the clone's starting position, which
    // was copied from it, and as the value the source must keep.
    const float before = content->anchoredPosition().y;
    copiedBar->SetValue(1.0f); // the top: the centred column moves down by its hidden half
    EXPECT_NEAR(copiedContent->anchoredPosition().y - before, -200.0f, 1e-3f) << "the copy's bar moves the copy";
    EXPECT_FLOAT_EQ(content->anchoredPosition().y, before) << "and not the original";
    Button* copiedFirst = nullptr;
    Button* copiedSecond = nullptr;
    // Both buttons have the same type, so they are told apart by name. The conditional picks which
    // pointer is assigned, and a name other than "first" goes to the second.
    for (Button* b : copy->GetComponentsInChildren<Button>()) {
        (b->gameObject().name() == "first" ? copiedFirst : copiedSecond) = b;
    }
    ASSERT_TRUE(copiedFirst && copiedSecond);
    // Comparing with the copied button shows that the link did not keep pointing into the source
    // view.
    EXPECT_EQ(copiedFirst->selectOnDown(), copiedSecond);
}

} // namespace
} // namespace Engine

#include <vector>

#include <gtest/gtest.h>

#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/ToggleGroup.h"
#include "tests/engine/ui/UiFixture.h"

namespace Engine {
namespace {

using State = Selectable::SelectionState;

// Records every state it is asked to show.
class StateProbe final : public Selectable {
public:
    std::vector<std::pair<State, bool>> shown;

protected:
    void DoStateTransition(SelectionState state, bool instant) override {
        shown.emplace_back(state, instant);
        Selectable::DoStateTransition(state, instant);
    }
};

using SelectableTest = UiEventTest;

TEST_F(SelectableTest, StatePriorityTable) {
    struct Case {
        bool interactable, down, selected, inside;
        State expected;
    };
    const Case cases[] = {
        {true, false, false, false, State::Normal},    {true, false, false, true, State::Highlighted},
        {true, false, true, true, State::Selected},    {true, true, true, true, State::Pressed},
        {true, true, false, false, State::Pressed},    {false, true, true, true, State::Disabled},
        {false, false, false, false, State::Disabled},
    };
    Canvas* canvas = MakeCanvas();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.interactable << c.down << c.selected << c.inside);
        auto* probe = Make<StateProbe>("probe", *canvas);
        PointerEventData data;
        if (c.inside) {
            probe->OnPointerEnter(data);
        }
        if (c.selected) {
            probe->Select();
        }
        if (c.down) {
            probe->SetNavigation(Selectable::NavigationMode::None); // press without selecting
            probe->OnPointerDown(data);
        }
        probe->SetInteractable(c.interactable);
        EXPECT_EQ(probe->currentSelectionState(), c.expected);
        EXPECT_EQ(probe->shown.back().first, c.expected);
        events->SetSelectedGameObject(nullptr);
        probe->gameObject().SetActive(false);
    }
}

TEST_F(SelectableTest, EnableShowsTheStateAtOnceAndPointerChangesFade) {
    Canvas* canvas = MakeCanvas();
    auto* image = Make<Image>("button", *canvas);
    auto* probe = image->gameObject().AddComponent<StateProbe>();
    ASSERT_EQ(probe->targetGraphic(), image);
    ASSERT_FALSE(probe->shown.empty());
    EXPECT_EQ(probe->shown.back(), std::make_pair(State::Normal, true));
    PointerEventData data;
    probe->OnPointerEnter(data);
    EXPECT_EQ(probe->shown.back(), std::make_pair(State::Highlighted, false));
    // The tint fades over the colour block's duration of real time, also while the game is paused.
    Time::SetTimeScale(0);
    FrameLoop::Tick(0.05f);
    FrameLoop::Tick(0.2f);
    EXPECT_TRUE(image->rendererColor() == probe->colors().highlightedColor);
}

TEST_F(SelectableTest, PressSelectsUnlessNavigationIsNoneAndNonInteractableGroupsDisable) {
    Canvas* canvas = MakeCanvas();
    auto* probe = Make<StateProbe>("probe", *canvas);
    PointerEventData data;
    probe->OnPointerDown(data);
    EXPECT_EQ(events->currentSelectedGameObject(), &probe->gameObject());
    probe->OnPointerUp(data);
    EXPECT_EQ(probe->currentSelectionState(), State::Selected);
    auto* group = canvas->gameObject().AddComponent<CanvasGroup>();
    group->SetInteractable(false);
    EXPECT_EQ(probe->shown.back().first, State::Disabled);
    group->SetInteractable(true);
    EXPECT_EQ(probe->shown.back().first, State::Selected);
    probe->SetInteractable(false);
    EXPECT_EQ(events->currentSelectedGameObject(), nullptr);
}

TEST_F(SelectableTest, ButtonClicksOnSubmitWhenSelected) {
    Canvas* canvas = MakeRaycastCanvas();
    auto* button = Make<Button>("ok", *canvas);
    int clicks = 0;
    button->onClick().AddListener([&] { ++clicks; });
    events->SetSelectedGameObject(&button->gameObject());
    input->Key(UIKey::Submit);
    Frame();
    EXPECT_EQ(clicks, 1);
    button->SetInteractable(false);
    events->SetSelectedGameObject(&button->gameObject());
    input->Key(UIKey::Submit);
    Frame();
    EXPECT_EQ(clicks, 1);
}

class SliderTest : public UiEventTest {
protected:
    // A 200 × 20 slider at the centre with a fill and a handle area.
    Slider* MakeSlider() {
        Canvas* canvas = MakeRaycastCanvas();
        auto* slider = Make<Slider>("slider", *canvas, {200, 20});
        slider->gameObject().AddComponent<Image>();
        RectTransform* area = MakeRect("handle area", *slider, {0, 0});
        area->SetAnchorMin({0, 0});
        area->SetAnchorMax({1, 1});
        RectTransform* handle = MakeRect("handle", *area, {10, 20});
        RectTransform* fill = MakeRect("fill", *slider, {0, 0});
        slider->SetHandleRect(handle);
        slider->SetFillRect(fill);
        slider->onValueChanged().AddListener([this](float v) { values.push_back(v); });
        return slider;
    }
    std::vector<float> values;
};

TEST_F(SliderTest, RaisesOnlyOnChangeAndClampsToLimits) {
    Slider* slider = MakeSlider();
    slider->SetValue(0.5f);
    slider->SetValue(0.5f);
    slider->SetValue(7.0f);
    slider->SetValue(1.0f);
    slider->SetValueWithoutNotify(0.25f);
    EXPECT_EQ(values, (std::vector<float>{0.5f, 1.0f}));
    EXPECT_FLOAT_EQ(slider->handleRect()->anchorMin().x, 0.25f);
    EXPECT_FLOAT_EQ(slider->fillRect()->anchorMax().x, 0.25f);
    values.clear();
    slider->SetMaxValue(10.0f); // 0.25 is still inside: no event
    slider->SetWholeNumbers(true);
    slider->SetMinValue(2.0f);
    EXPECT_EQ(values, (std::vector<float>{0.0f, 2.0f}));
    EXPECT_FLOAT_EQ(slider->normalizedValue(), 0.0f);
    slider->SetNormalizedValue(0.5f);
    EXPECT_FLOAT_EQ(slider->value(), 6.0f);
}

TEST_F(SliderTest, PressingAndDraggingMoveTheValue) {
    Slider* slider = MakeSlider();
    input->MoveTo({350, 300}); // a quarter along
    input->Press();
    Frame();
    EXPECT_NEAR(slider->value(), 0.25f, 1e-4f);
    input->MoveTo({450, 300});
    Frame();
    EXPECT_NEAR(slider->value(), 0.75f, 1e-4f);
    input->MoveTo({900, 300}); // beyond the end
    Frame();
    input->Release();
    Frame();
    EXPECT_FLOAT_EQ(slider->value(), 1.0f);
    EXPECT_EQ(values.size(), 3u);
}

using ToggleTest = UiEventTest;

TEST_F(ToggleTest, GroupKeepsOneOnAndEventsOnlyOnChange) {
    Canvas* canvas = MakeRaycastCanvas();
    auto* group = canvas->gameObject().AddComponent<ToggleGroup>();
    std::vector<std::string> log;
    std::vector<Toggle*> toggles;
    for (int i = 0; i < 3; ++i) {
        auto* toggle = Make<Toggle>("t" + std::to_string(i), *canvas, {50, 50}, {-100.0f + 100.0f * i, 0});
        toggle->gameObject().AddComponent<Image>();
        toggle->SetGroup(group);
        toggle->onValueChanged().AddListener(
            [&log, i](bool on) { log.push_back(std::to_string(i) + (on ? " on" : " off")); });
        toggles.push_back(toggle);
    }
    toggles[0]->SetIsOn(true);
    ClickAt({400, 300}); // the middle one
    EXPECT_EQ(log, (std::vector<std::string>{"0 on", "0 off", "1 on"}));
    log.clear();
    ClickAt({400, 300}); // the last one on stays on
    EXPECT_TRUE(toggles[1]->isOn());
    EXPECT_EQ(log, std::vector<std::string>{});
    group->SetAllowSwitchOff(true);
    ClickAt({400, 300});
    EXPECT_FALSE(group->AnyTogglesOn());
    EXPECT_EQ(log, std::vector<std::string>{"1 off"});
}

TEST_F(ToggleTest, CheckMarkFadesWithTheValue) {
    Canvas* canvas = MakeCanvas();
    auto* toggle = Make<Toggle>("toggle", *canvas);
    auto* mark = Make<Image>("mark", *toggle);
    toggle->SetGraphic(mark);
    EXPECT_FLOAT_EQ(mark->rendererColor().a, 0.0f);
    toggle->SetToggleTransition(Toggle::ToggleTransition::None);
    toggle->SetIsOn(true);
    EXPECT_FLOAT_EQ(mark->rendererColor().a, 1.0f);
}

} // namespace
} // namespace Engine

/*
 * Checks the behaviour shared by interactive controls, then buttons, sliders and toggles, and
 * finally moving the selection with the arrow keys. Pointer handlers are either called directly on
 * a control, to test its state alone, or reached through the event system by queuing input and
 * running a Frame. Keys go to the object selected in the event system, so the keyboard tests set a
 * selection first. Value controls record their change events, which lets the tests check that
 * setting the same value again raises nothing.
 */
#include <string>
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
    // The state together with whether it was to appear at once (true) or fade in (false), oldest
    // first.
    std::vector<std::pair<State, bool>> shown;

protected:
    // Still calls the base, so the real tint happens as well; the fade test depends on it.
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
    // Rows with several flags set fix the order: Disabled beats Pressed, which beats Selected,
    // which beats Highlighted, with Normal when nothing applies.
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
            // A press would otherwise select the probe too, and the row that is down but not
            // selected could not be reached.
            probe->SetNavigation(Selectable::NavigationMode::None); // press without selecting
            probe->OnPointerDown(data);
        }
        // Set last, so a disabled row has to override flags that are already in place.
        probe->SetInteractable(c.interactable);
        EXPECT_EQ(probe->currentSelectionState(), c.expected);
        // The state shown last must agree with the one reported, so no change went by without a
        // transition.
        EXPECT_EQ(probe->shown.back().first, c.expected);
        // Selection is shared by the whole event system; clearing it keeps this probe out of the
        // next row.
        events->SetSelectedGameObject(nullptr);
        probe->gameObject().SetActive(false);
    }
}

TEST_F(SelectableTest, EnableShowsTheStateAtOnceAndPointerChangesFade) {
    Canvas* canvas = MakeCanvas();
    auto* image = Make<Image>("button", *canvas);
    // Added to the object that already has the image, the control picks that image as its target
    // graphic without being told.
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
    // An exact comparison: a finished fade must land on the target colour itself.
    EXPECT_TRUE(image->rendererColor() == probe->colors().highlightedColor);
}

TEST_F(SelectableTest, PressSelectsUnlessNavigationIsNoneAndNonInteractableGroupsDisable) {
    Canvas* canvas = MakeCanvas();
    auto* probe = Make<StateProbe>("probe", *canvas);
    PointerEventData data;
    probe->OnPointerDown(data);
    EXPECT_EQ(events->currentSelectedGameObject(), &probe->gameObject());
    probe->OnPointerUp(data);
    // Releasing the pointer ends the press, but the selection made by it remains.
    EXPECT_EQ(probe->currentSelectionState(), State::Selected);
    auto* group = canvas->gameObject().AddComponent<CanvasGroup>();
    // The group sits on the canvas, above the probe, and disables it without changing the probe's
    // own flag. The selection outlasts this, which is why Selected comes back when the group
    // allows interaction again.
    group->SetInteractable(false);
    EXPECT_EQ(probe->shown.back().first, State::Disabled);
    group->SetInteractable(true);
    EXPECT_EQ(probe->shown.back().first, State::Selected);
    // Unlike the group, the control's own flag gives up the selection.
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
    // Disabling dropped the selection, so it is set again; otherwise the submit would reach
    // nothing and the unchanged count would prove little.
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
        // The area stretches over the slider, so the handle's anchor inside it is a fraction of
        // the slider's width.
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
    // Two of these five calls raise an event: 0.5 as a change, and 7 after being cut to the
    // default maximum of 1. The repeated 0.5 and the 1 that is already there raise none, nor does
    // the silent 0.25.
    slider->SetValue(0.5f);
    slider->SetValue(0.5f);
    slider->SetValue(7.0f);
    slider->SetValue(1.0f);
    slider->SetValueWithoutNotify(0.25f);
    EXPECT_EQ(values, (std::vector<float>{0.5f, 1.0f}));
    // The silent change still moves the handle and the fill.
    EXPECT_FLOAT_EQ(slider->handleRect()->anchorMin().x, 0.25f);
    EXPECT_FLOAT_EQ(slider->fillRect()->anchorMax().x, 0.25f);
    values.clear();
    slider->SetMaxValue(10.0f); // 0.25 is still inside: no event
    // Rounding turns 0.25 into 0, and raising the minimum then lifts 0 to 2; both are real changes
    // and raise events.
    slider->SetWholeNumbers(true);
    slider->SetMinValue(2.0f);
    EXPECT_EQ(values, (std::vector<float>{0.0f, 2.0f}));
    EXPECT_FLOAT_EQ(slider->normalizedValue(), 0.0f);
    // Halfway between 2 and 10.
    slider->SetNormalizedValue(0.5f);
    EXPECT_FLOAT_EQ(slider->value(), 6.0f);
}

TEST_F(SliderTest, PressingAndDraggingMoveTheValue) {
    Slider* slider = MakeSlider();
    // The slider covers x 300 to 500, so 350 is 50 / 200 along it. A press on the track jumps
    // straight to that value.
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
    // One event each for 0.25, 0.75 and 1; the release adds none.
    EXPECT_EQ(values.size(), 3u);
}

using ToggleTest = UiEventTest;

TEST_F(ToggleTest, GroupKeepsOneOnAndEventsOnlyOnChange) {
    Canvas* canvas = MakeRaycastCanvas();
    auto* group = canvas->gameObject().AddComponent<ToggleGroup>();
    std::vector<std::string> log;
    std::vector<Toggle*> toggles;
    for (int i = 0; i < 3; ++i) {
        // The toggles are centred at x 300, 400 and 500, with gaps between them, so a click at 400
        // hits the second one alone.
        auto* toggle = Make<Toggle>("t" + std::to_string(i), *canvas, {50, 50}, {-100.0f + 100.0f * i, 0});
        toggle->gameObject().AddComponent<Image>();
        toggle->SetGroup(group);
        toggle->onValueChanged().AddListener(
            [&log, i](bool on) { log.push_back(std::to_string(i) + (on ? " on" : " off")); });
        toggles.push_back(toggle);
    }
    toggles[0]->SetIsOn(true);
    ClickAt({400, 300}); // the middle one
    // The group turns the old toggle off before the new one reports on, so listeners see the
    // events in that order.
    EXPECT_EQ(log, (std::vector<std::string>{"0 on", "0 off", "1 on"}));
    log.clear();
    ClickAt({400, 300}); // the last one on stays on
    EXPECT_TRUE(toggles[1]->isOn());
    EXPECT_EQ(log, std::vector<std::string>{});
    // Now a click may turn off the one that is on and leave the group empty.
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
    // Setting the graphic applies the current off value at once, without waiting for a change.
    EXPECT_FLOAT_EQ(mark->rendererColor().a, 0.0f);
    // With no transition the mark is fully visible right after the setter, with no frame run.
    toggle->SetToggleTransition(Toggle::ToggleTransition::None);
    toggle->SetIsOn(true);
    EXPECT_FLOAT_EQ(mark->rendererColor().a, 1.0f);
}

class NavigationTest : public UiEventTest {
protected:
    // A 3 × 3 grid of 100 × 50 buttons 150 apart across and 100 apart down; grid[row][column], row 0 on top.
    void MakeGrid() {
        Canvas* canvas = MakeRaycastCanvas();
        for (int row = 0; row < 3; ++row) {
            for (int column = 0; column < 3; ++column) {
                // Names carry row then column, so \"b12\" is the middle row's right end. Screen y
                // points up, hence 1 - row: the top row lands at +100.
                grid[row][column] =
                    Make<Button>("b" + std::to_string(row) + std::to_string(column), *canvas, {100, 50},
                                 {150.0f * static_cast<float>(column - 1), 100.0f * static_cast<float>(1 - row)});
            }
        }
    }
    // Returns a name rather than a pointer, so a failed check prints readable text.
    [[nodiscard]] std::string Selected() const {
        const GameObject* selected = events->currentSelectedGameObject();
        return selected != nullptr ? selected->name() : "none";
    }
    void Press(UIKey key) {
        input->Key(key);
        Frame();
    }
    Button* grid[3][3] = {};
};

TEST_F(NavigationTest, AutomaticPicksTheNearestControlStraightAhead) {
    MakeGrid();
    struct Case {
        int row, column;
        UIKey key;
        const char* expected;
    };
    // Where nothing lies in the direction, as left of b00 or below b22, the selection stays put.
    const Case cases[] = {
        {1, 1, UIKey::Left, "b10"}, {1, 1, UIKey::Right, "b12"}, {1, 1, UIKey::Up, "b01"},
        {1, 1, UIKey::Down, "b21"}, {0, 0, UIKey::Right, "b01"}, {0, 0, UIKey::Down, "b10"},
        {0, 0, UIKey::Left, "b00"}, {2, 2, UIKey::Down, "b22"},  {2, 2, UIKey::Up, "b12"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "from b" << c.row << c.column << " key " << static_cast<int>(c.key));
        events->SetSelectedGameObject(&grid[c.row][c.column]->gameObject());
        Press(c.key);
        EXPECT_EQ(Selected(), c.expected);
    }
    // Controls that are not interactable or take no part in navigation are passed over.
    grid[1][1]->SetInteractable(false);
    grid[2][1]->SetNavigation(Selectable::NavigationMode::None);
    // The centre and the button below it are out. By plain distance b10 and b12 are closest, but
    // they lie 150 aside for 100 down, while b20 is 150 aside for 200 down and so more nearly
    // straight ahead. Its mirror image b22 is just as good; the one created first is expected.
    events->SetSelectedGameObject(&grid[0][1]->gameObject());
    Press(UIKey::Down);
    EXPECT_EQ(Selected(), "b20") << "the nearest one left below";
}

TEST_F(NavigationTest, ModesLimitTheAxesWrapAroundAndFollowExplicitTargets) {
    MakeGrid();
    Button* corner = grid[1][2];
    corner->SetNavigation(Selectable::NavigationMode::Horizontal);
    events->SetSelectedGameObject(&corner->gameObject());
    Press(UIKey::Up);
    EXPECT_EQ(Selected(), "b12") << "horizontal only";
    Press(UIKey::Right);
    EXPECT_EQ(Selected(), "b12") << "nothing further right";
    corner->SetWrapAround(true);
    // With the outer rows off, wrapping has b10 and b11 to choose from and must take the far one.
    for (Button* other : {grid[0][0], grid[0][1], grid[0][2], grid[2][0], grid[2][1], grid[2][2]}) {
        other->gameObject().SetActive(false); // one row left
    }
    Press(UIKey::Right);
    EXPECT_EQ(Selected(), "b10") << "wrapped to the far end";

    // The wrap has just left the selection on this button, so the next key press starts from it.
    Button* start = grid[1][0];
    start->SetNavigation(Selectable::NavigationMode::Explicit);
    start->SetSelectOnRight(corner);
    Press(UIKey::Right);
    EXPECT_EQ(Selected(), "b12") << "explicit target, skipping the nearer one";
    events->SetSelectedGameObject(&start->gameObject());
    Press(UIKey::Left);
    EXPECT_EQ(Selected(), "b10") << "no explicit target: stays";
    // b11 is the plain neighbour to the right, whatever the explicit target says.
    EXPECT_EQ(start->FindSelectable(Vector3::right), grid[1][1]) << "the search itself ignores the mode";
}

TEST_F(NavigationTest, HeldArrowRepeatsAfterADelayAndSubmitFollowsTheMove) {
    Canvas* canvas = MakeRaycastCanvas();
    std::vector<std::string> clicked;
    // Five rows 60 apart going down from y 200. The last one leaves room below row3, so a stray
    // move after the key is lifted would show.
    for (int i = 0; i < 5; ++i) {
        auto* button =
            Make<Button>("row" + std::to_string(i), *canvas, {100, 40}, {0, 200.0f - 60.0f * static_cast<float>(i)});
        button->onClick().AddListener([&clicked, i] { clicked.push_back("row" + std::to_string(i)); });
    }
    events->SetSelectedGameObject(GameObject::Find("row0"));
    input->Hold(UIKey::Down);
    Frame();
    EXPECT_EQ(Selected(), "row1");
    int frames = 0;
    // The cap ends the loop if no repeat ever comes, and the check after it then fails.
    while (Selected() == "row1" && frames < 100) {
        Frame();
        ++frames;
    }
    EXPECT_EQ(Selected(), "row2");
    // The frame of the press is counted too, hence the + 1. Moves fall on whole frames, so the
    // time may be off by up to one and a half of them.
    EXPECT_NEAR(static_cast<float>(frames + 1) / 60.0f, 0.5f, 1.5f / 60.0f) << "the first repeat waits half a second";
    frames = 0;
    while (Selected() == "row2" && frames < 100) {
        Frame();
        ++frames;
    }
    // Counted from one move to the next: 0.1 seconds is six frames.
    EXPECT_NEAR(static_cast<float>(frames) / 60.0f, 0.1f, 1.5f / 60.0f) << "then ten moves a second";
    input->Lift(UIKey::Down);
    // A full second, long enough for ten more repeats had the key still counted as held.
    for (int i = 0; i < 60; ++i) {
        Frame();
    }
    EXPECT_EQ(Selected(), "row3") << "released: no more moves";
    // Submit goes to wherever the selection has moved, not to the row it started from.
    input->Key(UIKey::Submit);
    Frame();
    EXPECT_EQ(clicked, std::vector<std::string>{"row3"});
}

TEST_F(NavigationTest, SliderStepsAlongItsAxisAndNavigatesAcross) {
    Canvas* canvas = MakeRaycastCanvas();
    auto* above = Make<Button>("above", *canvas, {100, 40}, {0, 100});
    auto* slider = Make<Slider>("slider", *canvas, {200, 20});
    (void)above;
    struct Case {
        Slider::Direction direction;
        bool wholeNumbers;
        UIKey key;
        float expected;
    };
    // From 10 between 0 and 20: a tenth of the range is 2, whole numbers step by 1.
    const Case cases[] = {
        {Slider::Direction::LeftToRight, false, UIKey::Right, 12.0f},
        {Slider::Direction::LeftToRight, false, UIKey::Left, 8.0f},
        {Slider::Direction::RightToLeft, false, UIKey::Right, 8.0f},
        {Slider::Direction::LeftToRight, true, UIKey::Right, 11.0f},
        {Slider::Direction::BottomToTop, true, UIKey::Down, 9.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "direction " << static_cast<int>(c.direction) << " key "
                                        << static_cast<int>(c.key));
        slider->SetDirection(c.direction);
        slider->SetWholeNumbers(c.wholeNumbers);
        // The range comes before the value; with the default maximum of 1 still in place, 10 would
        // be cut to 1.
        slider->SetMinValue(0);
        slider->SetMaxValue(20);
        slider->SetValue(10);
        events->SetSelectedGameObject(&slider->gameObject());
        Press(c.key);
        // A key along the axis is used up by the slider, so the selection does not move as well.
        EXPECT_EQ(Selected(), "slider");
        EXPECT_NEAR(slider->value(), c.expected, 1e-4f);
    }
    // The last case left the slider upright, where Up would change its value; lying flat, it
    // passes Up on to navigation.
    slider->SetDirection(Slider::Direction::LeftToRight);
    Press(UIKey::Up);
    EXPECT_EQ(Selected(), "above") << "across its axis the selection moves on";
}

} // namespace
} // namespace Engine

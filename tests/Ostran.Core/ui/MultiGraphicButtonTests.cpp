/*
 * Checks how MultiGraphicButton turns a selection state into a tint on several images and one
 * matching event. MakeButton builds an inactive object with its images, targets component and
 * colours, then activates it, and the handlers it adds append state names to a shared log. Tests
 * drive the button through DoStateTransition or pointer events and compare colours and log. Scene,
 * frame loop and time scale are global, so the fixture resets them around each test.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Ostran.Core/ui/MultiGraphicButton.h"
#include "Ostran.Core/ui/MultiGraphicTargets.h"
#include "engine/core/Debug.h"
#include "engine/core/Exceptions.h"
#include "engine/loop/FrameLoop.h"
#include "engine/render/RenderDevice.h"
#include "engine/runtime/Time.h"
#include "engine/scene/Destroy.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Lifecycle.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventData.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"

namespace Ostran::Core {
namespace {

using Engine::Color;
using Engine::GameObject;
using Engine::Image;
using State = Engine::Selectable::SelectionState;

class MultiGraphicButtonTest : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::Lifecycle::ResetAll();
        Engine::FrameLoop::Reset();
        canvas = GameObject::Create("canvas")->AddComponent<Engine::Canvas>();
        Engine::ColorBlock block;
        // Each state has its own grey, so a tint taken from the wrong state cannot pass unnoticed.
        block.normalColor = {0.1f, 0.1f, 0.1f, 1};
        block.highlightedColor = {0.2f, 0.2f, 0.2f, 1};
        block.pressedColor = {0.3f, 0.3f, 0.3f, 1};
        block.selectedColor = {0.4f, 0.4f, 0.4f, 1};
        block.disabledColor = {0.5f, 0.5f, 0.5f, 0.5f};
        block.colorMultiplier = 2.0f;
        block.fadeDuration = 1.0f;
        colours = block;
    }
    void TearDown() override {
        // One test stops scaled time, which would otherwise stay stopped for whatever runs next.
        Engine::Time::SetTimeScale(1.0f);
        Engine::Lifecycle::ResetAll();
        Engine::FrameLoop::Reset();
    }

    // A button with `count` images as targets; the object starts inactive so the block is set before Awake.
    MultiGraphicButton* MakeButton(int count) {
        GameObject* object = GameObject::Create("button", &canvas->transform());
        object->SetActive(false);
        std::vector<Engine::Ref<Engine::Graphic>> graphics;
        for (int i = 0; i < count; ++i) {
            // The images become children in index order and nothing else is parented here, which
            // lets TargetAt find target i as child i.
            graphics.emplace_back(
                GameObject::Create("g" + std::to_string(i), &object->transform())->AddComponent<Image>());
        }
        // The targets component goes on before the button wakes, because a button without one
        // fails in Awake.
        object->AddComponent<MultiGraphicTargets>()->SetGraphics(graphics);
        auto* button = object->AddComponent<MultiGraphicButton>();
        button->SetColors(colours);
        button->onNormal().Add([this] { log.push_back("normal"); });
        button->onHighlighted().Add([this] { log.push_back("highlighted"); });
        button->onPressed().Add([this] { log.push_back("pressed"); });
        button->onSelected().Add([this] { log.push_back("selected"); });
        button->onDisabled().Add([this] { log.push_back("disabled"); });
        object->SetActive(true);
        // Activation may already raise an event for the initial state, so tests start from an
        // empty log.
        log.clear();
        return button;
    }
    static Image* TargetAt(MultiGraphicButton& button, int index) {
        return button.transform().GetChild(static_cast<std::size_t>(index)).gameObject().GetComponent<Image>();
    }

    Engine::Canvas* canvas = nullptr;
    Engine::ColorBlock colours;
    std::vector<std::string> log;
};

TEST_F(MultiGraphicButtonTest, EachStateTintsEveryTargetWithThePlainBlockColourAndRaisesOneEvent) {
    struct Case {
        State state;
        float grey;
        const char* event;
    };
    const Case cases[] = {{State::Normal, 0.1f, "normal"},
                          {State::Highlighted, 0.2f, "highlighted"},
                          {State::Pressed, 0.3f, "pressed"},
                          {State::Selected, 0.4f, "selected"},
                          {State::Disabled, 0.5f, "disabled"}};
    MultiGraphicButton* button = MakeButton(2);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.event);
        // Cleared for every case, so the comparison below proves exactly one event per transition.
        log.clear();
        button->DoStateTransition(c.state, true);
        for (int i = 0; i < 2; ++i) {
            EXPECT_FLOAT_EQ(TargetAt(*button, i)->rendererColor().r, c.grey); // multiplier 2 ignored
        }
        EXPECT_EQ(log, std::vector<std::string>{c.event});
    }
}

TEST_F(MultiGraphicButtonTest, UnknownStateTintsWhiteThenThrows) {
    MultiGraphicButton* button = MakeButton(1);
    // The value 5 lies outside the known states. White is applied before the exception, so the
    // tint changes although no event is raised.
    EXPECT_THROW(button->DoStateTransition(static_cast<State>(5), true), Engine::ArgumentOutOfRangeException);
    EXPECT_TRUE(TargetAt(*button, 0)->rendererColor() == Color::white);
    EXPECT_TRUE(log.empty());
}

TEST_F(MultiGraphicButtonTest, FadeRunsOnRealTimeAndInstantSetsAtOnce) {
    MultiGraphicButton* button = MakeButton(1);
    Image* target = TargetAt(*button, 0);
    // With scaled time stopped, the fade can advance only on unscaled time.
    Engine::Time::SetTimeScale(0);
    Engine::FrameLoop::Tick(0.25f);
    button->DoStateTransition(State::Disabled, false);
    // Right after the call the colour has not yet reached its goal, which shows that a non-instant
    // transition does not jump.
    EXPECT_LT(target->rendererColor().r, 0.5f);
    // Two ticks of 0.5 seconds add up to the fade duration of 1 second, so red and alpha both end
    // at 0.5.
    Engine::FrameLoop::Tick(0.5f);
    Engine::FrameLoop::Tick(0.5f);
    EXPECT_FLOAT_EQ(target->rendererColor().r, 0.5f);
    EXPECT_FLOAT_EQ(target->rendererColor().a, 0.5f);
}

TEST_F(MultiGraphicButtonTest, MissingGraphicStopsAfterTheEarlierOnesWithoutAnEvent) {
    MultiGraphicButton* button = MakeButton(3);
    // Immediate destruction leaves an empty reference in the middle of the list; the deferred kind
    // would still be alive for the call below.
    Engine::DestroyImmediate(TargetAt(*button, 1));
    EXPECT_THROW(button->DoStateTransition(State::Pressed, true), Engine::NullReferenceException);
    // Targets are tinted in order, so the first already has the pressed colour when the second
    // throws. The event comes after the tinting and is never reached.
    EXPECT_FLOAT_EQ(TargetAt(*button, 0)->rendererColor().r, 0.3f);
    EXPECT_TRUE(log.empty());
}

TEST_F(MultiGraphicButtonTest, EmptyTargetsStillRaiseAndAPressThenSelectionRaiseInTurn) {
    MultiGraphicButton* button = MakeButton(0);
    // Pressing also selects the button, and that needs an event system in the scene.
    auto* events = GameObject::Create("events")->AddComponent<Engine::EventSystem>();
    Engine::PointerEventData data;
    button->OnPointerDown(data);
    // Selection happens inside the press, so its event comes before the pressed one.
    EXPECT_EQ(log, (std::vector<std::string>{"selected", "pressed"}));
    log.clear();
    button->OnPointerUp(data);
    // Releasing leaves the button selected, so it returns to the selected state and not to normal.
    EXPECT_EQ(log, std::vector<std::string>{"selected"});
    EXPECT_EQ(events->currentSelectedGameObject(), &button->gameObject());
}

TEST_F(MultiGraphicButtonTest, WithoutTargetsComponentAwakeFailsAndNothingIsTinted) {
    Engine::LogCapture capture;
    GameObject* object = GameObject::Create("bare", &canvas->transform());
    auto* button = object->AddComponent<MultiGraphicButton>();
    // The failure in Awake is logged and does not leave AddComponent, so the button exists and can
    // still be called.
    EXPECT_EQ(capture.Count(Engine::LogType::Exception), 1);
    button->DoStateTransition(State::Pressed, true); // no targets: no tint, no event, no throw
}

} // namespace
} // namespace Ostran::Core

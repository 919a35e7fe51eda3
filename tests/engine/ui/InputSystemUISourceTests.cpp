/*
 * Drives the UI event system along the real input path: VirtualInput feeds the devices,
 * InputSystem turns that into per-frame state, and InputSystemUISource hands it to the
 * StandaloneInputModule. The first test follows a click and a submit through to a button. For
 * wheel, text and key queries the tests read a source of their own and call InputSystem::Update
 * directly, so no module stands in between.
 */
#include <memory>

#include <gtest/gtest.h>

#include "engine/input/InputSystem.h"
#include "engine/input/VirtualInput.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputSystemUISource.h"
#include "tests/engine/ui/UiFixture.h"

namespace Engine {
namespace {

// The event system driven by the real input devices, fed by the virtual player.
class InputSystemUISourceTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        InputSystem::Reset();
        hooks = InputSystem::Install(nullptr);
        GameObject* object = GameObject::Create("EventSystem");
        events = object->AddComponent<EventSystem>();
        object->AddComponent<StandaloneInputModule>()->SetInputSource(std::make_unique<InputSystemUISource>());
        Frame();
    }
    void TearDown() override {
        // Undoes SetUp in reverse: the hooks go before the input system is reset, and the base
        // fixture comes last.
        hooks = {};
        InputSystem::Reset();
        UiTest::TearDown();
    }
    static void Frame() {
        // Layout runs before the tick, so the pointer events handled in it meet current
        // rectangles.
        Canvas::ForceUpdateCanvases();
        FrameLoop::Tick(1.0f / 60.0f);
    }

    InputHooks hooks;
    EventSystem* events = nullptr;
};

TEST_F(InputSystemUISourceTest, MouseClicksAButtonAndTheWheelAndKeysArrive) {
    Canvas* canvas = MakeCanvas();
    canvas->gameObject().AddComponent<GraphicRaycaster>();
    auto* button = Make<Button>("button", *canvas);
    button->gameObject().AddComponent<Image>();
    int clicks = 0;
    button->onClick().AddListener([&clicks] { ++clicks; });
    VirtualInput::MoveMouseTo({400, 300});
    // Press and release get a frame each, so the module sees both edges of the click.
    VirtualInput::Press(MouseButtonId::Left);
    Frame();
    VirtualInput::Release(MouseButtonId::Left);
    Frame();
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(events->IsPointerOverGameObject());
    VirtualInput::Press(Key::Enter); // submit on the selected button
    Frame();
    EXPECT_EQ(clicks, 2);
    InputSystemUISource source;
    VirtualInput::Scroll(-2);
    VirtualInput::Type("é");
    InputSystem::Update();
    EXPECT_FLOAT_EQ(source.mouseScrollDelta().y, -2.0f);
    EXPECT_EQ(source.typedText(), "é");
}

TEST_F(InputSystemUISourceTest, EditingChordsNeedCtrlAndHeldKeysStayDown) {
    InputSystemUISource source;
    struct Case {
        Key key;
        UIKey chord;
    };
    for (const Case c : {Case{Key::A, UIKey::SelectAll}, Case{Key::C, UIKey::Copy}, Case{Key::X, UIKey::Cut},
                         Case{Key::V, UIKey::Paste}}) {
        SCOPED_TRACE(static_cast<int>(c.chord));
        VirtualInput::Press(c.key);
        InputSystem::Update();
        EXPECT_FALSE(source.GetKeyDown(c.chord)) << "the letter alone types";
        // The letter goes up and down again between two updates, yet must count as a new press now
        // that Ctrl is held.
        VirtualInput::Release(c.key);
        VirtualInput::Press(Key::LeftCtrl);
        VirtualInput::Press(c.key);
        InputSystem::Update();
        EXPECT_TRUE(source.GetKeyDown(c.chord));
        VirtualInput::Release(c.key);
        VirtualInput::Release(Key::LeftCtrl);
        // Takes in both releases, so the next case starts with neither key held.
        InputSystem::Update();
    }
    // The right-hand Shift alone has to answer for UIKey::Shift.
    VirtualInput::Press(Key::RightShift);
    VirtualInput::Press(Key::LeftArrow);
    InputSystem::Update();
    InputSystem::Update(); // a later frame: pressed no more, still held
    EXPECT_TRUE(source.GetKey(UIKey::Shift));
    EXPECT_TRUE(source.GetKey(UIKey::Left));
    EXPECT_FALSE(source.GetKeyDown(UIKey::Left));
    VirtualInput::Release(Key::RightShift);
    VirtualInput::Release(Key::LeftArrow);
    InputSystem::Update();
    EXPECT_FALSE(source.GetKey(UIKey::Shift));
    EXPECT_FALSE(source.GetKey(UIKey::Left));
}

} // namespace
} // namespace Engine

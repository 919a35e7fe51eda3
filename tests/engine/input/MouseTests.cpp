/*
 * Checks what the mouse reports after simulated motion, scrolling, clicks and warps. Input is
 * queued, Frame applies it, and the values are read from the shared Mouse::current(). Position
 * stays until changed, while delta, scroll and button edges belong to one frame and are gone in
 * the next. The final test reads no input and looks only at value types and control paths.
 */
#include "engine/core/Exceptions.h"
#include "engine/input/Mouse.h"
#include "tests/engine/input/InputTestFixture.h"

namespace Engine::Tests {
namespace {

using MouseTest = InputTest;

// Delta covers the whole frame, not the last event: (100,20) followed by a further (10,30) gives
// (110,50), counted from a start at the origin.
TEST_F(MouseTest, PositionIsFromTheBottomLeftAndDeltaLastsOneFrame) {
    const Mouse& mouse = Mouse::current();
    VirtualInput::MoveMouseTo({100.0f, 20.0f});
    VirtualInput::MoveMouseTo({110.0f, 50.0f});
    Frame();
    EXPECT_EQ(mouse.position().value(), Vector2(110.0f, 50.0f));
    EXPECT_EQ(mouse.position().y().ReadValue<float>(), 50.0f);
    EXPECT_EQ(mouse.delta().value(), Vector2(110.0f, 50.0f)) << "the motion of the whole frame";
    Frame();
    EXPECT_EQ(mouse.position().value(), Vector2(110.0f, 50.0f));
    EXPECT_EQ(mouse.delta().value(), Vector2(0.0f, 0.0f));
}

// A notch counts as 120, so -2 notches give -240 and half a notch gives 60. These products are
// exact in float, which allows a plain equality check.
TEST_F(MouseTest, ScrollCountsPlatformStepsPerNotchForOneFrame) {
    struct Case {
        float notches;
        float expected;
    };
    for (const Case c : {Case{1.0f, 120.0f}, {-2.0f, -240.0f}, {0.5f, 60.0f}}) {
        SCOPED_TRACE(c.notches);
        VirtualInput::Scroll(c.notches);
        Frame();
        EXPECT_EQ(Mouse::current().scroll().y().ReadValue<float>(), c.expected);
        // The empty frame shows scroll returning to zero, and it also keeps one case from adding
        // to the next.
        Frame();
        EXPECT_EQ(Mouse::current().scroll().value(), Vector2(0.0f, 0.0f));
    }
    VirtualInput::Scroll(1.0f);
    VirtualInput::Scroll(1.0f);
    Frame();
    EXPECT_EQ(Mouse::current().scroll().y().ReadValue<float>(), 240.0f) << "notches in one frame add up";
}

// Focus loss releases both held buttons in the next frame, with an up edge just as a real release
// would give.
TEST_F(MouseTest, ButtonsHaveEdgesAndFocusLossReleasesThem) {
    const Mouse& mouse = Mouse::current();
    VirtualInput::Press(MouseButtonId::Left);
    VirtualInput::Press(MouseButtonId::Right);
    Frame();
    EXPECT_TRUE(mouse.leftButton().wasPressedThisFrame());
    EXPECT_TRUE(mouse.rightButton().isPressed());
    EXPECT_FALSE(mouse.middleButton().isPressed());
    VirtualInput::LoseFocus();
    Frame();
    EXPECT_TRUE(mouse.leftButton().wasReleasedThisFrame());
    EXPECT_FALSE(mouse.rightButton().isPressed());
}

// A warp changes the position but leaves delta at zero, unlike MoveMouseTo, so code that turns
// motion into movement does not see a jump.
TEST_F(MouseTest, WarpWithoutAWindowMovesThePositionNextFrame) {
    Mouse::current().WarpCursorPosition({959.0f, 539.0f});
    Frame();
    EXPECT_EQ(Mouse::current().position().value(), Vector2(959.0f, 539.0f));
    EXPECT_EQ(Mouse::current().delta().value(), Vector2(0.0f, 0.0f)) << "a warp is no motion of the player's";
}

// A control can be read only as its own value type: the position is a Vector2 and a button is not.
// An axis of a vector control is a control itself, and its path extends that of its parent.
TEST(InputControl, ReadingTheWrongTypeThrows) {
    EXPECT_THROW((void)Mouse::current().position().ReadValue<float>(), InvalidOperationException);
    EXPECT_THROW((void)Mouse::current().leftButton().ReadValue<Vector2>(), InvalidOperationException);
    EXPECT_EQ(Mouse::current().scroll().y().path(), "<Mouse>/scroll/y");
}

} // namespace
} // namespace Engine::Tests

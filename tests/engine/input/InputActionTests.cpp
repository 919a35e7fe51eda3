/*
 * Follows single actions through their phases, callbacks and per-frame edges as virtual input
 * arrives. Button, value and pass-through actions react differently to the same kind of change,
 * and the tests pin this down by logging callbacks in order and comparing the log after each
 * Frame(). Later tests cover callbacks that disable, destroy or throw during the update, bindings
 * that are refused, and lookups in an asset. Handlers capture local variables by reference, so the
 * logs and counters have to live as long as the actions are raised.
 */
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Debug.h"
#include "engine/core/Exceptions.h"
#include "engine/input/InputAction.h"
#include "engine/input/InputActionAsset.h"
#include "engine/input/InputActionReference.h"
#include "engine/input/Keyboard.h"
#include "engine/input/Mouse.h"
#include "tests/engine/input/InputTestFixture.h"

namespace Engine::Tests {
namespace {

using InputActionTest = InputTest;
using Log = std::vector<std::string>;

// Groups the four per-frame answers of an action so that one comparison checks them together and a
// failure can't hide behind an earlier one. The order in the braces is pressed, down, up,
// triggered.
struct Edges {
    bool pressed, down, up, triggered;
    bool operator==(const Edges&) const = default;
};

Edges Read(const InputAction& a) {
    return {a.IsPressed(), a.WasPressedThisFrame(), a.WasReleasedThisFrame(), a.triggered()};
}

TEST_F(InputActionTest, ButtonCallbacksRunStartedPerformedCanceled) {
    InputAction jump("Jump", InputActionType::Button);
    jump.AddBinding("<Keyboard>/space");
    Log log;
    RecordFloat(jump, log);
    EXPECT_EQ(jump.phase(), InputActionPhase::Disabled);
    jump.Enable();
    EXPECT_EQ(jump.phase(), InputActionPhase::Waiting);

    VirtualInput::Press(Key::Space);
    Frame();
    EXPECT_EQ(log, (Log{"started(1)", "performed(1)"}));
    EXPECT_EQ(jump.phase(), InputActionPhase::Performed);
    EXPECT_EQ(Read(jump), (Edges{true, true, false, true}));
    // No input is queued for this frame: the key stays held, but the press and the trigger belong
    // to the frame before.
    Frame();
    EXPECT_EQ(Read(jump), (Edges{true, false, false, false})) << "edges last one frame";
    VirtualInput::Release(Key::Space);
    Frame();
    EXPECT_EQ(log, (Log{"started(1)", "performed(1)", "canceled(0)"}));
    EXPECT_EQ(jump.phase(), InputActionPhase::Waiting);
    EXPECT_EQ(Read(jump), (Edges{false, false, true, false}));
}

TEST_F(InputActionTest, PressAndReleaseInOneFrameRunTheWholeCycle) {
    InputAction click("Click", InputActionType::Button);
    click.AddBinding("<Mouse>/leftButton");
    Log log;
    RecordPhases(click, log);
    click.Enable();
    // Both events wait in the queue for the same update. They must be handled one by one;
    // comparing only the state before and after the frame would show no change and lose the click.
    VirtualInput::Press(MouseButtonId::Left);
    VirtualInput::Release(MouseButtonId::Left);
    Frame();
    EXPECT_EQ(log, (Log{"started", "performed", "canceled"}));
    // Not pressed at the end of the frame, yet both edges and the trigger are set.
    EXPECT_EQ(Read(click), (Edges{false, true, true, true}));
    Frame();
    EXPECT_EQ(Read(click), (Edges{false, false, false, false}));
}

TEST_F(InputActionTest, EnableAndDisableAreIdempotentAndKeepTheHeldState) {
    InputAction drag("Drag", InputActionType::Button);
    drag.AddBinding("<Mouse>/leftButton");
    Log log;
    RecordPhases(drag, log);
    drag.Enable();
    VirtualInput::Press(MouseButtonId::Left);
    Frame();
    drag.Enable(); // every frame, as the interaction controller does
    Frame();
    EXPECT_EQ(log, (Log{"started", "performed"}));
    EXPECT_TRUE(drag.IsPressed());

    // The cancel comes from Disable itself: the log is checked with no frame in between. The
    // second call finds the action already disabled and adds nothing.
    drag.Disable();
    drag.Disable();
    EXPECT_EQ(log, (Log{"started", "performed", "canceled"})) << "disabling cancels once";
    EXPECT_EQ(drag.phase(), InputActionPhase::Disabled);
    EXPECT_EQ(Read(drag), (Edges{false, false, false, false})) << "a disabled action reports nothing";
    EXPECT_EQ(drag.ReadValue<float>(), 0.0f);
    Frame();

    drag.Enable(); // the button is still down
    // The action picks up the held button without a callback, so the log stays at the three
    // entries from before. A press reported here would start a second drag that the player never
    // made.
    Frame();
    EXPECT_EQ(Read(drag), (Edges{true, false, false, false})) << "held again, but no new press";
    EXPECT_EQ(log.size(), 3u);
    VirtualInput::Release(MouseButtonId::Left);
    Frame();
    EXPECT_EQ(Read(drag), (Edges{false, false, true, false})) << "the release still ends the drag";
}

TEST_F(InputActionTest, EdgesWhileDisabledAreNotReportedLater) {
    InputAction a("A", InputActionType::Button);
    a.AddBinding("<Keyboard>/a");
    VirtualInput::Press(Key::A);
    Frame();
    // No frame runs between this and the checks: enabling takes over the current state of the
    // control at once, but not the edge that led to it.
    a.Enable();
    EXPECT_FALSE(a.WasPressedThisFrame()) << "the press happened before the action listened";
    EXPECT_TRUE(a.IsPressed());
}

TEST_F(InputActionTest, ValueActionPerformsOnEveryChangeAndStartsFromHeldInput) {
    InputAction pointer("Pointer", InputActionType::Value, InputValueType::Vector2);
    pointer.AddBinding("<Mouse>/position");
    // The mouse moves before the action is enabled, so no later change would tell the action about
    // this position.
    VirtualInput::MoveMouseTo({10.0f, 20.0f});
    Frame();
    std::vector<Vector2> seen;
    (void)pointer.performed.Add([&](const InputAction::CallbackContext& c) { seen.push_back(c.ReadValue<Vector2>()); });
    // Unlike a button, a value action does raise callbacks for input that was there before it was
    // enabled, but only in the next update and not inside Enable.
    pointer.Enable();
    Frame();
    ASSERT_EQ(seen.size(), 1u) << "an input already actuated starts a value action in the next update";
    EXPECT_EQ(seen[0], Vector2(10.0f, 20.0f));
    VirtualInput::MoveMouseTo({30.0f, 5.0f});
    Frame();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(pointer.ReadValue<Vector2>(), Vector2(30.0f, 5.0f));
    EXPECT_EQ(pointer.ReadValue<Vector2>(), Mouse::current().position().value()) << "the ray and the tools agree";
    // The action holds a vector, and reading it as a float is an error and not a conversion.
    EXPECT_THROW((void)pointer.ReadValue<float>(), InvalidOperationException);
}

TEST_F(InputActionTest, ValueActionOnScrollCancelsWhenTheWheelRests) {
    InputAction zoom("Zoom", InputActionType::Value, InputValueType::Axis);
    zoom.AddBinding("<Mouse>/scroll/y");
    Log log;
    RecordFloat(zoom, log);
    zoom.Enable();
    // One notch reads as 120, so the second frame's -1 becomes -120.
    VirtualInput::Scroll(1.0f);
    Frame();
    VirtualInput::Scroll(-1.0f);
    Frame();
    // A frame without scrolling. The second frame first cancels the old notch and then starts the
    // new one, which makes three entries; this one only cancels the last.
    Frame();
    EXPECT_EQ(log,
              (Log{"started(120)", "performed(120)", "canceled(0)", "started(-120)", "performed(-120)", "canceled(0)"}))
        << "the wheel rests at the start of each update, before the next notch arrives";
}

TEST_F(InputActionTest, PassThroughReportsEveryChangeWithoutStartOrCancel) {
    InputAction any("Any", InputActionType::PassThrough);
    any.AddBinding("<Keyboard>/a");
    any.AddBinding("<Keyboard>/b");
    Log log;
    RecordFloat(any, log);
    any.Enable();
    // Three changes in one update give three callbacks. The last one reports 0 for the released A
    // although B is still down: a pass-through action forwards the control that changed and does
    // not pick the strongest one.
    VirtualInput::Press(Key::A);
    VirtualInput::Press(Key::B);
    VirtualInput::Release(Key::A);
    Frame();
    EXPECT_EQ(log, (Log{"performed(1)", "performed(1)", "performed(0)"}));
    EXPECT_EQ(any.phase(), InputActionPhase::Performed);
}

TEST_F(InputActionTest, TheMostActuatedBindingDrives) {
    InputAction fire("Fire", InputActionType::Button);
    fire.AddBinding("<Keyboard>/space");
    fire.AddBinding("<Mouse>/leftButton");
    Log log;
    RecordPhases(fire, log);
    fire.Enable();
    VirtualInput::Press(Key::Space);
    Frame();
    // The mouse button goes down before the key comes up, so some binding is held at each point.
    // In the reverse order the action would pass through rest and log a cancel and a new start.
    VirtualInput::Press(MouseButtonId::Left);
    VirtualInput::Release(Key::Space);
    Frame();
    EXPECT_EQ(log, (Log{"started", "performed"})) << "still held through the other binding";
    VirtualInput::Release(MouseButtonId::Left);
    Frame();
    EXPECT_EQ(log, (Log{"started", "performed", "canceled"}));
}

TEST_F(InputActionTest, CallbacksMayDisableOrDestroyActions) {
    auto asset = std::make_unique<InputActionAsset>("Game");
    InputActionMap& map = asset->AddActionMap("Map");
    // Both actions listen to the same key, so the second is still due when the first one's
    // callback destroys the asset that owns them.
    InputAction& first = map.AddAction("First", InputActionType::Button);
    first.AddBinding("<Keyboard>/q");
    InputAction& second = map.AddAction("Second", InputActionType::Button);
    second.AddBinding("<Keyboard>/q");
    int secondCalls = 0;
    (void)second.performed.Add([&](const InputAction::CallbackContext&) { ++secondCalls; });
    (void)first.performed.Add([&](const InputAction::CallbackContext&) { asset.reset(); });
    map.Enable();
    VirtualInput::Press(Key::Q);
    Frame(); // the asset goes away while the update runs over its actions
    // From here on map, first and second refer to destroyed objects and must not be used.
    EXPECT_EQ(asset, nullptr);
    EXPECT_EQ(secondCalls, 0);
    // One more event and update, to show that nothing of the destroyed actions is still
    // registered.
    VirtualInput::Release(Key::Q);
    Frame();

    InputAction a("A", InputActionType::Button);
    a.AddBinding("<Keyboard>/e");
    (void)a.performed.Add([&](const InputAction::CallbackContext&) { a.Disable(); });
    Log log;
    // Has to come after the disabling handler is added: the order of the log depends on it.
    // Disable runs inside the performed raise and logs "canceled" before this recorder gets its
    // own "performed".
    RecordPhases(a, log);
    a.Enable();
    VirtualInput::Press(Key::E);
    Frame();
    EXPECT_FALSE(a.enabled());
    EXPECT_EQ(log, (Log{"started", "canceled", "performed"}))
        << "the handler added first disables; the later ones of the same raise still run";
}

TEST_F(InputActionTest, AThrowingCallbackIsLoggedAndTheUpdateGoesOn) {
    InputAction a("A", InputActionType::Button);
    a.AddBinding("<Keyboard>/t");
    InputAction b("B", InputActionType::Button);
    b.AddBinding("<Keyboard>/t");
    (void)a.performed.Add([](const InputAction::CallbackContext&) { throw InvalidOperationException("boom"); });
    int bCalls = 0;
    (void)b.performed.Add([&](const InputAction::CallbackContext&) { ++bCalls; });
    a.Enable();
    b.Enable();
    // In place before the frame, since the exception is logged during the update and does not
    // reach the test.
    LogCapture capture;
    VirtualInput::Press(Key::T);
    Frame();
    EXPECT_TRUE(capture.Contains(LogType::Exception, "boom"));
    EXPECT_EQ(bCalls, 1);
}

TEST_F(InputActionTest, BindingsThatDoNotFitAreRejected) {
    struct Case {
        const char* what;
        InputActionType type;
        std::optional<InputValueType> expected;
        const char* path;
    };
    // No expected type means that the action type and the bindings decide. A button still refuses
    // the vector, because a mouse position cannot be pressed.
    for (const Case c : {Case{"unknown path", InputActionType::Value, std::nullopt, "<Keyboard>/hyper"},
                         {"unknown device", InputActionType::Value, std::nullopt, "<Gamepad>/buttonSouth"},
                         {"vector for a button", InputActionType::Button, std::nullopt, "<Mouse>/position"},
                         {"float for a vector", InputActionType::Value, InputValueType::Vector2, "<Keyboard>/a"}}) {
        SCOPED_TRACE(c.what);
        InputAction a("A", c.type, c.expected);
        EXPECT_THROW(a.AddBinding(c.path), ArgumentException);
        // The refused binding must leave no trace, so that a caller can catch the error and go on
        // with the action.
        EXPECT_TRUE(a.bindings().empty());
    }
    // With no type given, the first binding settles it: the delta makes this a vector action, and
    // a button no longer fits.
    InputAction mixed("Mixed");
    mixed.AddBinding("<Mouse>/delta");
    EXPECT_THROW(mixed.AddBinding("<Mouse>/leftButton"), ArgumentException);
    mixed.Enable();
    // The position is a vector and would fit; it is refused only because the action is enabled.
    EXPECT_THROW(mixed.AddBinding("<Mouse>/position"), InvalidOperationException);
}

TEST_F(InputActionTest, ReferencesAndLookupsFollowTheAsset) {
    auto asset = std::make_unique<InputActionAsset>("Game");
    InputActionMap& camera = asset->AddActionMap("Camera");
    InputAction& move = camera.AddAction("Move");
    asset->AddActionMap("Ui").AddAction("Move");
    // Lookups ignore case, and the address shows that the action stayed in place while another map
    // was added.
    EXPECT_EQ(asset->FindAction("camera/MOVE"), &move);
    EXPECT_EQ(asset->FindAction("Move"), &move) << "the first map that has it";
    EXPECT_EQ(asset->FindAction("Ui/Nope"), nullptr);
    EXPECT_THROW((void)asset->FindAction("Nope", true), KeyNotFoundException);
    // Since names are found without case, two that differ only in case would be ambiguous.
    EXPECT_THROW(camera.AddAction("move"), ArgumentException);
    EXPECT_THROW(asset->AddActionMap("CAMERA"), ArgumentException);
    EXPECT_EQ(move.fullName(), "Camera/Move");

    const InputActionReference reference(&move);
    EXPECT_EQ(reference.action(), &move);
    camera.Enable();
    EXPECT_TRUE(camera.enabled());
    EXPECT_FALSE(asset->FindActionMap("Ui")->enabled());
    asset.reset();
    // The reference does not keep the asset alive and notices that the action is gone, instead of
    // holding a dangling pointer.
    EXPECT_EQ(reference.action(), nullptr);
}

} // namespace
} // namespace Engine::Tests

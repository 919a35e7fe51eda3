/*
 * Feeds virtual key and mouse input to input actions and compares the callbacks they raise with an
 * expected sequence of started, performed and canceled. The usual path is to bind an action,
 * record its phases in a log, enable it, then alternate VirtualInput calls with Frame, because the
 * expectations are met only once a frame has processed the queued input. Frame also moves time on,
 * which is what lets holds run out. The last test adds an interaction of its own and loads its
 * action from JSON.
 */
#include <limits>
#include <string>
#include <vector>

#include "engine/core/Exceptions.h"
#include "engine/input/BuiltinInteractions.h"
#include "engine/input/InputActionAsset.h"
#include "engine/input/InputControl.h"
#include "tests/engine/input/InputTestFixture.h"

namespace Engine::Tests {
namespace {

using InteractionTest = InputTest;
using Log = std::vector<std::string>;

// Parameters travel as text pairs and are not checked here. AddBinding is where a bad name or
// value is refused, as BadInteractionsAreRejected shows.
InputBinding WithInteraction(std::string path, std::string interaction, std::vector<InputParameter> parameters = {}) {
    InputBinding b;
    b.path = std::move(path);
    b.interactions.push_back({std::move(interaction), std::move(parameters)});
    return b;
}

// The hold time counts from the frame that delivers the press, so the length of that first frame
// is not part of it.
TEST_F(InteractionTest, HoldPerformsAfterItsDurationAndCancelsOnEarlyRelease) {
    InputAction hold("Hold", InputActionType::Button);
    hold.AddBinding(WithInteraction("<Keyboard>/space", "Hold", {{"duration", "0.5"}}));
    Log log;
    RecordPhases(hold, log);
    hold.Enable();

    // After the press frame come 0.2 s and 0.1 s, so the release is seen 0.3 s into a hold of 0.5
    // s. The action has started but not performed, and it goes straight to canceled.
    VirtualInput::Press(Key::Space);
    Frame(0.1f);
    EXPECT_EQ(log, (Log{"started"}));
    Frame(0.2f);
    VirtualInput::Release(Key::Space);
    Frame(0.1f);
    EXPECT_EQ(log, (Log{"started", "canceled"})) << "let go after 0.3 s";

    log.clear();
    VirtualInput::Press(Key::Space);
    Frame(0.1f);
    // 0.3 s held is still short of 0.5 s, so no new entry may appear. The next 0.2 s brings the
    // hold to its full duration.
    Frame(0.3f);
    EXPECT_EQ(log, (Log{"started"}));
    Frame(0.2f); // 0.5 s after the press
    EXPECT_EQ(log, (Log{"started", "performed"}));
    EXPECT_TRUE(hold.triggered());
    EXPECT_EQ(hold.phase(), InputActionPhase::Performed);
    // The key stays down a whole second longer, twice the duration. A timer that was armed again
    // after performing would add entries here.
    Frame(1.0f);
    EXPECT_EQ(log.size(), 2u) << "performs once per hold";
    // A completed hold still ends with canceled on release, so listeners see an end both for an
    // early and for a full hold.
    VirtualInput::Release(Key::Space);
    Frame(0.1f);
    EXPECT_EQ(log, (Log{"started", "performed", "canceled"}));
}

// Runs the same hold under both time modes with the time scale at zero, then lets time run again.
// Both modes must end with the same log and differ only in when performed arrives.
TEST_F(InteractionTest, HoldRunsOnTheClockTheSettingsChoose) {
    struct Case {
        InputTimeMode mode;
        bool performedWhilePaused;
    };
    for (const Case c : {Case{InputTimeMode::Unscaled, true}, Case{InputTimeMode::Scaled, false}}) {
        SCOPED_TRACE(c.mode == InputTimeMode::Unscaled ? "unscaled" : "scaled");
        InputSettings settings;
        settings.timeMode = c.mode;
        InputSystem::SetSettings(settings);
        InputAction hold("Hold", InputActionType::Button);
        hold.AddBinding(WithInteraction("<Keyboard>/h", "Hold", {{"duration", "0.25"}}));
        Log log;
        RecordPhases(hold, log);
        hold.Enable();
        Time::SetTimeScale(0.0f); // the pause menu is open
        VirtualInput::Press(Key::H);
        // This frame delivers the press. The two after it add 0.4 s of unscaled time, more than
        // the 0.25 s needed, but 0 s of scaled time.
        Frame(0.1f);
        Frame(0.2f);
        Frame(0.2f);
        // Two entries mean started and performed. In scaled mode the log holds just started at
        // this point, so the comparison is false, as the case expects.
        EXPECT_EQ(log.size() == 2, c.performedWhilePaused);
        Time::SetTimeScale(1.0f);
        // The scaled hold now gathers 0.2 s and then 0.3 s, passing 0.25 s in the second frame.
        // The unscaled hold has already performed and must not do so again.
        Frame(0.2f);
        Frame(0.1f);
        EXPECT_EQ(log, (Log{"started", "performed"})) << "time runs again";
        // Lets the key go while the action and its log still exist, so the next case begins with
        // the key up and can press it afresh.
        VirtualInput::Release(Key::H);
        Frame();
    }
}

// Two bindings compete for one action, one plain and one with a hold. Whichever starts the action
// keeps control of it until it is canceled, and input from the other is not reported meanwhile.
TEST_F(InteractionTest, TheBindingThatStartsTheActionDrivesItUntilDone) {
    InputAction fire("Fire", InputActionType::Button);
    fire.AddBinding("<Keyboard>/space");
    fire.AddBinding(WithInteraction("<Mouse>/leftButton", "Hold", {{"duration", "0.2"}}));
    Log log;
    RecordPhases(fire, log);
    fire.Enable();
    // The plain binding needs no hold time, so one frame gives both started and performed.
    VirtualInput::Press(Key::Space);
    Frame(0.1f);
    VirtualInput::Press(MouseButtonId::Left);
    Frame(0.1f);
    Frame(0.3f); // the hold completes, but the space bar drives the action
    EXPECT_EQ(log, (Log{"started", "performed"}));
    // The mouse button is still down here, yet the action cancels, because only the release of the
    // driving key counts.
    VirtualInput::Release(Key::Space);
    Frame(0.1f);
    VirtualInput::Release(MouseButtonId::Left);
    Frame(0.1f);
    EXPECT_EQ(log, (Log{"started", "performed", "canceled"})) << "the hold never drove the action";

    log.clear();
    // The roles are swapped: the hold starts the action first and performs after its 0.2 s,
    // although the space bar went down in between.
    VirtualInput::Press(MouseButtonId::Left);
    Frame(0.1f);
    VirtualInput::Press(Key::Space); // the hold drives now; the key changes nothing
    Frame(0.3f);
    EXPECT_EQ(log, (Log{"started", "performed"}));
    VirtualInput::Release(MouseButtonId::Left);
    Frame(0.1f);
    // Once the hold lets go, the key that is still down takes the action over.
    EXPECT_EQ(log, (Log{"started", "performed", "canceled", "started", "performed"}));
    VirtualInput::Release(Key::Space);
    Frame(0.1f);
    EXPECT_EQ(log.back(), "canceled");
}

// The callback destroys the asset, and with it the action that is raising the event and a second
// action waiting on the same key. The update has to get through its remaining timeouts without
// touching either of them.
TEST_F(InteractionTest, ATimeoutCallbackMayDestroyTheAsset) {
    auto asset = std::make_unique<InputActionAsset>("Game");
    InputAction& hold = asset->AddActionMap("Map").AddAction("Hold", InputActionType::Button);
    hold.AddBinding(WithInteraction("<Keyboard>/g", "Hold", {{"duration", "0.1"}}));
    // Same key and same duration as the first action, so both timeouts fall due in one update and
    // the second is still pending when the asset goes.
    InputAction& other = asset->FindActionMap("Map")->AddAction("Other", InputActionType::Button);
    other.AddBinding(WithInteraction("<Keyboard>/g", "Hold", {{"duration", "0.1"}}));
    (void)hold.performed.Add([&](const InputAction::CallbackContext&) { asset.reset(); });
    asset->Enable();
    VirtualInput::Press(Key::G);
    Frame(0.05f);
    // The press was delivered in the frame before, so 0.2 s exceeds both 0.1 s holds at once. From
    // here on the references hold and other dangle and must not be used.
    Frame(0.2f); // both time out in this update; the first one's callback frees both
    EXPECT_EQ(asset, nullptr);
    // The key is released after its actions are gone, which would reach them if the input system
    // still kept them registered.
    VirtualInput::Release(Key::G);
    Frame(0.2f);
}

// The behaviour decides which edge performs. PressAndRelease performs on both edges and ends
// without a canceled entry, while PressOnly reports the release as canceled.
TEST_F(InteractionTest, PressBehaviours) {
    struct Case {
        const char* behavior;
        Log onPress;
        Log onRelease;
    };
    for (const Case& c :
         {Case{"PressOnly", {"started", "performed"}, {"canceled"}}, Case{"ReleaseOnly", {"started"}, {"performed"}},
          Case{"PressAndRelease", {"started", "performed"}, {"performed"}}}) {
        SCOPED_TRACE(c.behavior);
        InputAction press("Press", InputActionType::Button);
        press.AddBinding(WithInteraction("<Keyboard>/p", "press", {{"behavior", c.behavior}}));
        Log log;
        RecordPhases(press, log);
        press.Enable();
        VirtualInput::Press(Key::P);
        Frame();
        EXPECT_EQ(log, c.onPress);
        // Cleared between the edges so that the second comparison sees only what the release
        // added.
        log.clear();
        VirtualInput::Release(Key::P);
        Frame();
        EXPECT_EQ(log, c.onRelease);
        // Whichever way the release was reported, the action must be back at rest and ready for
        // another press.
        EXPECT_EQ(press.phase(), InputActionPhase::Waiting);
    }
}

// The errors must come from AddBinding itself, before the action is enabled. The cases cover an
// unknown interaction, an unknown parameter, text that is no number and numbers outside what is
// accepted.
TEST_F(InteractionTest, BadInteractionsAreRejected) {
    struct Case {
        const char* what;
        InputBinding binding;
    };
    for (const Case& c : {Case{"unknown", WithInteraction("<Keyboard>/a", "DoubleTap")},
                          {"unknown parameter", WithInteraction("<Keyboard>/a", "Hold", {{"speed", "1"}})},
                          {"not a number", WithInteraction("<Keyboard>/a", "Hold", {{"duration", "long"}})},
                          {"negative", WithInteraction("<Keyboard>/a", "Hold", {{"duration", "-1"}})},
                          {"press point", WithInteraction("<Keyboard>/a", "Press", {{"pressPoint", "2"}})}}) {
        SCOPED_TRACE(c.what);
        // A fresh action per case keeps one rejected binding from influencing the next.
        InputAction a("A", InputActionType::Button);
        EXPECT_THROW(a.AddBinding(c.binding), ArgumentException);
    }
}

// An interaction of the game's kind: performed for as long as the binding moves or its first control
// (a button) stays held, reporting every change.
class StayWhileHeldInteraction final : public IInputInteraction {
public:
    // A small state machine over the action's phase, run again on changes of the binding's
    // controls. Waiting moves to Started on the first actuation, Started to Performed on the next
    // call, and Performed either repeats or ends once the first control is up.
    void Process(InputInteractionContext& context) override {
        if (context.timerHasExpired()) {
            context.Performed();
            return;
        }
        switch (context.phase()) {
        case InputActionPhase::Waiting:
            if (context.ControlIsActuated()) {
                context.Started();
                // An infinite timeout never elapses, so the interaction stays started until a
                // control change moves it on.
                context.SetTimeout(std::numeric_limits<float>::infinity());
            }
            break;
        case InputActionPhase::Started:
            // There is no check for actuation here, so even a change back to zero performs. That
            // is where the entry "performed 0,0" in the test below comes from.
            context.PerformedAndStayPerformed();
            break;
        case InputActionPhase::Performed:
            if (context.ControlIsActuated()) {
                // Staying performed, rather than finishing, keeps the phase in this branch so that
                // later changes are reported too.
                context.PerformedAndStayPerformed();
            } else if (!dynamic_cast<const ButtonControl&>(*context.action().controls()[0]).isPressed()) {
                // Reached only when the binding is at rest and the button is up. The cast is to a
                // reference, so an action whose first control is not a button throws
                // std::bad_cast.
                context.Canceled();
            }
            break;
        default:
            break;
        }
    }
};

TEST_F(InteractionTest, ACustomInteractionCanFollowTheActionsFirstControl) {
    // Registration comes before the JSON is loaded, because the asset refers to the interaction by
    // this name.
    InputSystem::RegisterInteraction<StayWhileHeldInteraction>("StayWhileHeld");
    // The modifier part is listed first, which makes the right button controls()[0], the control
    // the interaction watches.
    const auto asset = InputActionAsset::FromJson(R"({ "maps": [{ "name": "Camera", "actions": [{
        "name": "Orbit", "type": "Value", "expectedControlType": "Vector2",
        "bindings": [{ "composite": "OneModifier",
                       "parts": [{ "name": "modifier", "path": "<Mouse>/rightButton" },
                                 { "name": "binding", "path": "<Mouse>/delta" }],
                       "interactions": [{ "name": "StayWhileHeld" }] }] }] }] })",
                                                  "Orbit.json");
    InputAction& orbit = *asset->FindAction("Orbit");
    std::vector<std::string> log;
    // Returns a callback that tags the value with its phase name. The log is captured by reference
    // and must outlive the calls, while the name is copied because it is a parameter of the outer
    // lambda.
    const auto entry = [&log](const char* what) {
        return [&log, what](const InputAction::CallbackContext& c) {
            const Vector2 v = c.ReadValue<Vector2>();
            log.push_back(std::string(what) + " " + Format(v.x) + "," + Format(v.y));
        };
    };
    (void)orbit.started.Add(entry("started"));
    (void)orbit.performed.Add(entry("performed"));
    (void)orbit.canceled.Add(entry("canceled"));
    orbit.Enable();

    VirtualInput::Press(MouseButtonId::Right);
    VirtualInput::MoveMouseTo({2.0f, 0.0f});
    VirtualInput::Press(Key::Z); // unrelated input never reaches the action
    Frame();
    // The step from (2,0) to (5,4) gives a delta of (3,4), the value logged by the second
    // performed.
    VirtualInput::MoveMouseTo({5.0f, 4.0f});
    Frame();
    // The delta falls back to zero while the button is down, so neither branch of the Performed
    // case acts and the log gains nothing.
    Frame(); // the motion stops; the button is still held
    EXPECT_EQ(orbit.phase(), InputActionPhase::Performed);
    VirtualInput::Release(MouseButtonId::Right);
    Frame();
    // The delta's return to rest is a change too: it performs the started action, then the movement
    // performs again; the held button keeps it performed until released.
    EXPECT_EQ(log, (Log{"started 2,0", "performed 0,0", "performed 3,4", "canceled 0,0"}));
    EXPECT_EQ(orbit.phase(), InputActionPhase::Waiting);
}

} // namespace
} // namespace Engine::Tests

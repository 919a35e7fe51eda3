/*
 * Sends virtual mouse input through a button-and-axes composite, with and without a hold
 * interaction, and logs the started, performed and canceled callbacks with their values. The
 * composite passes motion on only while the button is down. The interaction makes a drag of it:
 * the first motion starts it, later changes perform, and letting the button go cancels. Device
 * changes show up in the log only after a Frame.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Ostrane.Kavi7/editing/HoldToPerformInteraction.h"
#include "Ostrane.Kavi7/editing/ModifierVector2Composite.h"
#include "engine/core/Exceptions.h"
#include "engine/input/InputActionAsset.h"
#include "tests/Ostrane.Kavi7/fakes/EditingFakes.h"

namespace Ostrane::Kavi7::Editing {
namespace {

using Log = std::vector<std::string>;

// With hold set to false the interaction is left out, so the composite can be tested by itself.
// The parts keep the order they are given in, and that order matters to the interaction.
Engine::InputBinding Drag(std::vector<Engine::InputBindingPart> parts, bool hold = true) {
    Engine::InputBinding binding;
    binding.composite = ModifierVector2Composite::RegisteredName;
    binding.parts = std::move(parts);
    if (hold) {
        binding.interactions.push_back({HoldToPerformInteraction::RegisteredName, {}});
    }
    return binding;
}

// The button must stay in first place: the hold interaction refuses a binding that starts with an
// axis.
const std::vector<Engine::InputBindingPart> ButtonFirst{
    {"button", "<Mouse>/rightButton"}, {"x", "<Mouse>/delta/x"}, {"y", "<Mouse>/delta/y"}};

class DragInputTest : public Fakes::EditingInputTest {
protected:
    void SetUp() override {
        EditingInputTest::SetUp();
        // Bindings name the composite and the interaction by their registered names, so both have
        // to be registered before a test adds a binding.
        RegisterGameInputPieces();
    }

    // The fixture owns the action through a unique_ptr, so the returned reference stays valid when
    // more actions are added. The callbacks refer to the caller's log, which must exist for as
    // long as they can fire.
    Engine::InputAction& Make(const Engine::InputBinding& binding, Log& log) {
        auto& action = *actions.emplace_back(std::make_unique<Engine::InputAction>(
            "Orbit", Engine::InputActionType::Value, Engine::InputValueType::Vector2));
        action.AddBinding(binding);
        // Builds one callback per phase. Values are cut to whole numbers, so a motion of 3 to the
        // right is logged as "started(3,0)".
        const auto entry = [&log](const char* what) {
            return [&log, what](const Engine::InputAction::CallbackContext& c) {
                const Engine::Vector2 v = c.ReadValue<Engine::Vector2>();
                log.push_back(std::string(what) + "(" + std::to_string(static_cast<int>(v.x)) + "," +
                              std::to_string(static_cast<int>(v.y)) + ")");
            };
        };
        (void)action.started.Add(entry("started"));
        (void)action.performed.Add(entry("performed"));
        (void)action.canceled.Add(entry("canceled"));
        action.Enable();
        return action;
    }

    // The virtual mouse takes absolute positions, so the running position is kept here and the
    // motion comes from the difference to the last one.
    void MoveBy(Engine::Vector2 delta) {
        pointer = Engine::Vector2(pointer.x + delta.x, pointer.y + delta.y);
        Engine::VirtualInput::MoveMouseTo(pointer);
        Frame();
    }

    Engine::Vector2 pointer{100, 100};
};

TEST_F(DragInputTest, HoldingTheButtonAndMovingDragsUntilTheButtonIsReleased) {
    Log log;
    // Placing the mouse and letting a frame pass uses up the jump to (100, 100) before the action
    // exists, so it is not taken for a drag motion.
    Engine::VirtualInput::MoveMouseTo(pointer);
    Frame();
    Make(Drag(ButtonFirst), log);
    Engine::VirtualInput::Press(Engine::MouseButtonId::Right);
    Frame();
    EXPECT_TRUE(log.empty()) << "the button alone moves nothing";
    MoveBy({3, 0});
    MoveBy({0, 2});
    MoveBy({1, 1});
    // Each frame the delta first falls back to zero: right after the start that change performs (with
    // zero); once performed, a rest with the button held changes nothing.
    EXPECT_EQ(log, (Log{"started(3,0)", "performed(0,0)", "performed(0,2)", "performed(1,1)"}));
    Frame();
    Frame();
    EXPECT_EQ(log.size(), 4u) << "the drag holds quietly while the pointer rests";
    Engine::VirtualInput::Release(Engine::MouseButtonId::Right);
    Frame();
    EXPECT_EQ(log.back(), "canceled(0,0)");
    EXPECT_EQ(log.size(), 5u);
}

TEST_F(DragInputTest, MovingWithoutTheButtonNeverStarts) {
    Log log;
    Make(Drag(ButtonFirst), log);
    MoveBy({5, 5});
    MoveBy({-2, 1});
    EXPECT_TRUE(log.empty());
}

TEST_F(DragInputTest, ReleasingRightAfterTheStartPerformsWithZeroThenCancels) {
    Log log;
    Engine::VirtualInput::MoveMouseTo(pointer);
    Engine::VirtualInput::Press(Engine::MouseButtonId::Right);
    Frame();
    Make(Drag(ButtonFirst), log);
    MoveBy({4, 0});
    // In the next frame the motion falls back to zero and performs with (0,0), then the released
    // button cancels. The move after that adds nothing, because the drag is over.
    Engine::VirtualInput::Release(Engine::MouseButtonId::Right);
    Frame();
    MoveBy({1, 0});
    EXPECT_EQ(log, (Log{"started(4,0)", "performed(0,0)", "canceled(0,0)"}));
}

TEST_F(DragInputTest, CompositeGivesTheAxesOnlyWhileTheButtonIsHeld) {
    Log log;
    Engine::InputAction& drag = Make(Drag(ButtonFirst, false), log);
    MoveBy({2, -1});
    EXPECT_EQ(drag.ReadValue<Engine::Vector2>(), Engine::Vector2(0, 0)) << "button up";
    Engine::VirtualInput::Press(Engine::MouseButtonId::Right);
    Frame();
    EXPECT_EQ(drag.ReadValue<Engine::Vector2>(), Engine::Vector2(0, 0)) << "button down, no motion";
    MoveBy({2, -1});
    EXPECT_EQ(drag.ReadValue<Engine::Vector2>(), Engine::Vector2(2, -1));
    // Without the interaction the one non-zero value both starts and performs. No cancel is
    // logged, since no frame runs after it.
    EXPECT_EQ(log, (Log{"started(2,-1)", "performed(2,-1)"}));
}

// The drag cancels by reading the action's first control as a button, so a binding whose first control
// is something else is refused when it is added (and an action file naming it fails to load), instead
// of failing the first time a drag ends.
TEST_F(DragInputTest, ABindingWhoseFirstControlIsNotAButtonIsRefusedUpFront) {
    Engine::InputAction action("Orbit", Engine::InputActionType::Value, Engine::InputValueType::Vector2);
    const std::vector<Engine::InputBindingPart> axesFirst{
        {"x", "<Mouse>/delta/x"}, {"y", "<Mouse>/delta/y"}, {"button", "<Mouse>/rightButton"}};
    try {
        action.AddBinding(Drag(axesFirst));
        // Reached only if AddBinding accepted the wrong order. The handler below also checks that
        // the message names the control that stands first.
        FAIL() << "no error";
    } catch (const Engine::ArgumentException& e) {
        EXPECT_NE(std::string(e.what()).find("<Mouse>/delta/x"), std::string::npos) << e.what();
    }
    // A refused binding leaves nothing behind, so the same action can take the correct one next.
    EXPECT_TRUE(action.bindings().empty());
    action.AddBinding(Drag(ButtonFirst)); // the same parts in the right order are fine

    const std::string json = R"({"maps": [{"name": "Camera", "actions": [{"name": "Orbit",
        "expectedControlType": "Vector2", "bindings": [{"composite": "ModifierVector2", "parts": [
        {"name": "x", "path": "<Mouse>/delta/x"}, {"name": "y", "path": "<Mouse>/delta/y"},
        {"name": "button", "path": "<Mouse>/rightButton"}], "interactions": [{"name": "HoldToPerform"}]}]}]}]})";
    // The file has the same wrong order as above, but the error arrives as a FormatException, the
    // loader's kind, and not as the ArgumentException of a direct AddBinding.
    EXPECT_THROW((void)Engine::InputActionAsset::FromJson(json, "bad.json"), Engine::FormatException);
}

} // namespace
} // namespace Ostrane::Kavi7::Editing

/*
 * Drives composite bindings, which build one value out of several controls, with virtual keys and
 * mouse moves and checks what the owning action reports. The built-in composites run with their
 * parts held in different mixes, then faulty bindings must throw as they are added, and last a
 * composite defined here is registered by name and used from JSON text. Where a value is read, the
 * order is the same: enable the action, queue the input, run Frame(), then read, because queued
 * input reaches the action only in the update.
 */
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/Exceptions.h"
#include "engine/input/BuiltinComposites.h"
#include "engine/input/InputActionAsset.h"
#include "tests/engine/input/InputTestFixture.h"

namespace Engine::Tests {
namespace {

using CompositeTest = InputTest;

// An empty mode leaves the parameter out altogether, so those cases test the default mode and not
// an empty mode string. The rejection tests start from this valid binding and spoil one thing in a
// copy, so the part order matters to them: parts[0] is "up".
InputBinding Wasd(std::string mode = {}) {
    InputBinding b;
    b.composite = "2DVector";
    if (!mode.empty()) {
        b.compositeParameters.push_back({"mode", mode});
    }
    b.parts = {{"up", "<Keyboard>/w"}, {"down", "<Keyboard>/s"}, {"left", "<Keyboard>/a"}, {"right", "<Keyboard>/d"}};
    return b;
}

TEST_F(CompositeTest, Vector2FromFourKeys) {
    struct Case {
        const char* name;
        std::vector<Key> held;
        std::string mode;
        Vector2 expected;
    };
    // A unit diagonal has two equal components with h * h + h * h = 1, so h is the root of 0.5,
    // about 0.7071.
    const float h = std::sqrt(0.5f);
    // An empty mode and "Digital" both keep diagonals at full length per axis. In the three-key
    // case A and D cancel to x = 0, which leaves (0, 1); that already has length 1, so normalising
    // must give 1 and not h.
    const std::vector<Case> cases{
        {"up", {Key::W}, "", {0.0f, 1.0f}},
        {"left", {Key::A}, "", {-1.0f, 0.0f}},
        {"opposite keys cancel", {Key::W, Key::S}, "", {0.0f, 0.0f}},
        {"diagonal stays (1, 1)", {Key::W, Key::D}, "", {1.0f, 1.0f}},
        {"diagonal in Digital", {Key::S, Key::A}, "Digital", {-1.0f, -1.0f}},
        {"diagonal normalised when asked", {Key::W, Key::D}, "DigitalNormalized", {h, h}},
        {"three keys", {Key::W, Key::A, Key::D}, "DigitalNormalized", {0.0f, 1.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new action for each case, since the mode belongs to the binding and a second binding
        // on the same action would compete with the first.
        InputAction move("Move", InputActionType::Value, InputValueType::Vector2);
        move.AddBinding(Wasd(c.mode));
        move.Enable();
        for (Key k : c.held) {
            VirtualInput::Press(k);
        }
        Frame();
        const Vector2 v = move.ReadValue<Vector2>();
        EXPECT_NEAR(v.x, c.expected.x, 1e-6f);
        EXPECT_NEAR(v.y, c.expected.y, 1e-6f);
        // The virtual keyboard is shared by all cases and the fixture resets it only between
        // tests, so a key left down here would leak into the next case. The read after the frame
        // also shows that the composite returns to exact zero.
        for (Key k : c.held) {
            VirtualInput::Release(k);
        }
        Frame();
        EXPECT_EQ(move.ReadValue<Vector2>(), Vector2(0.0f, 0.0f));
    }
}

TEST_F(CompositeTest, OppositeKeysCancelTheAction) {
    InputAction move("Move", InputActionType::Value, InputValueType::Vector2);
    move.AddBinding(Wasd());
    std::vector<std::string> log;
    RecordPhases(move, log);
    move.Enable();
    VirtualInput::Press(Key::A);
    Frame();
    // A is still down, so x becomes -1 + 1 = 0. A value of zero counts as rest even with two keys
    // held, which is why the action cancels here without a release.
    VirtualInput::Press(Key::D);
    Frame();
    EXPECT_EQ(log, (std::vector<std::string>{"started", "performed", "canceled"}));
    EXPECT_EQ(move.phase(), InputActionPhase::Waiting);
}

TEST_F(CompositeTest, ModifierCompositesNeedTheirModifiersHeld) {
    InputBinding undo;
    undo.composite = "OneModifier";
    undo.parts = {{"modifier", "<Keyboard>/ctrl"}, {"binding", "<Keyboard>/z"}};
    InputBinding redo;
    redo.composite = "TwoModifiers";
    redo.parts = {{"modifier1", "<Keyboard>/ctrl"}, {"modifier2", "<Keyboard>/shift"}, {"binding", "<Keyboard>/z"}};
    InputAction undoAction("Undo", InputActionType::Button);
    undoAction.AddBinding(undo);
    InputAction redoAction("Redo", InputActionType::Button);
    redoAction.AddBinding(redo);
    undoAction.Enable();
    redoAction.Enable();

    struct Step {
        const char* what;
        std::vector<Key> press;
        bool undoPressed, redoPressed;
    };
    // Ctrl+Shift+Z presses undo as well as redo: a composite asks only for its own modifiers and
    // does not mind extra ones. The later steps use the right-hand Ctrl and Shift to show that the
    // plain "ctrl" and "shift" paths accept either side.
    const std::vector<Step> steps{
        {"z alone", {Key::Z}, false, false},
        {"ctrl+z", {Key::LeftCtrl, Key::Z}, true, false},
        {"ctrl+shift+z", {Key::RightCtrl, Key::LeftShift, Key::Z}, true, true},
        {"shift+z", {Key::RightShift, Key::Z}, false, false},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        for (Key k : s.press) {
            VirtualInput::Press(k);
        }
        Frame();
        EXPECT_EQ(undoAction.WasPressedThisFrame(), s.undoPressed);
        EXPECT_EQ(redoAction.WasPressedThisFrame(), s.redoPressed);
        // Everything goes up before the next step, so that its WasPressedThisFrame answers for a
        // fresh press and not for a key carried over.
        for (Key k : s.press) {
            VirtualInput::Release(k);
        }
        Frame();
        EXPECT_FALSE(undoAction.IsPressed());
    }
}

TEST_F(CompositeTest, ModifierOverAVectorGivesTheVectorOnlyWhileHeld) {
    InputBinding orbit;
    orbit.composite = "OneModifier";
    orbit.parts = {{"modifier", "<Mouse>/rightButton"}, {"binding", "<Mouse>/delta"}};
    InputAction action("Orbit", InputActionType::Value, InputValueType::Vector2);
    action.AddBinding(orbit);
    action.Enable();
    // The mouse starts at the origin, so this move gives a delta of (5, 5); the action must still
    // read zero because the right button is up.
    VirtualInput::MoveMouseTo({5.0f, 5.0f});
    Frame();
    EXPECT_EQ(action.ReadValue<Vector2>(), Vector2(0.0f, 0.0f));
    VirtualInput::Press(MouseButtonId::Right);
    // The delta counts from the last position: (8, 9) - (5, 5) = (3, 4). The move without the
    // modifier is not added to it.
    VirtualInput::MoveMouseTo({8.0f, 9.0f});
    Frame();
    EXPECT_EQ(action.ReadValue<Vector2>(), Vector2(3.0f, 4.0f));
}

TEST_F(CompositeTest, BadCompositesAreRejected) {
    struct Case {
        const char* what;
        InputBinding binding;
    };
    InputBinding unknown = Wasd();
    unknown.composite = "3DVector";
    InputBinding badPart = Wasd();
    badPart.parts.push_back({"forward", "<Keyboard>/e"});
    InputBinding badMode = Wasd("Fancy");
    InputBinding badParameter = Wasd();
    badParameter.compositeParameters.push_back({"speed", "2"});
    InputBinding missingPart;
    // The modifier part is left out, so the composite has a key to pass on but nothing to gate it
    // with.
    missingPart.composite = "OneModifier";
    missingPart.parts = {{"binding", "<Keyboard>/z"}};
    InputBinding vectorPart = Wasd();
    // The path itself is valid, but it gives a vector where a direction part needs a single
    // number.
    vectorPart.parts[0].path = "<Mouse>/delta";
    // Naming Case on the first element lets the compiler deduce the type of the list; the others
    // can then be bare braces.
    for (const Case& c : {Case{"unknown composite", unknown},
                          {"unknown part", badPart},
                          {"bad mode", badMode},
                          {"unknown parameter", badParameter},
                          {"missing part", missingPart},
                          {"vector in a 2D part", vectorPart}}) {
        SCOPED_TRACE(c.what);
        InputAction a("A", InputActionType::Value, InputValueType::Vector2);
        EXPECT_THROW(a.AddBinding(c.binding), ArgumentException);
    }
}

// A composite of the game's own: the x part counts only while the button part is held.
class GatedAxisComposite final : public InputBindingComposite {
public:
    // The names given here are the ones the "parts" in the data use. The two fields are the
    // handles that ReadValue passes back to the context to reach each part.
    void DeclareParts(InputCompositeParts& parts) override {
        parts.Add("gate", gate);
        parts.Add("axis", axis);
    }
    // The result is a single number whatever the parts are bound to, so the part types are
    // ignored. It has to agree with the "Axis" that the action in the data file expects.
    [[nodiscard]] InputValueType ValueType(std::span<const InputValueType>) const override {
        return InputValueType::Axis;
    }
    // With the gate up this gives 0, the rest value, so the axis part may move freely without the
    // action noticing.
    [[nodiscard]] InputValue ReadValue(const InputBindingCompositeContext& context) const override {
        return InputValue::Float(context.ReadValueAsButton(gate) ? context.ReadValue<float>(axis) : 0.0f);
    }
    int gate = 0;
    int axis = 0;
};

TEST_F(CompositeTest, ACustomCompositeRegisteredByNameWorksFromTheDataFile) {
    // Registration has to come before the parse, which looks the composite up by name. The data
    // spells it "gatedaxis" to show that case does not matter.
    InputSystem::RegisterBindingComposite<GatedAxisComposite>("GatedAxis");
    const auto asset = InputActionAsset::FromJson(R"({
        "maps": [{ "name": "Camera", "actions": [{
            "name": "Pan", "type": "Value", "expectedControlType": "Axis",
            "bindings": [{ "composite": "gatedaxis", "parts": [
                { "name": "gate", "path": "<Mouse>/middleButton" },
                { "name": "axis", "path": "<Mouse>/delta/x" } ] }] }] }] })",
                                                  "Custom.json");
    InputAction& pan = *asset->FindAction("Camera/Pan", true);
    pan.Enable();
    // The x delta is 4 here, but the gate is open only from the next press on, so the action reads
    // 0.
    VirtualInput::MoveMouseTo({4.0f, 0.0f});
    Frame();
    EXPECT_EQ(pan.ReadValue<float>(), 0.0f);
    VirtualInput::Press(MouseButtonId::Middle);
    // The x delta is 10 - 4 = 6, and the middle button queued before it lets the whole of it
    // through.
    VirtualInput::MoveMouseTo({10.0f, 0.0f});
    Frame();
    EXPECT_EQ(pan.ReadValue<float>(), 6.0f);
    EXPECT_TRUE(pan.triggered());
}

} // namespace
} // namespace Engine::Tests

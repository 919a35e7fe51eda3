/*
 * Loads input action assets from JSON and checks both the result and the error texts. The shipped
 * debug file is parsed and then driven with virtual keys, so its bindings are tested and not just
 * its syntax. A table of broken texts must each fail with a FormatException that names the file
 * and the place, and the last test goes through the resources folder.
 */
#include <string>

#include "engine/core/Exceptions.h"
#include "engine/input/InputActionAsset.h"
#include "engine/io/File.h"
#include "tests/engine/input/InputTestFixture.h"

namespace Engine::Tests {
namespace {

using InputActionAssetTest = InputTest;

// Built from the source directory set at compile time, so the test finds the file from whatever
// working directory it is run in.
std::string ShippedFile() {
    return std::string(KAVI7_SOURCE_DIR) + "/assets/Resources/Input/DebugInput.json";
}

TEST_F(InputActionAssetTest, TheShippedDebugFileLoadsAndDrives) {
    const auto asset = InputActionAsset::FromJson(File::ReadAllText(ShippedFile()), "DebugInput.json");
    EXPECT_EQ(asset->name(), "DebugInput");
    ASSERT_EQ(asset->controlSchemes().size(), 1u);
    // The scheme is found although the case differs from the stored "KeyboardMouse".
    EXPECT_EQ(asset->FindControlSchemeIndex("keyboardmouse"), 0);
    EXPECT_EQ(asset->controlSchemes()[0].bindingGroup, "KeyboardMouse");
    // With true as the second argument a missing name throws, so the result can be dereferenced
    // without a null check. The map belongs to the asset, which must outlive this reference.
    InputActionMap& map = *asset->FindActionMap("Debug", true);
    EXPECT_EQ(map.actions().size(), 7u);
    map.Enable();

    // An arrow key and a letter key together give one diagonal: (1, 1) normalised is (0.7071,
    // 0.7071).
    VirtualInput::Press(Key::UpArrow);
    VirtualInput::Press(Key::D);
    Frame();
    const Vector2 move = asset->FindAction("Debug/Move", true)->ReadValue<Vector2>();
    EXPECT_NEAR(move.x, 0.70710677f, 1e-6f) << "the file asks for normalised diagonals";
    EXPECT_NEAR(move.y, 0.70710677f, 1e-6f);
    // Without a map name the lookup goes through the maps of the asset.
    InputAction& hold = *asset->FindAction("HoldSpace", true);
    // Parameters are kept as text, hence the comparison with a string and not with a number.
    EXPECT_EQ(hold.bindings()[0].interactions[0].parameters[0].value, "0.5");
}

TEST_F(InputActionAssetTest, MalformedFilesGiveANamedError) {
    struct Case {
        const char* what;
        const char* json;
        const char* message; // part of the error text
    };
    // Names are compared without case, so "A" and "a" clash, and the message quotes the second
    // spelling. Maps and bindings are counted from 1 in the messages. A map whose name is not a
    // string can only be told by its position, "map 1".
    const Case cases[] = {
        {"not JSON", "{ maps: ", "Broken.json: not valid JSON"},
        {"no maps", R"({ "name": "x" })", "Broken.json: needs 'maps'"},
        {"unknown key", R"({ "maps": [], "colour": 1 })", "unknown key 'colour'"},
        {"key twice", R"({ "maps": [], "maps": [] })", "key 'maps' appears twice"},
        {"map twice", R"({ "maps": [{ "name": "A", "actions": [] }, { "name": "a", "actions": [] }] })",
         "map 'a': the asset has this map twice"},
        {"action twice", R"({ "maps": [{ "name": "A", "actions": [{ "name": "Go" }, { "name": "GO" }] }] })",
         "map 'A', action 'GO': the map has this action twice"},
        {"unknown path",
         R"({ "maps": [{ "name": "A", "actions": [{ "name": "Go", "bindings": [{ "path": "<Keyboard>/hyper" }] }] }] })",
         "map 'A', action 'Go', binding 1: unknown control path '<Keyboard>/hyper'"},
        {"unknown composite",
         R"({ "maps": [{ "name": "A", "actions": [{ "name": "Go", "bindings": [{ "composite": "Spiral" }] }] }] })",
         "action 'Go', binding 1: unknown composite 'Spiral'"},
        {"unknown interaction",
         R"({ "maps": [{ "name": "A", "actions": [{ "name": "Go", "bindings": [
             { "path": "<Keyboard>/a", "interactions": [{ "name": "Wiggle" }] }] }] }] })",
         "action 'Go', binding 1: unknown interaction 'Wiggle'"},
        {"bad type", R"({ "maps": [{ "name": "A", "actions": [{ "name": "Go", "type": "Trigger" }] }] })",
         "action 'Go': 'type' is Value, Button or PassThrough"},
        {"unknown group",
         R"({ "maps": [{ "name": "A", "actions": [{ "name": "Go", "bindings": [
             { "path": "<Keyboard>/a", "groups": ["Gamepad"] }] }] }] })",
         "binding group 'Gamepad' is no control scheme's"},
        {"path and composite",
         R"({ "maps": [{ "name": "A", "actions": [{ "name": "Go", "bindings": [
             { "path": "<Keyboard>/a", "composite": "2DVector" }] }] }] })",
         "either a 'path' or a 'composite'"},
        {"wrong value type",
         R"({ "maps": [{ "name": "A", "actions": [{ "name": "Go", "expectedControlType": "Vector2",
             "bindings": [{ "path": "<Keyboard>/a" }] }] }] })",
         "gives Button but the action expects Vector2"},
        {"number for a name", R"({ "maps": [{ "name": 7, "actions": [] }] })", "map 1: 'name' must be a string"},
        {"too deep", R"({ "maps": [[[[[[[[[[[[[[[[[[[[1]]]]]]]]]]]]]]]]]]] })", "nested deeper than"},
        {"unknown device", R"({ "controlSchemes": [{ "name": "Pad", "devices": ["<Gamepad>"] }], "maps": [] })",
         "unknown device '<Gamepad>'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Caught by hand because the text matters as well as the type. An exception of another
        // type is not caught here and fails the test.
        try {
            (void)InputActionAsset::FromJson(c.json, "Broken.json");
            ADD_FAILURE() << "no error";
        } catch (const FormatException& error) {
            const std::string text = error.what();
            // Checked apart from the fragment, since most fragments leave the file name out and it
            // must still be in the message.
            EXPECT_NE(text.find("Broken.json"), std::string::npos) << text;
            EXPECT_NE(text.find(c.message), std::string::npos) << text;
        }
    }
}

TEST_F(InputActionAssetTest, LoadReadsFromTheResourcesFolder) {
    // Load looks below Resources in the data path and adds the extension, so "Input/DebugInput" is
    // the same file as ShippedFile(). The path has to be set before the first Load.
    Application::SetDataPath(std::string(KAVI7_SOURCE_DIR) + "/assets");
    const auto asset = InputActionAsset::Load("Input/DebugInput");
    EXPECT_NE(asset->FindAction("Debug/Click"), nullptr);
    EXPECT_THROW((void)InputActionAsset::Load("Input/Missing"), IOException);
    // The data path is global state that the fixture's TearDown leaves alone, so it is put back
    // here.
    Application::Reset();
}

} // namespace
} // namespace Engine::Tests

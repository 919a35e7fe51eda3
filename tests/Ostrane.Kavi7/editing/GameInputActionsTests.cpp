/*
 * Checks GameInputActions against the shipped input file: its maps and actions, the cached control
 * scheme, the bookkeeping of callback objects and the failure when a required name is missing.
 * Simulated left clicks drive the editing map, and a counting callback object records the phases
 * it receives. The resource root is pointed at the project's assets before a test constructs its
 * actions and is restored afterwards.
 */
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Ostrane.Kavi7/editing/GameInputActions.h"
#include "engine/core/Exceptions.h"
#include "engine/input/Key.h"
#include "engine/resources/Resources.h"
#include "tests/Ostrane.Kavi7/fakes/EditingFakes.h"

namespace Ostrane::Kavi7::Editing {
namespace {

// Counts the editing map's events by phase; only undo and the primary action matter here.
class CountingEditing final : public GameInputActions::IEditingActions {
public:
    void OnPrimary(const GameInputActions::Context& c) override { Count("primary", c); }
    void OnSecondary(const GameInputActions::Context&) override {}
    void OnModifier(const GameInputActions::Context&) override {}
    void OnZoom(const GameInputActions::Context&) override {}
    void OnAuxiliary(const GameInputActions::Context&) override {}
    void OnTertiary(const GameInputActions::Context&) override {}
    void OnUndo(const GameInputActions::Context& c) override { Count("undo", c); }
    void OnRedo(const GameInputActions::Context&) override {}
    void OnSnapModifier(const GameInputActions::Context&) override {}
    void OnRotateLeft(const GameInputActions::Context&) override {}
    void OnRotateRight(const GameInputActions::Context&) override {}
    void OnDelete(const GameInputActions::Context&) override {}
    void OnDuplicate(const GameInputActions::Context&) override {}
    void OnDrag(const GameInputActions::Context&) override {}

    std::vector<std::string> log;

private:
    void Count(const char* what, const GameInputActions::Context& c) {
        // Entries join the action and its phase, such as "primary.Started".
        log.push_back(std::string(what) + "." + std::string(Engine::ToString(c.phase())));
    }
};

class GameInputActionsTest : public Fakes::EditingInputTest {
protected:
    void SetUp() override {
        EditingInputTest::SetUp();
        previousRoot = Engine::Resources::root();
        Engine::Resources::SetRoot(KAVI7_SOURCE_DIR "/assets/Resources");
    }
    void TearDown() override {
        Engine::Resources::SetRoot(previousRoot);
        EditingInputTest::TearDown();
    }

    // With one callback object registered, a click adds three entries: Started, Performed and
    // Canceled. The tests use that count to tell a single registration from none or a double one.
    static void Click() {
        Engine::VirtualInput::Press(Engine::MouseButtonId::Left);
        Frame();
        Engine::VirtualInput::Release(Engine::MouseButtonId::Left);
        Frame();
    }

    std::string previousRoot;
};

TEST_F(GameInputActionsTest, TheShippedFileHasThreeMapsOfSixSevenAndFourteenActions) {
    GameInputActions input;
    std::vector<size_t> counts;
    std::set<std::string> names;
    for (const auto& map : input.asset().actionMaps()) {
        counts.push_back(map->actions().size());
        for (const auto& action : map->actions()) {
            names.insert(action->name());
        }
    }
    // The maps hold 6 + 7 + 14 = 27 actions but only 22 distinct names, because some names, such
    // as that of Point, occur in more than one map.
    EXPECT_EQ(counts, (std::vector<size_t>{6, 7, 14}));
    EXPECT_EQ(names.size(), 22u);
    // Same names in two maps are different actions.
    EXPECT_NE(&input.Pointer().Point(), &input.Camera().Point());
    EXPECT_TRUE(input.Contains(input.Editing().Drag()));
    EXPECT_EQ(input.ControlScheme().name, "KeyboardMouse");
    EXPECT_EQ(input.ControlScheme().name, "KeyboardMouse");
    // The scheme was read twice above, but looked up only once because the result is kept.
    EXPECT_EQ(input.SchemeLookups(), 1);
}

TEST_F(GameInputActionsTest, CallbacksAddedTwiceRunOnceAndSetCallbacksWithNullClearsThem) {
    GameInputActions input;
    input.Editing().Enable();
    CountingEditing first;
    CountingEditing second;
    input.Editing().AddCallbacks(&first);
    // If this second add registered again, the click would log six entries instead of three. The
    // null add that follows must leave the first registration in place.
    input.Editing().AddCallbacks(&first);
    input.Editing().AddCallbacks(nullptr);
    Click();
    EXPECT_EQ(first.log, (std::vector<std::string>{"primary.Started", "primary.Performed", "primary.Canceled"}));

    // SetCallbacks replaces whatever was registered, so the next click reaches second alone.
    input.Editing().SetCallbacks(&second);
    first.log.clear();
    Click();
    EXPECT_TRUE(first.log.empty());
    EXPECT_EQ(second.log.size(), 3u);

    input.Editing().SetCallbacks(nullptr);
    second.log.clear();
    Click();
    EXPECT_TRUE(second.log.empty());
}

// Being listed and being attached to the actions are separate. UnregisterCallbacks detaches the
// object but keeps it listed, and AddCallbacks skips listed objects, so only RemoveCallbacks makes
// a later add take effect.
TEST_F(GameInputActionsTest, UnregisterKeepsTheInstanceListedAndRemoveForgetsIt) {
    GameInputActions input;
    input.Editing().Enable();
    CountingEditing callbacks;
    input.Editing().AddCallbacks(&callbacks);
    input.Editing().UnregisterCallbacks(&callbacks);
    Click();
    EXPECT_TRUE(callbacks.log.empty());
    // Still listed, so adding it again is ignored...
    input.Editing().AddCallbacks(&callbacks);
    Click();
    EXPECT_TRUE(callbacks.log.empty());
    // ...until it is removed from the list.
    input.Editing().RemoveCallbacks(&callbacks);
    input.Editing().AddCallbacks(&callbacks);
    Click();
    EXPECT_EQ(callbacks.log.size(), 3u);
}

TEST_F(GameInputActionsTest, AFileMissingAMapOrAnActionFailsConstruction) {
    // Read straight from the source tree as text, so that single names can be altered before
    // parsing.
    std::ifstream file(KAVI7_SOURCE_DIR "/assets/Resources/Input/GameInput.json");
    std::stringstream text;
    text << file.rdbuf();
    const std::string json = text.str();
    struct Case {
        std::string from;
        std::string to;
    };
    // The first case renames a map and the second an action. The quotes are part of the search
    // text, so only a whole JSON string matches, and just its first occurrence is replaced.
    for (const Case& c : {Case{"\"Editing\"", "\"Edit\""}, Case{"\"QuickSave\"", "\"Save\""}}) {
        SCOPED_TRACE(c.from);
        std::string broken = json;
        // If the shipped file no longer held the name, find would return npos and replace would
        // throw std::out_of_range, failing the test here rather than testing an unchanged file.
        broken.replace(broken.find(c.from), c.from.size(), c.to);
        // The names are looked up during construction, so a mismatch shows at once and not when
        // the action is first used.
        EXPECT_THROW(GameInputActions(broken, "broken.json"), Engine::KeyNotFoundException);
    }
}

} // namespace
} // namespace Ostrane::Kavi7::Editing

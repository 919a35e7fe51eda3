/*
 * Runs one real InteractionController through simulated mouse and keyboard frames and checks which
 * tool holds the pointer, when input is live, and what snapping, undo, redo and the cursor do. The
 * fixture hangs a camera over a box, so a ray finds the box while the fake city view decides what
 * kind of object it counts as. Eight fake tools fill the controller's slots, and comparing
 * ActiveTool() with their addresses shows which one it chose. Key and pointer changes are read
 * back after a Frame(), whereas direct calls such as Suspend() and Finish() are checked at once.
 */
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Ostrane.Kavi7/city/ItemDefinition.h"
#include "Ostrane.Kavi7/editing/CommandHistory.h"
#include "Ostrane.Kavi7/editing/ICityView.h"
#include "Ostrane.Kavi7/editing/ISessionControls.h"
#include "Ostrane.Kavi7/editing/IWindowStack.h"
#include "Ostrane.Kavi7/editing/InteractionController.h"
#include "Ostrane.Kavi7/screens/IToolbarPointer.h"
#include "engine/input/Key.h"
#include "engine/math/Quaternion.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/RenderDevice.h"
#include "tests/Ostrane.Kavi7/fakes/EditingFakes.h"
#include "tests/Ostrane.Kavi7/fakes/FakeServices.h"

namespace Ostrane::Kavi7::Editing {
namespace {

using Ostran::Core::CursorKind;

// Answers the kinds set for each object; anything else (and a miss) is none.
class FakeCityView final : public ICityView {
public:
    CityObjectKinds Classify(const Engine::GameObject* object) const override {
        // The method is const, so the lookup uses find(); operator[] could insert an entry and
        // would not compile here.
        const auto found = kinds.find(object);
        return found != kinds.end() ? found->second : CityObjectKinds{};
    }
    // Keeps one entry per call, so a test can tell from the size alone whether a frame asked for a
    // highlight.
    void UpdateHoverHighlight(const PointerHit& hit) override { highlighted.push_back(hit.point); }

    std::map<const Engine::GameObject*, CityObjectKinds> kinds;
    std::vector<Engine::Vector3> highlighted;
};

// Writes each call as text into one list, so a single comparison checks the calls, their arguments
// and their order. SetPaused(true, true) becomes "paused(1,1)".
class FakeSession final : public ISessionControls {
public:
    void SetPaused(bool paused, bool openMenu) override {
        log.push_back(std::string("paused(") + (paused ? "1" : "0") + "," + (openMenu ? "1" : "0") + ")");
    }
    void ResumePlayLoop() override { log.push_back("resume"); }
    void StartReveal() override { log.push_back("reveal"); }
    std::vector<std::string> log;
};

// Only Push() leaves a trace. The other answers are fixed: pointer at the origin, no event system
// and no open window, so a test cannot use this fake to simulate a covering window.
class FakeWindowStack final : public IWindowStack {
public:
    void Push(Ostran::Core::IInteractable* item) override { pushed.push_back(item); }
    void Clear() override {}
    Engine::Vector2 GetPointerPosition() const override { return {}; }
    Engine::EventSystem* GetEventSystem() override { return nullptr; }
    bool IsAnyWindowOpen() override { return false; }
    std::vector<Ostran::Core::IInteractable*> pushed;
};

// Logs into a vector that belongs to the test. The history is a fixture member and outlives that
// local vector, so its commands must not be executed or undone after the test body ends.
class CountingCommand final : public Command {
public:
    explicit CountingCommand(std::vector<std::string>& log) : log(log) {}
    void Execute() override { log.push_back("do"); }
    void Undo() override { log.push_back("undo"); }
    std::vector<std::string>& log;
};

// A camera 10 above the origin looking straight down at a 4 × 4 box; the middle of the 1280 × 720
// screen points at the box, a corner at the empty sky.
class InteractionControllerTest : public Fakes::EditingInputTest {
protected:
    // Half of 1280 and half of 720, so the ray runs along the camera's axis, straight down through
    // the origin.
    static constexpr Engine::Vector2 OverBox{640, 360};
    static constexpr Engine::Vector2 OverSky{10, 10};
    // A negative x lies left of the screen whatever y is. This differs from OverSky, which is
    // inside the view but hits nothing: the controller picks the idle tool here and the no-target
    // tool there.
    static constexpr Engine::Vector2 OutsideView{-20, 360};

    void SetUp() override {
        EditingInputTest::SetUp();
        device = Engine::RenderDevice::Boot(Engine::RenderBackend::Null);
        Engine::GameObject& cameraObject = *Engine::GameObject::Create("Camera");
        // A pitch of 90 degrees turns the camera from looking ahead to looking straight down.
        cameraObject.transform().SetPositionAndRotation({0, 10, 0}, Engine::Quaternion::Euler(90, 0, 0));
        camera = cameraObject.AddComponent<Engine::Camera>();
        box = Engine::GameObject::Create("Box");
        // The box is centred on the origin, so its height of 1 puts the top face at y = 0.5, which
        // is the hit height the first test expects.
        box->AddComponent<Engine::BoxCollider>()->SetSize({4, 1, 4});

        // Each action listens to one device path, so a test triggers it by pressing that key or
        // button through VirtualInput instead of calling the controller.
        references.primaryAction = Engine::InputActionReference(&Button("<Mouse>/leftButton"));
        references.tertiaryAction = Engine::InputActionReference(&Button("<Mouse>/middleButton"));
        references.undoAction = Engine::InputActionReference(&Button("<Keyboard>/z"));
        references.redoAction = Engine::InputActionReference(&Button("<Keyboard>/y"));
        references.snapModifierAction = Engine::InputActionReference(&Button("<Keyboard>/leftCtrl"));
        references.idleTool = &idle;
        references.noTargetTool = &noTarget;
        references.groundTool = &ground;
        references.buildingTool = &building;
        references.partTool = &part;
        references.mode4Tool = &mode4;
        references.mode1Tool = &mode1;
        references.mode3Tool = &mode3;

        Engine::GameObject& owner = *Engine::GameObject::Create("Editing");
        // The owner stays inactive while the component gets its references and services, and is
        // switched on only once both are in place. Initialize() comes last because it already
        // pushes the controller onto the window stack.
        owner.SetActive(false);
        controller = owner.AddComponent<InteractionController>();
        controller->references = references;
        controller->Setup(InteractionServices{&toolbar, &session, &city, &windowStack, &history, camera});
        owner.SetActive(true);
        controller->Initialize();
        // Leaves every test starting with the pointer on the box. The city knows no kinds for the
        // box yet, so a test that needs a particular tool has to set them and run another frame.
        Engine::VirtualInput::MoveMouseTo(OverBox);
        Frame();
    }
    // Takes things down in the reverse order of SetUp(): the engine's objects are reset while the
    // render device still exists, then the device goes, then the base fixture.
    void TearDown() override {
        Engine::Lifecycle::ResetAll();
        device.reset();
        EditingInputTest::TearDown();
    }

    // Both edges fall before the same Frame(), so the controller sees press and release together.
    // To hold a key across frames, call Press() and Release() separately with a Frame() between
    // them.
    void Tap(Engine::Key key) {
        Engine::VirtualInput::Press(key);
        Engine::VirtualInput::Release(key);
        Frame();
    }

    std::unique_ptr<Engine::RenderDevice> device;
    Engine::Camera* camera = nullptr;
    Engine::GameObject* box = nullptr;
    InputReferences references;
    // These are members rather than locals because the references keep their addresses for as long
    // as the controller lives.
    Fakes::FakeTool idle{"idle"}, noTarget{"noTarget"}, ground{"ground"}, building{"building"}, part{"part"},
        mode4{"mode4"}, mode1{"mode1"}, mode3{"mode3"};
    Screens::StandInToolbarPointer toolbar;
    FakeSession session;
    FakeCityView city;
    FakeWindowStack windowStack;
    Fakes::FakeSaveService save;
    // Built from save, so it must stay declared after it: members are initialised in declaration
    // order.
    CommandHistory history{save};
    InteractionController* controller = nullptr;
};

TEST_F(InteractionControllerTest, InitializePushesTheControllerAndStartsInBuildModeWithoutSnap) {
    EXPECT_EQ(windowStack.pushed, (std::vector<Ostran::Core::IInteractable*>{controller}));
    EXPECT_EQ(controller->EditMode(), EditMode::Build);
    EXPECT_FALSE(controller->SnapEnabled());
    EXPECT_TRUE(controller->InputEnabled());
    EXPECT_EQ(controller->HitAll().gameObject(), box);
    EXPECT_NEAR(controller->HitAll().point.y, 0.5f, 1e-4f);
}

// The order in which the kinds are tested depends on the mode, and objects with several kinds
// expose it. The same "everything" object goes to the ground tool in mode 0 but to the building
// tool in mode 2. A part counts as its building in mode 0 only if it has a parent; a loose one
// counts as ground.
TEST_F(InteractionControllerTest, TargetFollowsTheModeAndWhatLiesUnderThePointer) {
    CityObjectKinds groundKind;
    groundKind.ground = true;
    CityObjectKinds buildingKind;
    buildingKind.building = true;
    CityObjectKinds mountedPart;
    mountedPart.part = true;
    mountedPart.partHasParent = true;
    CityObjectKinds loosePart;
    loosePart.part = true;
    CityObjectKinds everything;
    everything.ground = everything.part = everything.building = true;
    CityObjectKinds partAndGround;
    partAndGround.part = partAndGround.ground = true;
    struct Case {
        int mode;
        CityObjectKinds kinds;
        Engine::Vector2 pointer;
        Fakes::FakeTool* expected;
        const char* what;
    };
    const std::vector<Case> cases{
        {0, groundKind, OverBox, &ground, "build: ground"},
        {0, mountedPart, OverBox, &building, "build: mounted part"},
        {0, loosePart, OverBox, &ground, "build: loose part"},
        {0, buildingKind, OverBox, &building, "build: building"},
        {0, everything, OverBox, &ground, "build: ground is tested first"},
        {1, buildingKind, OverBox, &mode1, "mode 1"},
        {2, groundKind, OverBox, &ground, "parts: ground"},
        {2, loosePart, OverBox, &part, "parts: part"},
        {2, everything, OverBox, &building, "parts: building is tested first"},
        {3, loosePart, OverBox, &mode3, "mode 3"},
        {4, loosePart, OverBox, &part, "mode 4: part"},
        {4, groundKind, OverBox, &mode4, "mode 4: ground"},
        {4, partAndGround, OverBox, &mode4, "mode 4: ground before part"},
        {7, buildingKind, OverBox, &noTarget, "unknown mode"},
        {0, CityObjectKinds{}, OverBox, &noTarget, "an object editing does not know"},
        {0, groundKind, OverSky, &noTarget, "nothing under the pointer"},
        {2, groundKind, OutsideView, &idle, "outside the view"},
    };
    // All rows share one controller, so each sets kinds, mode and pointer anew and does not depend
    // on the row before it.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        city.kinds[box] = c.kinds;
        controller->SetEditMode(c.mode);
        Engine::VirtualInput::MoveMouseTo(c.pointer);
        Frame();
        EXPECT_EQ(controller->ActiveTool(), c.expected);
    }
}

TEST_F(InteractionControllerTest, InputIsLiveUnlessOverTheToolbarOrSuspendedWhileNoToolHoldsThePointer) {
    CityObjectKinds groundKind;
    groundKind.ground = true;
    city.kinds[box] = groundKind;
    struct Case {
        bool toolHolds;
        bool overToolbar;
        bool suspended;
        bool enabled;
    };
    for (const Case c : {Case{false, false, false, true},
                         {false, true, false, false},
                         {false, false, true, false},
                         {true, true, false, true},
                         {true, false, true, true}}) {
        SCOPED_TRACE(::testing::Message() << c.toolHolds << c.overToolbar << c.suspended);
        // The previous row may have left the idle tool active. A releasable tool, a free toolbar
        // and one frame bring the ground tool back before the row's own state is applied.
        ground.releasable = true;
        toolbar.pointerOver = false;
        controller->SetEditingSuspended(false);
        Frame();
        ASSERT_EQ(controller->ActiveTool(), &ground);
        // A tool that cannot be released counts as holding the pointer. That is why the last two
        // rows keep input on although the toolbar or the suspension would otherwise switch it off.
        ground.releasable = !c.toolHolds;
        toolbar.pointerOver = c.overToolbar;
        controller->SetEditingSuspended(c.suspended);
        Frame();
        EXPECT_EQ(controller->InputEnabled(), c.enabled);
        EXPECT_EQ(controller->PrimaryAction()->enabled(), c.enabled);
        // A drag keeps its tool; otherwise disabled input hands the pointer to the idle tool.
        EXPECT_EQ(controller->ActiveTool(), c.enabled ? &ground : &idle);
        if (!c.enabled) {
            EXPECT_EQ(controller->CursorKind(), CursorKind::System);
        }
    }
}

TEST_F(InteractionControllerTest, SnapModifierInvertsSnappingWhileHeldAndATapLeavesItInverted) {
    Engine::VirtualInput::Press(Engine::Key::LeftCtrl);
    Frame();
    EXPECT_TRUE(controller->SnapEnabled());
    // A second frame with the key still down must change nothing: the inversion happens once per
    // press, not once per frame.
    Frame();
    EXPECT_TRUE(controller->SnapEnabled());
    Engine::VirtualInput::Release(Engine::Key::LeftCtrl);
    Frame();
    EXPECT_FALSE(controller->SnapEnabled());
    // Press and release within one frame: counted as the press only.
    Tap(Engine::Key::LeftCtrl);
    EXPECT_TRUE(controller->SnapEnabled());
}

TEST_F(InteractionControllerTest, UndoWinsWhenUndoAndRedoArePressedInOneFrame) {
    std::vector<std::string> log;
    history.Execute(std::make_unique<CountingCommand>(log));
    history.Execute(std::make_unique<CountingCommand>(log));
    // Leaves one command to undo and one to redo, so both keys would have work to do. The log is
    // cleared because this preparation writes to it too.
    history.Undo();
    log.clear();
    Engine::VirtualInput::Press(Engine::Key::Z);
    Engine::VirtualInput::Press(Engine::Key::Y);
    Frame();
    EXPECT_EQ(log, (std::vector<std::string>{"undo"}));
    // Y has to be seen released first, or the tap below would not count as a new press. By now
    // both commands are undone, so the redo has something to do.
    Engine::VirtualInput::Release(Engine::Key::Z);
    Engine::VirtualInput::Release(Engine::Key::Y);
    Frame();
    Tap(Engine::Key::Y);
    EXPECT_EQ(log, (std::vector<std::string>{"undo", "do"}));
    // Keys do nothing while input is off.
    toolbar.pointerOver = true;
    // Switches input off before the key goes down. One command could still be undone, so an
    // unchanged log shows that the key was ignored.
    Frame();
    Tap(Engine::Key::Z);
    EXPECT_EQ(log.size(), 2u);
}

TEST_F(InteractionControllerTest, UndoAndRedoWaitWhileThePrimaryActionIsHeld) {
    std::vector<std::string> log;
    history.Execute(std::make_unique<CountingCommand>(log));
    history.Execute(std::make_unique<CountingCommand>(log));
    history.Undo();
    log.clear();
    Engine::VirtualInput::Press(Engine::MouseButtonId::Left);
    Frame();
    Tap(Engine::Key::Z);
    Tap(Engine::Key::Y);
    EXPECT_TRUE(log.empty()) << "a drag or stroke is under way";
    Engine::VirtualInput::Release(Engine::MouseButtonId::Left);
    Frame();
    // The exact log also shows that taps made during the hold are dropped, not queued. One command
    // is done and one undone at this point; the undo makes that none and two, so both redo taps
    // find work.
    Tap(Engine::Key::Z);
    Tap(Engine::Key::Y);
    Tap(Engine::Key::Y);
    EXPECT_EQ(log, (std::vector<std::string>{"undo", "do", "do"}));
}

TEST_F(InteractionControllerTest, ForwardsBothHitsTakesTheToolsCursorAndHighlightsOnRequest) {
    CityObjectKinds groundKind;
    groundKind.ground = true;
    city.kinds[box] = groundKind;
    ground.cursor = CursorKind::Paint;
    ground.highlight = true;
    Frame();
    EXPECT_EQ(controller->ActiveTool(), &ground);
    EXPECT_EQ(ground.lastAll.gameObject(), box);
    EXPECT_EQ(controller->CursorKind(), CursorKind::Paint);
    ASSERT_FALSE(city.highlighted.empty());
    // Earlier frames may have added several entries, so the test compares the count before and
    // after rather than expecting a fixed number.
    const size_t highlights = city.highlighted.size();
    ground.highlight = false;
    Frame();
    EXPECT_EQ(city.highlighted.size(), highlights);
}

TEST_F(InteractionControllerTest, CoveredEditingIdlesKeepsAHeldToolAndResumesThePlayLoop) {
    CityObjectKinds groundKind;
    groundKind.ground = true;
    city.kinds[box] = groundKind;
    Frame();
    // Gives the tool a cursor other than System, so that the System cursor after Suspend() is a
    // real change.
    ground.cursor = CursorKind::Grab;
    Frame();
    controller->Suspend();
    EXPECT_TRUE(controller->EditingSuspended());
    EXPECT_EQ(controller->GetCursorKind(), CursorKind::System);
    EXPECT_EQ(controller->ActiveTool(), &idle);
    controller->Resume();
    EXPECT_FALSE(controller->EditingSuspended());
    controller->Interact();
    // The whole log is compared, so between them the calls above cause one resume of the play loop
    // and one pause with the menu open, in that order.
    EXPECT_EQ(session.log, (std::vector<std::string>{"resume", "paused(1,1)"}));

    // Hands the pointer back from the idle tool to the ground tool; without this frame there would
    // be no held tool for the second Suspend() to keep.
    Frame();
    ground.releasable = false; // a drag
    controller->Suspend();
    EXPECT_EQ(controller->ActiveTool(), &ground);
}

TEST_F(InteractionControllerTest, SelectionsFallBackToTheDefaults) {
    auto item = std::make_shared<City::ItemDefinition>();
    item->identifier = "tower";
    controller->SetSelectedItem(item);
    EXPECT_EQ(controller->SelectedItem(), item);
    // Null does not clear the selection but selects a default item, recognised here by its sort
    // value of -999, so readers still get an item.
    controller->SetSelectedItem(nullptr);
    ASSERT_NE(controller->SelectedItem(), nullptr);
    EXPECT_EQ(controller->SelectedItem()->sortValue, -999);
    controller->SetSelectedPalette(PaletteEntry{"tower", PaletteEntry::PickDefinition});
    // An empty palette choice falls back to picking at random. A definite entry is set first so
    // that the fallback has something to replace.
    controller->SetSelectedPalette(std::nullopt);
    EXPECT_EQ(controller->SelectedPalette().kind, PaletteEntry::PickRandom);
}

TEST_F(InteractionControllerTest, FinishEndsItsTurnOnTheStackAndSwitchesInputOff) {
    EXPECT_FALSE(controller->IsFinished());
    controller->Finish();
    EXPECT_TRUE(controller->IsFinished());
    // Checked without running a frame: Finish() itself switches the actions off.
    EXPECT_FALSE(controller->PrimaryAction()->enabled());
}

} // namespace
} // namespace Ostrane::Kavi7::Editing

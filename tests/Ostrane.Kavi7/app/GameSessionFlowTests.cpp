/*
 * Runs GameSessionFlow frame by frame against hand-written fakes and checks what it does to them.
 * The fixture binds the fakes, next to a real settings object and signal bus, into a DiContainer;
 * Begin then creates the flow as a component on a new GameObject, and Ticks moves time on by 0.25
 * s a frame. Saved data and the start prompt have to be set before Begin, because the flow reads
 * them during its first frame. After that a test drives the flow and compares the call lists the
 * fakes kept, clearing them first where start-up entries would get in the way.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Ostran.Core/records/SeedKey.h"
#include "Ostrane.Kavi7/app/AppSignals.h"
#include "Ostrane.Kavi7/app/GameSessionFlow.h"
#include "Ostrane.Kavi7/app/ISessionWorld.h"
#include "Ostrane.Kavi7/camera/IStylePresetService.h"
#include "Ostrane.Kavi7/editing/IWindowStack.h"
#include "Ostrane.Kavi7/screens/IOptionsScreen.h"
#include "Ostrane.Kavi7/screens/IToolbar.h"
#include "engine/core/Debug.h"
#include "engine/di/DiContainer.h"
#include "engine/runtime/Time.h"
#include "engine/scene/Destroy.h"
#include "engine/scene/GameObject.h"
#include "engine/signals/SignalBus.h"
#include "tests/Ostrane.Kavi7/fakes/FakeServices.h"
#include "tests/Ostrane.Kavi7/fakes/FakeWindowStack.h"
#include "tests/Ostrane.Kavi7/fakes/SaveTestSupport.h"
#include "tests/engine/runtime/RuntimeFixture.h"

namespace Ostrane::Kavi7::App {
namespace {

using Engine::Value;
using Engine::ValueDictionary;

// Scatter, grid and interaction calls share one list, so a test can check their order across
// methods. Hover changes and unlock offers are recorded apart from it and cannot disturb an exact
// comparison of the build steps.
class FakeWorld final : public ISessionWorld {
public:
    Ostran::Core::ISaveable& GridSaveable() override { return grid; }
    Ostran::Core::ISaveable& CameraRigSaveable() override { return rig; }
    void ScatterProps(int value) override {
        calls.push_back("scatter");
        seed = value;
    }
    void InitializeGrid(const std::string& name) override { calls.push_back("grid " + name); }
    void InitializeInteraction() override { calls.push_back("interaction"); }
    void SetHoverEnabled(bool enabled) override { hover.push_back(enabled); }
    void EnqueueUnlockNotification() override { ++unlocks; }

    // The text is the key of the entry in the save file: a "grid" entry of 12 ends up in
    // grid.state once the save is applied.
    Fakes::ValueSaveable grid{"grid"};
    Fakes::ValueSaveable rig{"rig"};
    std::vector<std::string> calls;
    std::vector<bool> hover;
    int seed = 0;
    int unlocks = 0;
};

// The instant flag becomes part of the recorded text, so a test can tell "hide now" from "hide".
class FakeToolbar final : public Screens::IToolbar {
public:
    void Show(bool instant) override { calls.push_back(instant ? "show now" : "show"); }
    void Hide(bool instant) override { calls.push_back(instant ? "hide now" : "hide"); }
    std::vector<std::string> calls;
};

using Fakes::FakeWindowStack;

// Saves an empty state and ignores what is restored, which leaves its place in the save order and
// the number of Initialize calls as the things to check.
class FakeStyles final : public Camera::IStylePresetService {
public:
    std::string Key() const override { return "styles"; }
    Value CaptureState() override { return {}; }
    void RestoreState(const Value&, std::int32_t) override {}
    void Initialize() override { ++initialized; }
    int initialized = 0;
};

// What the session's prefabs leave behind, so a test can count the screens it opened.
class PausePopup final : public Engine::Behaviour {};
class OptionsScreen final : public Engine::Behaviour, public Screens::IOptionsScreen {
public:
    void DisableLinkedBehaviour() override { linked.push_back(false); }
    void EnableLinkedBehaviour() override { linked.push_back(true); }
    // One entry per call, false for disable and true for enable, so a pause followed by a resume
    // reads {false, true}.
    std::vector<bool> linked;
};

class GameSessionFlowTest : public Engine::Tests::RuntimeTest {
protected:
    void SetUp() override {
        RuntimeTest::SetUp();
        // The time scale is static engine state, not part of a flow, so a test cannot rely on
        // finding it at 1.
        Engine::Time::SetTimeScale(1.f);
        bus.DeclareSignal<UnlockNowSignal>();
        // Both ends are equal, so the countdown starts at exactly 10 s and a test can name the
        // frame on which an offer comes.
        settings.unlockInterval = {10.f, 10.f};
        settings.pauseMenu = Engine::Prefab("Pause", [](Engine::GameObject& root) { root.AddComponent<PausePopup>(); });
        settings.optionsScreen =
            Engine::Prefab("Options", [](Engine::GameObject& root) { root.AddComponent<OptionsScreen>(); });
        container.Bind<SessionFlowSettings>().FromInstance(settings);
        // The tests go on changing and reading these fixture members after the binding, so the
        // flow has to work on the same objects and not on copies.
        container.Bind<ISaveService>().FromInstance(saves);
        container.Bind<Engine::SignalBus>().FromInstance(bus);
        container.Bind<Screens::IToolbar>().FromInstance(toolbar);
        container.Bind<IApplicationService>().FromInstance(application);
        container.Bind<ISessionWorld>().FromInstance(world);
        container.Bind<Screens::ISessionInfo>().FromInstance(session);
        container.Bind<Camera::IStylePresetService>().FromInstance(styles);
        container.Bind<Editing::IWindowStack>().FromInstance(windows);
        container.Bind<TrackedStepFactory>().FromInstance(stepFactory);
    }
    void TearDown() override {
        // A test may end with the game paused and the scale at 0, which would hold up scaled time
        // in whatever runs next.
        Engine::Time::SetTimeScale(1.f);
        RuntimeTest::TearDown();
    }
    // Starts a session: the flow's Start runs on the first frame, its play loop from the next one.
    GameSessionFlow& Begin() {
        // The component belongs to the new GameObject, so the returned reference is good only
        // until that object is destroyed.
        GameSessionFlow* flow = container.InstantiateComponent<GameSessionFlow>(Engine::GameObject::Create("Session"));
        Ticks(1);
        return *flow;
    }
    // The screens the flow opened under itself.
    template <class Screen>
    static int Count(const GameSessionFlow& flow) {
        // Looks at direct children only, and a child adds at most one however many matching
        // components it has.
        int found = 0;
        for (std::size_t i = 0; i < flow.transform().childCount(); ++i) {
            found += flow.transform().GetChild(i).gameObject().GetComponent<Screen>() != nullptr ? 1 : 0;
        }
        return found;
    }

    SessionFlowSettings settings;
    Fakes::FakeSaveService saves;
    Engine::SignalBus bus;
    FakeToolbar toolbar;
    Fakes::FakeApplication application;
    FakeWorld world;
    Fakes::FakeSessionInfo session;
    FakeStyles styles;
    FakeWindowStack windows;
    int stepsRun = 0;
    // The arguments are ignored. The counter goes up when a step runs, not when it is made, so a
    // step still waiting in the queue leaves stepsRun at 0.
    TrackedStepFactory stepFactory = [this](Engine::Ref<Engine::GameObject>, const Value&, bool) {
        return std::make_shared<Ostran::Core::ActionStep>([this] { ++stepsRun; });
    };
    // Declared last and therefore destroyed first, while the members it was bound to still exist.
    Engine::DiContainer container;
};

TEST_F(GameSessionFlowTest, StartRestoresTheSavedSessionThenBuildsTheWorldFromIt) {
    ValueDictionary entry;
    entry.Set("name", "saved-name");
    saves.file.Set("session", entry);
    saves.file.Set("grid", 12);
    // Differs from the saved name, so the checks below show which of the two wins.
    saves.sessionName = "service-name";
    GameSessionFlow& flow = Begin();

    EXPECT_EQ(flow.SessionName(), "saved-name");
    EXPECT_EQ(world.seed, Ostran::Core::SeedKey("saved-name").GetSeed()) << "the same name gives the same props";
    // The grid call already carries the restored name, so the save must be applied before the
    // world is built.
    EXPECT_EQ(world.calls, (std::vector<std::string>{"scatter", "grid saved-name", "interaction"}));
    EXPECT_EQ(styles.initialized, 1);
    ASSERT_EQ(saves.saveables.size(), 4u);
    // The order of registration is part of the check: the flow itself comes first, then the
    // styles, the grid and the camera rig.
    EXPECT_EQ(saves.saveables[0], &flow);
    EXPECT_EQ(saves.saveables[1], &styles);
    EXPECT_EQ(saves.saveables[2], &world.grid);
    EXPECT_EQ(saves.saveables[3], &world.rig);
    EXPECT_EQ(world.grid.state, Value(12));
    EXPECT_EQ(saves.calls, std::vector<std::string>{"Apply"});
    // The first frame ran Start only; the play loop is entered on this one.
    Ticks(1);
    EXPECT_EQ(flow.CurrentStateName(), "PlayLoop");
    EXPECT_EQ(flow.Mode(), SessionMode::Play);
    EXPECT_EQ(world.hover, std::vector<bool>{true});
    EXPECT_FALSE(application.IsPaused());
    EXPECT_EQ(Engine::Time::timeScale(), 1.f);
}

TEST_F(GameSessionFlowTest, SessionEntryWithoutANameKeepsTheServicesName) {
    // A plain number in place of a dictionary holds no name to read, so the service's name must
    // stay and also feed the seed.
    saves.file.Set("session", 5);
    saves.sessionName = "service-name";
    GameSessionFlow& flow = Begin();
    EXPECT_EQ(flow.SessionName(), "service-name");
    EXPECT_EQ(world.seed, Ostran::Core::SeedKey("service-name").GetSeed());
}

TEST_F(GameSessionFlowTest, StartPromptHoldsThePlayLoopUntilItCloses) {
    session.showsPrompt = true;
    GameSessionFlow& flow = Begin();
    // Three frames are enough for the loop to have begun if the prompt did not hold it; the empty
    // state name shows that no state was entered.
    Ticks(3);
    EXPECT_TRUE(flow.CurrentStateName().empty());
    EXPECT_EQ(toolbar.calls.back(), "hide now");
    ASSERT_TRUE(session.pendingPrompt);
    session.pendingPrompt();
    Ticks(1);
    EXPECT_EQ(flow.CurrentStateName(), "PlayLoop");
    // The three frames spent behind the prompt do not count: only the loop's first frame of 0.25 s
    // is taken off, which leaves 9.75 s.
    EXPECT_FLOAT_EQ(flow.UnlockCountdown(), 10.f - 0.25f);
}

// The offers run on unscaled time, so they come while the game is paused; queued steps wait while a
// window is open.
TEST_F(GameSessionFlowTest, UnlocksCountUnscaledTimeAndStepsWaitForOpenWindows) {
    GameSessionFlow& flow = Begin();
    flow.SetPaused(true, false);
    EXPECT_EQ(Engine::Time::timeScale(), 0.f);
    // Opened before the step is queued, so that no frame passes in which the step could run.
    windows.open = true;
    flow.CreateTrackedObject({});
    Ticks(39); // the loop's first frame and 38 more: 9.75 s
    EXPECT_EQ(world.unlocks, 0);
    // The 40th frame completes 10 s: one offer is made and the countdown is refilled to the full
    // interval.
    Ticks(1);
    EXPECT_EQ(world.unlocks, 1);
    EXPECT_FLOAT_EQ(flow.UnlockCountdown(), 10.f);
    EXPECT_EQ(stepsRun, 0);
    windows.open = false;
    Ticks(1);
    EXPECT_EQ(stepsRun, 1);
}

TEST_F(GameSessionFlowTest, PauseFollowsTheMode) {
    struct Case {
        const char* name;
        bool paused;
        bool openMenu;
        const char* toolbarCall;
        float timeScale;
        int popups;
    };
    // The resume case also asks for the menu and still expects no popup, because the menu opens
    // only together with a pause.
    for (const Case c :
         {Case{"pause", true, false, "hide now", 0.f, 0}, Case{"pause with menu", true, true, "hide now", 0.f, 1},
          Case{"resume", false, true, "show", 1.f, 0}}) {
        SCOPED_TRACE(c.name);
        Engine::GameObject* object = Engine::GameObject::Create("Session");
        GameSessionFlow* flow = container.InstantiateComponent<GameSessionFlow>(object);
        Ticks(2);
        // Start-up has already written to both lists; clearing them leaves just what SetPaused
        // does.
        toolbar.calls.clear();
        session.clock.clear();
        flow->SetPaused(c.paused, c.openMenu);
        EXPECT_EQ(toolbar.calls, std::vector<std::string>{c.toolbarCall});
        // The clock is told whether to run, so it receives the opposite of the paused flag.
        EXPECT_EQ(session.clock, std::vector<bool>{!c.paused});
        EXPECT_EQ(Engine::Time::timeScale(), c.timeScale);
        EXPECT_EQ(application.IsPaused(), c.paused);
        EXPECT_EQ(Count<PausePopup>(*flow), c.popups);
        Engine::DestroyImmediate(object);
        // The fake application outlives the flow, so a pause left by one case would carry over
        // into the next.
        application.paused = false;
    }
}

TEST_F(GameSessionFlowTest, MenuModeKeepsTheClockAndPausesItsLinkedBehaviour) {
    GameSessionFlow& flow = Begin();
    flow.OpenMenu();
    Ticks(2);
    EXPECT_EQ(flow.Mode(), SessionMode::Menu);
    ASSERT_NE(flow.OptionsScreen(), nullptr);
    session.clock.clear();
    flow.SetPaused(true, false);
    flow.SetPaused(false, false);
    // In play mode each SetPaused call reaches the clock; in menu mode the pause goes to the
    // options screen's linked behaviour instead.
    EXPECT_TRUE(session.clock.empty());
    EXPECT_EQ(dynamic_cast<OptionsScreen*>(flow.OptionsScreen())->linked, (std::vector<bool>{false, true}));
    flow.SetMode(SessionMode::Play);
    Ticks(2);
    EXPECT_EQ(flow.CurrentStateName(), "PlayLoop");
    flow.StartViewMode();
    // Twenty frames are 5 s, far more than the change of state needs.
    Ticks(20);
    EXPECT_EQ(flow.CurrentStateName(), "ViewMode") << "the view mode never ends by itself";
    EXPECT_EQ(flow.Mode(), SessionMode::View);
}

TEST_F(GameSessionFlowTest, LeavingSavesThenStartsAFreshSave) {
    GameSessionFlow& flow = Begin();
    saves.calls.clear();
    flow.SaveAndClose();
    EXPECT_EQ(saves.calls, (std::vector<std::string>{"Save", "NewSave"}));
    EXPECT_EQ(flow.CurrentStateName(), "Close");
    saves.calls.clear();
    flow.ResetProfileAndLeave();
    EXPECT_EQ(saves.calls, (std::vector<std::string>{"Save", "NewSave"}));
    EXPECT_EQ(saves.profile.lastSaveName, std::string());
    EXPECT_EQ(saves.profile.saves, 1);
    flow.SaveAndLeave();
    // The list covers the whole test: the three ways of leaving together load two scenes, in this
    // order.
    EXPECT_EQ(application.scenesLoaded, (std::vector<std::string>{"first", "game"}));
}

// A destroyed flow must not be reached through the save service or the signal bus.
TEST_F(GameSessionFlowTest, DestroyedFlowUnregistersAndUnsubscribes) {
    Engine::GameObject* object = Engine::GameObject::Create("Session");
    container.InstantiateComponent<GameSessionFlow>(object);
    Ticks(2);
    // Two frames are only 0.5 s of the 10 s countdown, so the offer counted next can come only
    // from the signal. It is counted without another frame, so the handler runs inside Fire.
    bus.Fire(UnlockNowSignal{});
    EXPECT_EQ(world.unlocks, 1);
    Engine::DestroyImmediate(object);
    EXPECT_TRUE(saves.saveables.empty());
    bus.Fire(UnlockNowSignal{});
    EXPECT_EQ(world.unlocks, 1);
}

} // namespace
} // namespace Ostrane::Kavi7::App

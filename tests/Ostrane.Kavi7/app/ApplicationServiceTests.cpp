/*
 * Checks the service that stands between the game and the engine's application state: pausing,
 * quitting, opening links, frame rate and render scale, scene changes, feedback and file choice.
 * The fixture hands it a signal bus, settings and fake platform links, and the tests read results
 * from received signals, recorded links or the engine's own state. That engine state is shared by
 * the process, so it is reset around each test. Scene and feedback tests add their own fakes,
 * which record what they were asked to do.
 */
#include <gtest/gtest.h>

#include "Ostrane.Kavi7/app/AppSignals.h"
#include "Ostrane.Kavi7/app/ApplicationService.h"
#include "Ostrane.Kavi7/app/GameSettings.h"
#include "Ostrane.Kavi7/app/IWindowService.h"
#include "Ostrane.Kavi7/app/PlatformLinks.h"
#include "engine/core/Debug.h"
#include "engine/core/Exceptions.h"
#include "engine/loop/Application.h"
#include "engine/loop/FrameLoop.h"
#include "engine/loop/SceneManager.h"
#include "engine/render/RenderSystem.h"
#include "engine/runtime/Tasks.h"
#include "engine/scene/Scene.h"
#include "engine/services/FeedbackSender.h"
#include "engine/signals/SignalBus.h"
#include "tests/Ostrane.Kavi7/fakes/AppTestSupport.h"

namespace Ostrane::Kavi7::App {
namespace {

using Engine::Application;
using Engine::LogCapture;
using Engine::LogType;

class ApplicationServiceTest : public Testing::TempFolderTest {
protected:
    void SetUp() override {
        TempFolderTest::SetUp();
        Application::Reset();
        // The subscriber is optional because only the pause test listens to this signal.
        bus.DeclareSignal<PausedChangedSignal>().OptionalSubscriber();
        settings = std::make_unique<GameSettings>();
        PlatformConfig config;
        config.firstLink = "https://example.org/first";
        // Deliberately not a web address, so the link test can see it refused while the first link
        // opens.
        config.storeLink = "javascript:alert(1)";
        service = std::make_unique<ApplicationService>(config, *settings, bus, links);
    }
    void TearDown() override {
        service.reset();
        Application::Reset();
        // The render scale is engine state too; the test that changes it would otherwise affect
        // later ones.
        Engine::RenderSystem::SetRenderScale(1.f);
        TempFolderTest::TearDown();
    }

    Engine::SignalBus bus;
    Testing::FakePlatformLinks links;
    std::unique_ptr<GameSettings> settings;
    std::unique_ptr<ApplicationService> service;
};

TEST_F(ApplicationServiceTest, PauseSignalFiresOnlyOnChange) {
    std::vector<bool> seen;
    auto token = bus.Subscribe<PausedChangedSignal>([&](const PausedChangedSignal& s) { seen.push_back(s.paused); });
    // The service starts unpaused, so this call changes nothing. Of the four calls only the second
    // and the last are changes.
    service->SetPaused(false);
    service->SetPaused(true);
    service->SetPaused(true);
    service->SetPaused(false);
    EXPECT_EQ(seen, (std::vector<bool>{true, false}));
    bus.Unsubscribe(token);
}

TEST_F(ApplicationServiceTest, QuitRunsEachOwnersHandlerOnceThenQuits) {
    std::vector<std::string> calls;
    service->AddQuitHandler("saves", [&] { calls.push_back("saves"); });
    // An owner that already has a handler keeps its first one; this second handler never runs.
    service->AddQuitHandler("saves", [&] { calls.push_back("saves again"); });
    // A handler that throws is logged and must not stop those after it, so "profile" still runs.
    service->AddQuitHandler("broken", [] { throw Engine::IOException("disk gone"); });
    service->AddQuitHandler("profile", [&] { calls.push_back("profile"); });
    LogCapture capture;
    service->Quit();
    EXPECT_EQ(calls, (std::vector<std::string>{"saves", "profile"}));
    EXPECT_TRUE(capture.Contains(LogType::Error, "disk gone"));
    EXPECT_TRUE(Application::isQuitPending());
}

TEST_F(ApplicationServiceTest, AnEngineQuitRunsTheHandlersOnce) {
    // Here the quit starts from the engine and not from the service, so the service has to be
    // initialised first.
    service->Initialize();
    int saves = 0;
    service->AddQuitHandler("saves", [&] { ++saves; });
    Application::Quit(); // the close button or the frame limit
    // The request is carried out during a frame; only after this tick has the application quit.
    Engine::FrameLoop::Tick(0.016f);
    EXPECT_TRUE(Application::hasQuit());
    EXPECT_EQ(saves, 1);
    // The handlers already ran for the engine's quit, so a later one from the service must not
    // save a second time.
    service->Quit();
    EXPECT_EQ(saves, 1);
    Engine::FrameLoop::Reset();
}

TEST_F(ApplicationServiceTest, QuitImmediatelySkipsTheHandlers) {
    bool ran = false;
    service->AddQuitHandler("saves", [&] { ran = true; });
    service->QuitImmediately();
    EXPECT_FALSE(ran);
    EXPECT_TRUE(Application::isQuitPending());
}

TEST_F(ApplicationServiceTest, OnlyWebAddressesReachTheDesktop) {
    LogCapture capture;
    struct Case {
        std::string address;
        bool opened;
    };
    for (const Case& c :
         {Case{"https://example.org/a?b=1", true}, Case{"HTTP://example.org", true}, Case{"file:///etc/passwd", false},
          Case{"javascript:alert(1)", false}, Case{"-oProxyCommand=evil", false}, Case{"https://exa mple.org", false},
          Case{"https://", false}, Case{"https:///etc", false}, Case{"", false},
          Case{"https://example.org/\nsecond", false}}) {
        SCOPED_TRACE(c.address);
        links.urls.clear();
        EXPECT_EQ(service->OpenUrl(c.address), c.opened);
        EXPECT_EQ(links.urls.size(), c.opened ? 1u : 0u);
    }
    EXPECT_TRUE(capture.Contains(LogType::Warning, "only http and https"));
    links.urls.clear();
    service->OpenFirstLink();
    service->OpenStoreLink();
    EXPECT_EQ(links.urls, std::vector<std::string>{"https://example.org/first"});
}

TEST_F(ApplicationServiceTest, FrameRateFollowsTheSettingAndOptionsDoNotStoreIt) {
    // Set before Initialize, so the value has to be picked up there; the change to 30 further down
    // shows that the service also follows the setting afterwards.
    settings->FrameRate().SetValue(144);
    service->Initialize();
    EXPECT_EQ(Application::targetFrameRate(), 144);
    settings->FrameRate().SetValue(30);
    EXPECT_EQ(Application::targetFrameRate(), 30);
    // Index 2 selects 120 for the engine alone, and the stored setting stays at 30.
    service->SetFrameRateIndex(2);
    EXPECT_EQ(Application::targetFrameRate(), 120);
    EXPECT_EQ(settings->FrameRate().Value(), 30);
    EXPECT_THROW(service->SetFrameRateIndex(4), Engine::IndexOutOfRangeException);
    EXPECT_THROW(service->SetFrameRateIndex(-1), Engine::IndexOutOfRangeException);
}

TEST_F(ApplicationServiceTest, RenderScaleIsStoredAndApplied) {
    settings->RenderScale().SetValue(0.75f);
    std::vector<float> seen;
    // Added after the value was set, so the single 0.75 it has received once Initialize is done
    // does not come from that SetValue call.
    settings->RenderScale().Changed().Add([&](float v) { seen.push_back(v); });
    service->Initialize();
    EXPECT_EQ(service->RenderScale(), 0.75f);
    EXPECT_EQ(seen, std::vector<float>{0.75f});
    // Unlike the frame rate index, this is written to the setting as well as to the engine.
    service->SetRenderScale(1.5f);
    EXPECT_EQ(settings->RenderScale().Value(), 1.5f);
    EXPECT_EQ(Engine::RenderSystem::renderScale(), 1.5f);
}

TEST_F(ApplicationServiceTest, PlainIdentityAndVersions) {
    EXPECT_EQ(service->UserId(), "");
    EXPECT_FALSE(service->PlayerName().empty());
    EXPECT_EQ(service->HeaderVersion(), std::string(Application::version()));
    // The search finds nothing outside digits and dots, so the label carries no suffix such as
    // "-beta".
    EXPECT_EQ(service->VersionLabel().find_first_not_of("0123456789."), std::string::npos);
}

// Records the order of a scene change; the transition takes one frame each way.
class Transitions final : public ISceneTransitions {
public:
    explicit Transitions(std::vector<std::string>& events) : events(&events) {}
    Engine::Task<void> OpenTransitionAsync(int value, bool sceneChange) override {
        events->push_back("open " + std::to_string(value) + (sceneChange ? " scene" : ""));
        // The wait separates the two events: a service that did not await the transition would get
        // its own events in before "opened".
        co_await Engine::DelayFrame(1);
        events->push_back("opened");
    }
    Engine::Task<void> CloseTransitionAsync() override {
        events->push_back("close");
        // Already finished when returned, so closing adds no frame to the count below.
        return Engine::CompletedTask();
    }
    void PrepareSceneChange() override { events->push_back("prepare"); }
    std::vector<std::string>* events;
};

TEST_F(ApplicationServiceTest, SceneChangeIsCoveredAndSettlesForTenFrames) {
    Engine::SceneManager::Reset();
    std::vector<std::string> events;
    Engine::SceneManager::RegisterScene("Boot", [&](Engine::Scene&) { events.push_back("boot built"); });
    Engine::SceneManager::RegisterScene("Game", [&](Engine::Scene&) { events.push_back("game built"); });
    Transitions transitions(events);
    PlatformConfig config;
    // A service of its own, because the fixture's was made without transitions.
    ApplicationService app(config, *settings, bus, links, &transitions);
    // With no load under way, progress reads as complete.
    EXPECT_EQ(app.SceneLoadProgress(), 1.f);
    EXPECT_TRUE(app.IsSceneLoaded());

    auto change = app.LoadGameScene(3, [&] { events.push_back("callback"); });
    int frames = 0;
    // The cap keeps a change that never finishes from hanging the test; frames counts the ticks it
    // took.
    for (; frames < 100 && !change.IsCompleted(); ++frames) {
        Engine::FrameLoop::Tick(0.016f);
    }
    ASSERT_TRUE(change.IsCompleted());
    change.GetResult();
    // The old scene is covered before the callback runs and the new scene is built, and uncovering
    // comes last. The 3 passed to LoadGameScene reaches the transition.
    EXPECT_EQ(events,
              (std::vector<std::string>{"open 3 scene", "opened", "callback", "prepare", "game built", "close"}));
    // One frame for the opening transition plus ten for settling.
    EXPECT_GE(frames, 11);
    EXPECT_TRUE(app.IsSceneLoaded());
    EXPECT_EQ(app.SceneLoadProgress(), 1.f);

    events.clear();
    PlatformConfig missing;
    // Never registered, so loading it must fail.
    missing.gameScene = "NoSuchScene";
    ApplicationService broken(missing, *settings, bus, links, &transitions);
    LogCapture capture;
    auto failed = broken.LoadGameScene(0, {});
    for (int i = 0; i < 20 && !failed.IsCompleted(); ++i) {
        Engine::FrameLoop::Tick(0.016f);
    }
    ASSERT_TRUE(failed.IsCompleted());
    // A failed load still has to close the transition, or the screen would stay covered.
    EXPECT_EQ(events.back(), "close");
    EXPECT_TRUE(capture.Contains(LogType::Error, "NoSuchScene"));
    Engine::SceneManager::Reset();
    Engine::FrameLoop::Reset();
}

// Answers at once, as told, and keeps what it was given.
class ScriptedFeedbackSender final : public Engine::FeedbackSender {
public:
    void Send(Engine::FeedbackReport report, SuccessCallback onSuccess, FailureCallback onFailure) override {
        // The report is stored and answered within the call, so a test can check the outcome as
        // soon as SendFeedbackReport returns.
        sent.push_back(std::move(report));
        if (succeed) {
            onSuccess("saved");
        } else {
            onFailure("not sent", "no connection");
        }
    }
    std::vector<Engine::FeedbackReport> sent;
    bool succeed = true;
};

TEST_F(ApplicationServiceTest, FeedbackGetsTheSystemAndSettingsSectionsAndReportsItsOutcome) {
    bus.DeclareSignal<MessageSignal>().OptionalSubscriber();
    std::vector<int> kinds;
    auto token = bus.Subscribe<MessageSignal>([&kinds](const MessageSignal& s) { kinds.push_back(s.kind); });
    service->SendFeedbackReport(Engine::FeedbackReport{});
    EXPECT_FALSE(service->FeedbackAvailable());
    EXPECT_TRUE(kinds.empty()) << "no sender, no feedback";

    ScriptedFeedbackSender sender;
    service->SetFeedbackSender(&sender);
    LogCapture log;
    for (const bool succeed : {true, false}) {
        SCOPED_TRACE(succeed);
        sender.succeed = succeed;
        kinds.clear();
        Engine::FeedbackReport report;
        report.GetSection("Player", 1).AddLine("it broke");
        service->SendFeedbackReport(std::move(report));
        // Kind 1 is signalled first in both rounds; then comes 0 if the sender succeeded or 2 if
        // it failed.
        EXPECT_EQ(kinds, (std::vector<int>{1, succeed ? 0 : 2}));
        const Engine::FeedbackReport& sent = sender.sent.back();
        const auto sections = sent.SortedSections();
        // The player's own section has sort order 1 and stays in front of the two added by the
        // service, at 101 and 102.
        ASSERT_EQ(sections.size(), 3u);
        EXPECT_EQ(sections[1]->title, "System");
        EXPECT_EQ(sections[1]->sortOrder, 101);
        // This expectation holds only when the tests run on Linux.
        EXPECT_NE(sections[1]->text.find("Operating system: Linux"), std::string::npos);
        EXPECT_EQ(sections[2]->sortOrder, 102);
        EXPECT_NE(sections[2]->text.find("Version: "), std::string::npos);
    }
    // The failure's two texts are joined with a colon. The capture spans both rounds, but only the
    // second one fails.
    EXPECT_TRUE(log.Contains(LogType::Error, "not sent: no connection"));
    bus.Unsubscribe(token);
}

TEST_F(ApplicationServiceTest, FileDialogAnswersNothingOnCancel) {
    // No frame is ticked here, so the answer must be ready when the call returns. With no file
    // chosen in the fake it is an empty optional, not an empty path.
    EXPECT_FALSE(service->OpenFileDialog().GetResult().has_value());
    links.chosenFile = "/home/player/picture.png";
    EXPECT_EQ(service->OpenFileDialog().GetResult(), links.chosenFile);
}

} // namespace
} // namespace Ostrane::Kavi7::App

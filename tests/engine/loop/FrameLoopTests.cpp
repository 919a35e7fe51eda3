/*
 * Runs whole frames through FrameLoop::Tick and checks what ran, mostly by comparing a log of
 * names with the expected order. Hooks, coroutines and posted callbacks append to that log or bump
 * a counter, so ordering shows up as vector equality. A hook lives as long as its HookToken, so
 * the tests hold tokens in locals or vectors until the ticks are done. The later tests cover
 * changes to the hook list during a phase, token ownership and exceptions thrown by hooks.
 */
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Debug.h"
#include "engine/loop/FrameLoop.h"
#include "engine/runtime/Coroutine.h"
#include "engine/runtime/Time.h"
#include "tests/engine/runtime/RuntimeFixture.h"

namespace Engine::Tests {

using FrameLoopTest = RuntimeTest;

namespace {

// The name is taken by value so that it is copied into the coroutine frame; a reference to the
// temporary string would dangle after the first suspension. The log stays a reference and must
// outlive the coroutine.
Coroutine Record(std::vector<std::string>& log, std::string name, bool endOfFrame) {
    if (endOfFrame) {
        co_await WaitForEndOfFrame{};
    } else {
        co_await NextFrame{};
    }
    log.push_back(name);
}

} // namespace

TEST_F(FrameLoopTest, PhasesCoroutinesAndQueueRunInFrameOrder) {
    std::vector<std::string> log;
    std::vector<HookToken> hooks;
    // Listed in exactly the reverse of frame order, so running hooks in the order they were added
    // could not produce the expected log.
    const std::vector<std::pair<FramePhase, std::string>> phases{
        {FramePhase::Present, "Present"},         {FramePhase::EndOfFrame, "EndOfFrame"},
        {FramePhase::Render, "Render"},           {FramePhase::PostLateUpdate, "PostLateUpdate"},
        {FramePhase::LateUpdate, "LateUpdate"},   {FramePhase::PostUpdate, "PostUpdate"},
        {FramePhase::Update, "Update"},           {FramePhase::FixedUpdate, "FixedUpdate"},
        {FramePhase::UpdateInput, "UpdateInput"}, {FramePhase::PollInput, "PollInput"},
    };
    for (const auto& [phase, name] : phases) {
        // The init-capture gives the lambda its own copy of the string. Storing the token keeps
        // the hook registered past this iteration.
        hooks.push_back(FrameLoop::AddHook(phase, [&log, name = name] { log.push_back(name); }));
    }
    CoroutineScheduler::Main().Start(Record(log, "coroutine", false));
    CoroutineScheduler::Main().Start(Record(log, "end-of-frame coroutine", true));
    MainThread::Post([&] { log.push_back("main-thread queue"); });

    // Advancing by one fixed step gives a single FixedUpdate entry in the log.
    FrameLoop::Tick(Time::fixedDeltaTime());

    // The posted callback runs between UpdateInput and FixedUpdate, the NextFrame coroutine
    // resumes after the Update hooks, and the end-of-frame coroutine resumes before the EndOfFrame
    // hooks.
    const std::vector<std::string> expected{"PollInput",
                                            "UpdateInput",
                                            "main-thread queue",
                                            "FixedUpdate",
                                            "Update",
                                            "coroutine",
                                            "PostUpdate",
                                            "LateUpdate",
                                            "PostLateUpdate",
                                            "Render",
                                            "end-of-frame coroutine",
                                            "EndOfFrame",
                                            "Present"};
    EXPECT_EQ(log, expected);
}

TEST_F(FrameLoopTest, HooksRunByOrderThenByInsertion) {
    std::vector<std::string> log;
    std::vector<HookToken> hooks;
    struct Hook {
        int order;
        const char* name;
    };
    // The two hooks of order 5 are separated by others, so 5a before 5b shows that ties keep
    // insertion order.
    for (const Hook hook : {Hook{5, "5a"}, Hook{-1, "-1"}, Hook{5, "5b"}, Hook{0, "0"}, Hook{-20, "-20"}}) {
        hooks.push_back(FrameLoop::AddHook(
            FramePhase::Update, [&log, hook] { log.push_back(hook.name); }, hook.order));
    }
    FrameLoop::Tick(0.1f);
    EXPECT_EQ(log, (std::vector<std::string>{"-20", "-1", "0", "5a", "5b"}));
}

TEST_F(FrameLoopTest, HooksAddedOrRemovedDuringTheirPhaseAreSafe) {
    std::vector<std::string> log;
    // Declared ahead of the hooks because the lambdas capture these variables by reference and two
    // of them reset tokens.
    HookToken late;
    std::optional<HookToken> added;
    HookToken self;
    HookToken first = FrameLoop::AddHook(FramePhase::Update, [&] {
        log.push_back("first");
        late.Reset(); // removed before its turn in this very phase
        if (!added) {
            added = FrameLoop::AddHook(FramePhase::Update, [&] { log.push_back("added"); });
        }
    });
    late = FrameLoop::AddHook(FramePhase::Update, [&] { log.push_back("late"); });
    self = FrameLoop::AddHook(FramePhase::Update, [&] {
        log.push_back("self");
        self.Reset(); // a hook may remove itself while it runs
    });

    FrameLoop::Tick(0.1f);
    // The hook added by "first" waits for the next frame instead of joining the phase already
    // running.
    EXPECT_EQ(log, (std::vector<std::string>{"first", "self"}));
    log.clear();
    FrameLoop::Tick(0.1f);
    EXPECT_EQ(log, (std::vector<std::string>{"first", "added"}));
    EXPECT_FALSE(late.IsRegistered());
    EXPECT_TRUE(first.IsRegistered());
}

TEST_F(FrameLoopTest, TokenLifetimeDecidesTheHookLifetime) {
    int calls = 0;
    HookToken kept;
    {
        // Moving hands the registration to kept, so the end of this scope does not remove the
        // hook.
        HookToken moved = FrameLoop::AddHook(FramePhase::Render, [&] { ++calls; });
        kept = std::move(moved);
        // Its token dies at the closing brace. Had the hook survived, calls would be 101 after the
        // tick.
        HookToken dropped = FrameLoop::AddHook(FramePhase::Render, [&] { calls += 100; });
    }
    FrameLoop::Tick(0.1f);
    EXPECT_EQ(calls, 1);
    // Assigning an empty token releases the old registration, so the second tick leaves the count
    // at 1.
    kept = HookToken();
    FrameLoop::Tick(0.1f);
    EXPECT_EQ(calls, 1);
}

TEST_F(FrameLoopTest, ThrowingHookIsLoggedAndTheFrameGoesOn) {
    LogCapture capture;
    bool laterRan = false;
    HookToken bad = FrameLoop::AddHook(FramePhase::Update, [] { throw std::runtime_error("hook broke"); });
    HookToken later = FrameLoop::AddHook(FramePhase::LateUpdate, [&] { laterRan = true; });
    // Calling Tick from inside a frame throws, and that exception is logged like the one from the
    // Update hook.
    HookToken nested = FrameLoop::AddHook(FramePhase::Render, [] { FrameLoop::Tick(0.1f); });
    FrameLoop::Tick(0.1f);
    EXPECT_TRUE(laterRan);
    EXPECT_TRUE(capture.Contains(LogType::Exception, "hook broke"));
    EXPECT_TRUE(capture.Contains(LogType::Exception, "frames cannot nest"));
    // The refused inner tick does not count as a frame, and the in-frame flag is cleared although
    // two hooks threw.
    EXPECT_EQ(Time::frameCount(), 1);
    EXPECT_FALSE(FrameLoop::inFrame());
}

} // namespace Engine::Tests

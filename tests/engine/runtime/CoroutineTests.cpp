/*
 * Checks when coroutines run, wait, stop and fail under CoroutineScheduler. A test starts a
 * coroutine, advances the frame loop by hand with FrameLoop::Tick or Ticks, and then looks at a
 * log or at the frame number at which the coroutine went on. Start runs the body up to its first
 * suspension, and later parts run from the passes of the frame loop. Most routines get references
 * to locals of the test, which must therefore outlive the coroutine. Scheduler and clock are
 * shared, so frame numbers count from the last runtime reset.
 */
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Debug.h"
#include "engine/core/Object.h"
#include "engine/runtime/Coroutine.h"
#include "engine/runtime/CoroutineScheduler.h"
#include "engine/runtime/Time.h"
#include "tests/engine/runtime/RuntimeFixture.h"

namespace Engine::Tests {

using CoroutineTest = RuntimeTest;

namespace {

CoroutineScheduler& Scheduler() {
    return CoroutineScheduler::Main();
}

// Sets a flag when the coroutine frame holding it is destroyed.
struct FrameGuard {
    // Points to a variable outside the frame, so the test can still read it after the frame is
    // gone.
    bool* destroyed;
    ~FrameGuard() { *destroyed = true; }
};

// The name is taken by value and so lives in the coroutine frame; the log is only referred to and
// must outlive the coroutine.
Coroutine Steps(std::vector<std::string>& log, std::string name, int frames) {
    log.push_back(name + " 0");
    for (int i = 1; i <= frames; ++i) {
        co_await NextFrame{};
        log.push_back(name + " " + std::to_string(i));
    }
}

// The frame count at which the coroutine went on after the wait.
template <class Wait>
Coroutine ResumeFrame(Wait wait, int& frame) {
    // The wait is a by-value parameter, kept in the coroutine frame, so it outlasts the call that
    // created it.
    co_await std::move(wait);
    frame = Time::frameCount();
}

} // namespace

TEST_F(CoroutineTest, StartRunsToTheFirstSuspensionAtOnce) {
    std::vector<std::string> log;
    const CoroutineHandle handle = Scheduler().Start(Steps(log, "a", 2));
    // Nothing has been ticked yet, so this entry was written during Start itself.
    EXPECT_EQ(log, (std::vector<std::string>{"a 0"}));
    EXPECT_TRUE(Scheduler().IsRunning(handle));
    FrameLoop::Tick(0.1f);
    FrameLoop::Tick(0.1f);
    EXPECT_EQ(log, (std::vector<std::string>{"a 0", "a 1", "a 2"}));
    EXPECT_FALSE(Scheduler().IsRunning(handle));
    // A finished coroutine leaves the scheduler without a call to Stop.
    EXPECT_EQ(Scheduler().Count(), 0);
}

TEST_F(CoroutineTest, AWaitNeverEndsInTheFrameItStartedIn) {
    std::vector<std::string> log;
    HookToken hook = FrameLoop::AddHook(FramePhase::Update, [&] {
        // Starts the routine in frame 1 only; otherwise each later frame would add another one to
        // the log.
        if (Time::frameCount() == 1) {
            Scheduler().Start(Steps(log, "from update", 1));
        }
    });
    FrameLoop::Tick(0.1f);
    // The routine was started in the middle of frame 1, and nothing later in that frame may resume
    // it, or one frame would run two of its steps.
    EXPECT_EQ(log, (std::vector<std::string>{"from update 0"}));
    FrameLoop::Tick(0.1f);
    EXPECT_EQ(log, (std::vector<std::string>{"from update 0", "from update 1"}));
}

TEST_F(CoroutineTest, ScaledWaitsFreezeAtTimeScaleZeroWhileRealtimeWaitsGoOn) {
    int scaled = 0;
    int realtime = 0;
    int zero = 0;
    Time::SetTimeScale(0.0f);
    Scheduler().Start(ResumeFrame(WaitForSeconds{1.0f}, scaled));
    Scheduler().Start(ResumeFrame(WaitForSecondsRealtime{1.0f}, realtime));
    Scheduler().Start(ResumeFrame(WaitForSeconds{0.0f}, zero));
    Ticks(8); // two seconds of real time, none of game time
    // A tick here is 0.25 seconds, so one real second is over in frame 4 even though game time
    // stands still.
    EXPECT_EQ(realtime, 4);
    // A wait of zero seconds still suspends until the next frame, and a time scale of zero does
    // not hold it back.
    EXPECT_EQ(zero, 1);
    EXPECT_EQ(scaled, 0);

    Time::SetTimeScale(1.0f);
    // With time running again, three ticks make 0.75 seconds, which is not enough; the fourth
    // makes 1.0 and falls in frame 12, after the 8 frozen ones.
    Ticks(3);
    EXPECT_EQ(scaled, 0);
    Ticks(1);
    EXPECT_EQ(scaled, 12);
}

TEST_F(CoroutineTest, ConditionWaitsGoOnAtOnceWhenAlreadyMetElseWhenMet) {
    struct Case {
        const char* name;
        bool waitWhile;
        bool startValue;
        int expectedFrame; // 0: went on during Start
    };
    for (const Case c : {Case{"WaitUntil already true", false, true, 0}, Case{"WaitUntil later", false, false, 3},
                         Case{"WaitWhile already false", true, false, 0}, Case{"WaitWhile later", true, true, 3}}) {
        SCOPED_TRACE(c.name);
        // Sets the frame count back to 0, which the expected frame numbers of the next case rely
        // on.
        ResetRuntime();
        bool flag = c.startValue;
        // Starts at -1 so that a wait that never ended differs from one that ended during Start,
        // when the frame count is still 0.
        int frame = -1;
        if (c.waitWhile) {
            Scheduler().Start(ResumeFrame(WaitWhile{[&] { return flag; }}, frame));
        } else {
            Scheduler().Start(ResumeFrame(WaitUntil{[&] { return flag; }}, frame));
        }
        Ticks(2);
        // Two frames have passed when the value flips, so the condition is first seen as met in
        // frame 3.
        flag = !c.startValue;
        Ticks(2);
        EXPECT_EQ(frame, c.expectedFrame);
    }
}

TEST_F(CoroutineTest, EndOfFrameWaitResumesAfterRenderingOfTheSameFrame) {
    std::vector<std::string> log;
    HookToken render =
        FrameLoop::AddHook(FramePhase::Render, [&] { log.push_back("render " + std::to_string(Time::frameCount())); });
    // This hook marks where the waiting coroutine belongs in the frame: after the render hooks and
    // before the end-of-frame hooks.
    HookToken end = FrameLoop::AddHook(FramePhase::EndOfFrame, [&] { log.push_back("end hooks"); });
    // The log comes in as an argument and not as a capture: captures stay in the lambda object,
    // while parameters are kept in the coroutine frame.
    auto routine = [](std::vector<std::string>& out) -> Coroutine {
        co_await NextFrame{};
        co_await WaitForEndOfFrame{};
        out.push_back("eof " + std::to_string(Time::frameCount()));
        co_await WaitForEndOfFrame{};
        out.push_back("eof " + std::to_string(Time::frameCount()));
    };
    Scheduler().Start(routine(log));
    Ticks(3);
    // Resumed by the update pass of frame 1, it ends that same frame; waiting again from the end-of-frame
    // pass means the end of the next frame.
    EXPECT_EQ(log, (std::vector<std::string>{"render 1", "eof 1", "end hooks", "render 2", "eof 2", "end hooks",
                                             "render 3", "end hooks"}));
}

TEST_F(CoroutineTest, FixedUpdateWaitResumesOnlyAfterAFixedStep) {
    int frame = 0;
    bool inStep = false;
    auto routine = [](int& at, bool& step) -> Coroutine {
        co_await WaitForFixedUpdate{};
        at = Time::frameCount();
        step = Time::inFixedTimeStep();
    };
    Scheduler().Start(routine(frame, inStep));
    FrameLoop::Tick(0.01f); // no step due yet
    EXPECT_EQ(frame, 0);
    // The two ticks add up to 0.02 seconds, which makes a fixed step due, so the routine goes on
    // in frame 2 and while the step is running.
    FrameLoop::Tick(0.01f);
    EXPECT_EQ(frame, 2);
    EXPECT_TRUE(inStep);
}

TEST_F(CoroutineTest, NestedCoroutineRunsToItsEndBeforeTheOuterGoesOn) {
    std::vector<std::string> log;
    auto outer = [](std::vector<std::string>& out) -> Coroutine {
        out.push_back("outer before");
        // The inner routine runs as part of the outer one: its first entry is written during
        // Start, and the outer goes on in the same frame in which the inner ends.
        co_await Steps(out, "inner", 2);
        out.push_back("outer after " + std::to_string(Time::frameCount()));
        co_await Coroutine{}; // an empty coroutine finishes at once
        out.push_back("outer end");
    };
    const CoroutineHandle handle = Scheduler().Start(outer(log));
    EXPECT_EQ(log, (std::vector<std::string>{"outer before", "inner 0"}));
    // The inner steps take frames 1 and 2. The outer then passes the empty coroutine without a
    // further frame, so both of its last entries fall in frame 2.
    Ticks(2);
    EXPECT_EQ(
        log, (std::vector<std::string>{"outer before", "inner 0", "inner 1", "inner 2", "outer after 2", "outer end"}));
    EXPECT_FALSE(Scheduler().IsRunning(handle));
}

TEST_F(CoroutineTest, WaitingOnAStartedCoroutineGoesOnWhenItEnds) {
    std::vector<std::string> log;
    // Started on its own and not awaited directly, so the waiter knows it only by its handle.
    const CoroutineHandle worker = Scheduler().Start(Steps(log, "worker", 2));
    auto waiter = [](std::vector<std::string>& out, CoroutineHandle other) -> Coroutine {
        co_await WaitForCoroutine{other};
        out.push_back("waiter " + std::to_string(Time::frameCount()));
        // A handle whose coroutine has ended must not block, or a waiter that comes late would
        // hang for good.
        co_await WaitForCoroutine{other}; // ended: goes on at once
        out.push_back("again " + std::to_string(Time::frameCount()));
    };
    Scheduler().Start(waiter(log, worker));
    Ticks(2);
    EXPECT_EQ(log, (std::vector<std::string>{"worker 0", "worker 1", "worker 2", "waiter 2", "again 2"}));
}

TEST_F(CoroutineTest, NestedThrowComesOutOfTheAwait) {
    std::string caught;
    auto inner = []() -> Coroutine {
        co_await NextFrame{};
        throw std::runtime_error("inner failed");
    };
    // This lambda captures by reference, so the coroutine reaches its variables through the lambda
    // object. Keeping it in a named local makes it outlast the ticks below.
    auto outer = [&]() -> Coroutine {
        try {
            // The exception is thrown one frame after the start, so it has to travel from the
            // resumed inner routine into the try block of the outer one.
            co_await inner();
        } catch (const std::runtime_error& error) {
            caught = error.what();
        }
    };
    Scheduler().Start(outer());
    Ticks(1);
    EXPECT_EQ(caught, "inner failed");
}

TEST_F(CoroutineTest, StopFromInsideTakesEffectAtTheNextSuspension) {
    std::vector<std::string> log;
    bool siblingDestroyed = false;
    bool selfDestroyed = false;
    CoroutineHandle self;
    CoroutineHandle sibling;
    auto siblingRoutine = [](std::vector<std::string>& out, bool& destroyed) -> Coroutine {
        FrameGuard guard{&destroyed};
        for (;;) {
            co_await NextFrame{};
            out.push_back("sibling");
        }
    };
    // The handles are passed by reference because Start runs the routine before it returns: the
    // routine's own handle is assigned only afterwards and is read one frame later.
    auto stopper = [](std::vector<std::string>& out, CoroutineHandle& me, CoroutineHandle& other,
                      bool& destroyed) -> Coroutine {
        FrameGuard guard{&destroyed};
        co_await NextFrame{};
        CoroutineScheduler::Main().Stop(other);
        // A coroutine cannot have its frame destroyed while it is running, so stopping itself only
        // marks it to end at its next suspension.
        CoroutineScheduler::Main().Stop(me);
        out.push_back("after stop"); // runs: the frame goes only when it suspends
        co_await NextFrame{};
        out.push_back("never");
    };
    // Started first and so resumed first in frame 1, which is why 'sibling' appears once in the
    // log before the stop.
    sibling = Scheduler().Start(siblingRoutine(log, siblingDestroyed));
    self = Scheduler().Start(stopper(log, self, sibling, selfDestroyed));
    Ticks(3);
    EXPECT_EQ(log, (std::vector<std::string>{"sibling", "after stop"}));
    EXPECT_TRUE(siblingDestroyed);
    // The guards show that the frames were really destroyed, with their locals cleaned up, and not
    // merely left out of later passes.
    EXPECT_TRUE(selfDestroyed);
    EXPECT_EQ(Scheduler().Count(), 0);
}

TEST_F(CoroutineTest, StopAllFromInsideEndsEveryCoroutineOfTheOwner) {
    Object owner("owner");
    Object other("other");
    std::vector<std::string> log;
    auto stopAll = [](const Object* who) -> Coroutine {
        co_await NextFrame{};
        // The caller belongs to the same owner, so it ends itself too, at the wait that follows.
        CoroutineScheduler::Main().StopAll(who);
        co_await NextFrame{};
    };
    Scheduler().Start(Steps(log, "mine", 5), &owner);
    Scheduler().Start(Steps(log, "theirs", 2), &other);
    Scheduler().Start(stopAll(&owner), &owner);
    Ticks(3);
    // In frame 1 'mine' runs before the stop and then ends with 4 of its 5 steps still open.
    // 'theirs' has another owner and runs to its end.
    EXPECT_EQ(log, (std::vector<std::string>{"mine 0", "theirs 0", "mine 1", "theirs 1", "theirs 2"}));
    EXPECT_EQ(Scheduler().CountOwnedBy(&owner), 0);
}

TEST_F(CoroutineTest, StaleHandleDoesNothingEvenWhenItsSlotIsReused) {
    std::vector<std::string> log;
    // With no frames to wait for, the routine ends inside Start, and the handle that comes back is
    // already invalid.
    const CoroutineHandle finished = Scheduler().Start(Steps(log, "first", 0));
    EXPECT_FALSE(finished.IsValid());
    const CoroutineHandle first = Scheduler().Start(Steps(log, "second", 1));
    Ticks(1);
    const CoroutineHandle reused = Scheduler().Start(Steps(log, "third", 2));
    // Both handles have the same index, so the index alone cannot identify a coroutine; stopping
    // by the old handle must not hit the new one.
    EXPECT_EQ(reused.index, first.index);
    Scheduler().Stop(first);
    // Stopping an empty handle is allowed and has no effect.
    Scheduler().Stop(CoroutineHandle{});
    Ticks(2);
    EXPECT_EQ(log.back(), "third 2");
}

TEST_F(CoroutineTest, ThrowIsLoggedWithItsOwnerAndEndsOnlyThatCoroutine) {
    LogCapture capture;
    Object owner("thrower");
    std::vector<std::string> log;
    auto failing = []() -> Coroutine {
        co_await NextFrame{};
        throw std::runtime_error("routine failed");
    };
    auto failingAtStart = []() -> Coroutine {
        throw std::logic_error("failed before suspending");
        // Not reached, but its presence makes the lambda a coroutine. Without it the call itself
        // would throw, before Start had anything to run.
        co_return;
    };
    Scheduler().Start(failing(), &owner);
    // The exception does not leave Start; it is logged, and the caller gets an invalid handle.
    EXPECT_FALSE(Scheduler().Start(failingAtStart(), &owner).IsValid());
    Scheduler().Start(Steps(log, "other", 3));
    Ticks(3);
    EXPECT_EQ(log.back(), "other 3");
    const auto exceptions = capture.Entries(LogType::Exception);
    ASSERT_EQ(exceptions.size(), 2u);
    // This routine was started second but is logged first, because it failed during Start while
    // the other one failed in frame 1.
    EXPECT_EQ(exceptions[0].message, "failed before suspending");
    EXPECT_EQ(exceptions[1].message, "routine failed");
    EXPECT_EQ(exceptions[1].contextName, "thrower");
}

TEST_F(CoroutineTest, DestroyedOwnerEndsItsCoroutinesWithoutRunningThem) {
    // Held by pointer so that the test can destroy the owner while its coroutine is still waiting.
    auto owner = std::make_unique<Object>("owner");
    std::vector<std::string> log;
    bool destroyed = false;
    auto routine = [](std::vector<std::string>& out, bool& gone) -> Coroutine {
        FrameGuard guard{&gone};
        for (;;) {
            co_await NextFrame{};
            out.push_back("tick");
        }
    };
    Scheduler().Start(routine(log, destroyed), owner.get());
    Ticks(1);
    owner.reset();
    Ticks(2);
    // The single entry comes from the tick before the owner was destroyed; the two ticks after it
    // ran no more of the routine.
    EXPECT_EQ(log.size(), 1u);
    EXPECT_TRUE(destroyed);
    EXPECT_EQ(Scheduler().Count(), 0);
}

namespace {

// Two members are enough for a type to be awaited: IsDone is asked whether to go on, and GetResult
// becomes the value of the co_await expression.
struct Flagged {
    const bool* done;
    int result;
    [[nodiscard]] bool IsDone() const { return *done; }
    [[nodiscard]] int GetResult() const { return result; }
};

} // namespace

TEST_F(CoroutineTest, AnyValueWithIsDoneCanBeAwaited) {
    bool done = false;
    int got = 0;
    int frame = 0;
    auto routine = [](const bool& flag, int& out, int& at) -> Coroutine {
        out = co_await Flagged{&flag, 42};
        at = Time::frameCount();
    };
    Scheduler().Start(routine(done, got, frame));
    // The flag is still unset in these two frames, so the result must not have been taken yet; it
    // is read in frame 3, after the flag changes.
    Ticks(2);
    EXPECT_EQ(got, 0);
    done = true;
    Ticks(1);
    EXPECT_EQ(got, 42);
    EXPECT_EQ(frame, 3);
}

} // namespace Engine::Tests

/*
 * Checks how tasks complete, fail, wait and resume, with frames advanced by hand through
 * FrameLoop::Tick, so frame delays finish at known points. Work handed to the worker pool finishes
 * at an unknown moment, so those tests pump the main-thread queue in DrainUntil until the awaiting
 * task has resumed there. Small coroutines written as local lambdas play the awaiting side, and
 * failures are read back through GetResult or, for forgotten tasks, from a LogCapture. Tear-down
 * has to stop the workers before it resets the runtime they report to.
 */
#include <chrono>
#include <future>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Debug.h"
#include "engine/core/Exceptions.h"
#include "engine/runtime/Task.h"
#include "engine/runtime/Tasks.h"
#include "engine/runtime/Time.h"
#include "engine/runtime/WorkerPool.h"
#include "tests/engine/runtime/RuntimeFixture.h"

namespace Engine::Tests {

class TaskTest : public RuntimeTest {
protected:
    // The order matters: a job still running could hand its result to the main-thread queue after
    // the reset had cleared it, and so leak into the next test. Shutdown waits for the queued jobs
    // first.
    void TearDown() override {
        WorkerPool::Shutdown();
        RuntimeTest::TearDown();
    }

    // Drains the main-thread queue until the condition holds; fails instead of hanging when it never
    // does. A guard against deadlock, not a speed check.
    template <class Condition>
    static void DrainUntil(Condition condition) {
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!condition()) {
            MainThread::Drain();
            // A fatal assertion returns from this helper only, so after a timeout the calling test
            // still goes on to its own checks.
            ASSERT_LT(std::chrono::steady_clock::now(), giveUp) << "the task never completed";
            std::this_thread::yield();
        }
    }
};

namespace {

Task<int> Immediate(int value) {
    co_return value * 2;
}

Task<void> ThrowsAtOnce() {
    throw std::out_of_range("bad index");
    // Unreachable, but it makes the function a coroutine. Without it the throw would leave the
    // call itself instead of being stored in the returned task.
    co_return;
}

} // namespace

// DelayFrame(0) belongs here too: a wait of no frames is already over when it is returned and
// needs no tick.
TEST_F(TaskTest, TasksThatNeverSuspendAreCompleteWhenReturned) {
    Task<int> task = Immediate(21);
    EXPECT_TRUE(task.IsCompleted());
    EXPECT_EQ(task.GetResult(), 42);
    EXPECT_EQ(Task<std::string>::FromResult("ready").GetResult(), "ready");
    EXPECT_TRUE(CompletedTask().IsCompleted());
    EXPECT_TRUE(DelayFrame(0).IsCompleted());

    // The call itself returns normally. The exception is kept in the task and comes out when the
    // result is asked for.
    Task<void> failed = ThrowsAtOnce();
    EXPECT_TRUE(failed.IsFaulted());
    EXPECT_THROW(failed.GetResult(), std::out_of_range);
}

TEST_F(TaskTest, ResultOfAnUnfinishedTaskIsAnInvalidOperation) {
    Task<void> pending = DelayFrame(1);
    EXPECT_FALSE(pending.IsCompleted());
    EXPECT_THROW(pending.GetResult(), InvalidOperationException);
    FrameLoop::Tick(0.1f);
    EXPECT_NO_THROW(pending.GetResult());
}

TEST_F(TaskTest, AwaitingAWorkerResumesOnTheMainThread) {
    std::thread::id workerThread;
    std::thread::id resumedThread;
    // The captures live in the closure, not in the coroutine's frame, so flow has to stay alive
    // until its task has completed.
    auto flow = [&]() -> Task<int> {
        const int value = co_await RunOnWorker([&] {
            workerThread = std::this_thread::get_id();
            return 7;
        });
        // Runs only after the worker's result is back, which is why the test can read both thread
        // ids without a lock once the task is complete.
        resumedThread = std::this_thread::get_id();
        co_return value + 1;
    };
    Task<int> task = flow();
    DrainUntil([&] { return task.IsCompleted(); });
    EXPECT_EQ(task.GetResult(), 8);
    EXPECT_NE(workerThread, MainThread::Id());
    EXPECT_EQ(resumedThread, MainThread::Id());
}

TEST_F(TaskTest, ExceptionsTravelFromWorkerToTheAwaiter) {
    std::string caught;
    auto flow = [&]() -> Task<void> {
        try {
            co_await RunOnWorker([]() -> int { throw FormatException("broken save header"); });
        } catch (const FormatException& error) {
            caught = error.what();
        }
        // Outside the try block, so this one escapes the coroutine and faults its task, while the
        // first failure was handled and left no trace on it.
        co_await RunOnWorker([] { throw std::runtime_error("second failure"); });
    };
    Task<void> task = flow();
    DrainUntil([&] { return task.IsCompleted(); });
    EXPECT_EQ(caught, "broken save header");
    EXPECT_TRUE(task.IsFaulted());
    EXPECT_THROW(task.GetResult(), std::runtime_error);
}

// A task that has already failed logs when it is forgotten, a pending one when it fails.
// Forgetting the same task twice adds no second entry, so the count goes from 1 to 2 and not to 3.
TEST_F(TaskTest, ForgottenTaskLogsItsFailureOnce) {
    LogCapture capture;
    ThrowsAtOnce().Forget(); // already failed
    auto failLater = []() -> Task<void> {
        co_await DelayFrame(1);
        throw std::runtime_error("failed later");
    };
    Task<void> later = failLater();
    later.Forget();
    later.Forget();
    EXPECT_EQ(capture.Count(LogType::Exception), 1u);
    FrameLoop::Tick(0.1f);
    EXPECT_EQ(capture.Count(LogType::Exception), 2u);
    EXPECT_TRUE(capture.Contains(LogType::Exception, "bad index"));
    EXPECT_TRUE(capture.Contains(LogType::Exception, "failed later"));
}

TEST_F(TaskTest, DelayFrameCompletesAfterExactlyThatManyFrames) {
    for (const int frames : {1, 3}) {
        SCOPED_TRACE(frames);
        // Sets the frame count back to zero, so completedAt can be compared with the delay itself.
        // For 3 frames, two ticks leave the task pending and the third records 3.
        ResetRuntime();
        int completedAt = 0;
        // State comes in through parameters rather than captures: the count is copied into the
        // coroutine's frame, and the reference names a local that outlives the task.
        auto delayed = [](int count, int& at) -> Task<void> {
            co_await DelayFrame(count);
            at = Time::frameCount();
        };
        Task<void> task = delayed(frames, completedAt);
        Ticks(frames - 1);
        EXPECT_FALSE(task.IsCompleted());
        Ticks(1);
        EXPECT_TRUE(task.IsCompleted());
        EXPECT_EQ(completedAt, frames);
    }
}

// Four ticks of 0.25 at scale zero add nothing to the wait. Two more at normal scale add 0.5, just
// the delay asked for.
TEST_F(TaskTest, DelayFollowsScaledTime) {
    Task<void> task = Delay(0.5f);
    Time::SetTimeScale(0.0f);
    Ticks(4);
    EXPECT_FALSE(task.IsCompleted());
    Time::SetTimeScale(1.0f);
    Ticks(2);
    EXPECT_TRUE(task.IsCompleted());
}

// The tasks finish in the order 2, 1, 3, while the results must come back as 1, 2, 3. The gate
// keeps the worker's task open for as long as the test needs it.
TEST_F(TaskTest, WhenAllWaitsForEveryTaskAndKeepsArgumentOrder) {
    std::promise<void> gate;
    std::vector<Task<int>> tasks;
    auto delayed = []() -> Task<int> {
        co_await DelayFrame(3);
        co_return 1;
    };
    tasks.push_back(delayed());
    tasks.push_back(Task<int>::FromResult(2));
    // share() gives a copyable future, so the lambda that holds it can be copied as well.
    tasks.push_back(RunOnWorker([opened = gate.get_future().share()] {
        opened.wait();
        return 3;
    }));
    Task<std::vector<int>> all = WhenAll(std::move(tasks));
    Ticks(3);
    EXPECT_FALSE(all.IsCompleted()); // the frame-delayed task is done, the worker is not
    gate.set_value();
    DrainUntil([&] { return all.IsCompleted(); });
    EXPECT_EQ(all.GetResult(), (std::vector<int>{1, 2, 3}));
}

// The first task has failed before WhenAll even sees it. The combined task must still stay open
// for the slow one, through tick 1, and report the failure only after tick 2.
TEST_F(TaskTest, WhenAllRethrowsTheFirstFailureOnlyAfterAllFinished) {
    bool slowFinished = false;
    auto slow = [](bool& finished) -> Task<int> {
        co_await DelayFrame(2);
        finished = true;
        co_return 5;
    };
    Task<void> all = WhenAll(ThrowsAtOnce(), slow(slowFinished));
    Ticks(1);
    EXPECT_FALSE(all.IsCompleted());
    Ticks(1);
    EXPECT_TRUE(slowFinished);
    EXPECT_TRUE(all.IsFaulted());
    EXPECT_THROW(all.GetResult(), std::out_of_range);
}

TEST_F(TaskTest, DroppedAndAbandonedTasksFreeTheirFrames) {
    bool ran = false;
    auto work = [](bool& done) -> Task<void> {
        co_await DelayFrame(1);
        done = true;
    };
    { Task<void> dropped = work(ran); }
    // Dropping the handle does not cancel the work: the coroutine still resumes on the next tick
    // and sets the flag.
    Ticks(1);
    EXPECT_TRUE(ran);

    // A chain still waiting at shutdown: clearing the queue frees every frame of it (LeakSanitizer
    // would report the rest).
    Task<void> chain = []() -> Task<void> { co_await []() -> Task<void> { co_await Yield(); }(); }();
    // Only the innermost wait is queued. The outer coroutines are reached through it, so one entry
    // stands for the whole chain.
    EXPECT_EQ(MainThread::pendingCount(), 1);
    MainThread::Clear();
    EXPECT_FALSE(chain.IsCompleted());
}

TEST_F(TaskTest, CoroutinesCanAwaitTasks) {
    int got = 0;
    auto routine = [](int& out) -> Coroutine { out = co_await RunOnWorker([] { return 11; }); };
    CoroutineScheduler::Main().Start(routine(got));
    // Ticks inside the condition because a scheduler coroutine needs frames as well as a drained
    // queue to move on. Zero means no result yet, so the worker has to return something else.
    DrainUntil([&] {
        FrameLoop::Tick(0.01f);
        return got != 0;
    });
    EXPECT_EQ(got, 11);
}

} // namespace Engine::Tests

/*
 * Drives a step queue by hand through Update and checks which steps ran, which one is current and
 * how many still wait. An update starts the next waiting step only when the current one is done,
 * so an unfinished step holds back those behind it. Count covers waiting steps only; a started
 * step moves to Current and stays there until another replaces it. A bool given to the constructor
 * selects re-execution of an unfinished current step, while an int sets the reserved capacity.
 */
#include <memory>
#include <stdexcept>
#include <vector>

#include <gtest/gtest.h>

#include "Ostran.Core/flow/StepQueue.h"
#include "engine/core/Exceptions.h"

namespace Ostran::Core {
namespace {

// Execute only counts, so the step stays unfinished until the test sets finished itself.
struct ManualStep : QueuedStep {
    int executions = 0;
    bool finished = false;
    void Execute() override { ++executions; }
    bool IsDone() const override { return finished; }
};

TEST(StepQueue, StartsAtMostOneStepPerUpdate) {
    StepQueue<> queue;
    std::vector<int> ran;
    for (int i = 0; i < 3; ++i) {
        queue.EnqueueAction([&ran, i] { ran.push_back(i); });
    }
    EXPECT_EQ(queue.Count(), 3);
    for (int update = 1; update <= 3; ++update) {
        queue.Update();
        EXPECT_EQ(ran.size(), static_cast<size_t>(update));
    }
    EXPECT_EQ(queue.Count(), 0);
    EXPECT_NE(queue.Current(), nullptr) << "the last step stays current";
    // With nothing waiting, this update must not run the finished current step again, or ran would
    // hold a fourth entry.
    queue.Update();
    EXPECT_EQ(ran, (std::vector<int>{0, 1, 2}));
}

TEST(StepQueue, UnfinishedStepBlocksLaterSteps) {
    for (bool reexecute : {false, true}) {
        SCOPED_TRACE(reexecute);
        StepQueue<> queue(reexecute);
        auto blocking = std::make_shared<ManualStep>();
        bool laterRan = false;
        queue.Enqueue(blocking);
        queue.EnqueueAction([&] { laterRan = true; });
        for (int i = 0; i < 4; ++i) {
            queue.Update();
        }
        EXPECT_FALSE(laterRan);
        // With re-execution the first update starts the step and three more repeat it, giving 4.
        EXPECT_EQ(blocking->executions, reexecute ? 4 : 1);
        queue.ClearAndEnqueue(std::make_shared<ManualStep>());
        EXPECT_EQ(queue.Count(), 1);
        EXPECT_EQ(queue.Current(), blocking) << "clearing touches only waiting steps";
        blocking->finished = true;
        queue.Update();
        EXPECT_NE(queue.Current(), blocking);
    }
}

TEST(StepQueue, ThrowingActionStaysCurrentAndRunsAgainOnlyWhenAsked) {
    for (bool reexecute : {false, true}) {
        SCOPED_TRACE(reexecute);
        StepQueue<> queue(reexecute);
        int runs = 0;
        bool laterRan = false;
        queue.EnqueueAction([&runs] {
            ++runs;
            throw std::runtime_error("broken step");
        });
        queue.EnqueueAction([&laterRan] { laterRan = true; });
        EXPECT_THROW(queue.Update(), std::runtime_error);
        for (int update = 0; update < 3; ++update) {
            if (reexecute) {
                EXPECT_THROW(queue.Update(), std::runtime_error);
            } else {
                EXPECT_NO_THROW(queue.Update());
            }
        }
        // One run comes from the update before the loop; with re-execution the loop adds three.
        EXPECT_EQ(runs, reexecute ? 4 : 1);
        ASSERT_NE(queue.Current(), nullptr);
        EXPECT_FALSE(queue.Current()->IsDone());
        EXPECT_FALSE(laterRan) << "the failed step blocks the queue";
        // The one step counted is the later action, as the failed step has already moved to
        // Current.
        EXPECT_EQ(queue.Count(), 1);
    }
}

TEST(StepQueue, CapacityIsReservedUpFront) {
    StepQueue<> queue(4);
    EXPECT_GE(queue.Capacity(), 4);
    StepQueue<> roomy(100);
    EXPECT_GE(roomy.Capacity(), 100);
    std::vector<int> ran;
    for (int i = 0; i < 100; ++i) {
        roomy.EnqueueAction([&ran, i] { ran.push_back(i); });
    }
    EXPECT_EQ(roomy.Capacity(), 100) << "filling the reserved room does not grow the queue";
    for (int i = 0; i < 100; ++i) {
        roomy.Update();
    }
    ASSERT_EQ(ran.size(), 100u);
    EXPECT_EQ(ran.front(), 0);
    EXPECT_EQ(ran.back(), 99);
    EXPECT_THROW(StepQueue<>(-1), Engine::ArgumentOutOfRangeException);
}

TEST(StepQueue, KeepsOrderAcrossLongRuns) {
    // Steps taken and added in turns, past the point where taken slots are dropped from the front.
    StepQueue<> queue;
    std::vector<int> ran;
    int next = 0;
    for (int round = 0; round < 200; ++round) {
        // The capture takes its number when the step is queued, not when it runs, so ran shows the
        // queueing order.
        queue.EnqueueAction([&ran, n = next++] { ran.push_back(n); });
        // 133 of the 200 rounds add a second step, so 333 are queued, 200 run here and 133 are
        // left for the loop below.
        if (round % 3 != 0) {
            queue.EnqueueAction([&ran, n = next++] { ran.push_back(n); });
        }
        queue.Update();
    }
    while (queue.Count() > 0) {
        queue.Update();
    }
    ASSERT_EQ(ran.size(), static_cast<size_t>(next));
    for (int i = 0; i < next; ++i) {
        EXPECT_EQ(ran[static_cast<size_t>(i)], i);
    }
}

TEST(StepQueue, EmptyQueueAndNullSteps) {
    StepQueue<ManualStep> queue;
    queue.Update();
    // A null step is dropped rather than queued, so Count stays 0.
    queue.Enqueue(nullptr);
    EXPECT_EQ(queue.Count(), 0);
    EXPECT_EQ(queue.Current(), nullptr);
}

} // namespace
} // namespace Ostran::Core

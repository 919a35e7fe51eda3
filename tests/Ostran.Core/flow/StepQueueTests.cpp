#include <memory>
#include <stdexcept>
#include <vector>

#include <gtest/gtest.h>

#include "Ostran.Core/flow/StepQueue.h"

namespace Ostran::Core {
namespace {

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
        EXPECT_EQ(blocking->executions, reexecute ? 4 : 1);
        queue.ClearAndEnqueue(std::make_shared<ManualStep>());
        EXPECT_EQ(queue.Count(), 1);
        EXPECT_EQ(queue.Current(), blocking) << "clearing touches only waiting steps";
        blocking->finished = true;
        queue.Update();
        EXPECT_NE(queue.Current(), blocking);
    }
}

TEST(StepQueue, ThrowingActionStaysCurrentAndUndone) {
    StepQueue<> queue(4);
    queue.EnqueueAction([] { throw std::runtime_error("broken step"); });
    EXPECT_THROW(queue.Update(), std::runtime_error);
    ASSERT_NE(queue.Current(), nullptr);
    EXPECT_FALSE(queue.Current()->IsDone());
    queue.Update();
    EXPECT_EQ(queue.Count(), 0);
}

TEST(StepQueue, EmptyQueueAndNullSteps) {
    StepQueue<ManualStep> queue;
    queue.Update();
    queue.Enqueue(nullptr);
    EXPECT_EQ(queue.Count(), 0);
    EXPECT_EQ(queue.Current(), nullptr);
}

} // namespace
} // namespace Ostran::Core

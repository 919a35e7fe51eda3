#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <thread>

#include <gtest/gtest.h>

#include "engine/core/Exceptions.h"
#include "engine/runtime/WorkerPool.h"

namespace Engine {
namespace {

using namespace std::chrono_literals;

// How long a test waits for something that must happen before calling it a hang. A guard against
// deadlock, not a speed check.
constexpr auto HangGuard = 30s;

template <class Condition>
void WaitUntil(Condition condition) {
    while (!condition()) {
        std::this_thread::sleep_for(1ms);
    }
}

class WorkerPoolTest : public ::testing::Test {
protected:
    void TearDown() override { WorkerPool::Shutdown(); }
};

TEST_F(WorkerPoolTest, JobEnqueuedDuringShutdownRunsAndThePoolStartsAgainAfterwards) {
    auto innerRan = std::make_shared<std::atomic<bool>>(false);
    WorkerPool::Enqueue([innerRan] {
        // The shutdown has taken the workers and is waiting for this job to finish.
        WaitUntil([] { return WorkerPool::threadCount() == 0; });
        WorkerPool::Enqueue([innerRan] { innerRan->store(true); });
    });
    WorkerPool::Shutdown();
    EXPECT_TRUE(innerRan->load());
    EXPECT_EQ(WorkerPool::threadCount(), 0) << "a shutdown leaves no worker behind";

    auto later = std::make_shared<std::promise<void>>();
    std::future<void> laterRan = later->get_future();
    WorkerPool::Enqueue([later] { later->set_value(); });
    EXPECT_EQ(laterRan.wait_for(HangGuard), std::future_status::ready) << "a job enqueued after Shutdown never ran";
}

TEST_F(WorkerPoolTest, ConcurrentShutdownsBothWaitForTheQueuedJobs) {
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::atomic<bool> started{false};
    std::atomic<bool> finished{false};
    WorkerPool::Enqueue([&] {
        started = true;
        released.wait();
        finished = true;
    });
    WaitUntil([&] { return started.load(); });

    std::promise<bool> firstDone;
    std::promise<bool> secondDone;
    std::future<bool> first = firstDone.get_future();
    std::future<bool> second = secondDone.get_future();
    std::thread a([&] {
        WorkerPool::Shutdown();
        firstDone.set_value(finished.load());
    });
    WaitUntil([] { return WorkerPool::threadCount() == 0; }); // the first shutdown is joining
    std::thread b([&] {
        WorkerPool::Shutdown();
        secondDone.set_value(finished.load());
    });
    // Gives the second call time to return early, which it must not; passing never depends on it.
    std::this_thread::sleep_for(50ms);
    release.set_value();

    const bool hung = first.wait_for(HangGuard) != std::future_status::ready ||
                      second.wait_for(HangGuard) != std::future_status::ready;
    if (hung) {
        ADD_FAILURE() << "a shutdown hung";
        WorkerPool::Shutdown(); // wakes the stranded worker so the threads can be joined
    }
    a.join();
    b.join();
    EXPECT_TRUE(first.get()) << "the first shutdown returned before the queued job finished";
    EXPECT_TRUE(second.get()) << "the second shutdown returned before the queued job finished";
}

TEST_F(WorkerPoolTest, ShutdownFromAJobIsRefusedAndThePoolKeepsWorking) {
    auto outcome = std::make_shared<std::promise<bool>>();
    std::future<bool> refused = outcome->get_future();
    WorkerPool::Enqueue([outcome] {
        try {
            WorkerPool::Shutdown();
            outcome->set_value(false);
        } catch (const InvalidOperationException&) {
            outcome->set_value(true);
        }
    });
    ASSERT_EQ(refused.wait_for(HangGuard), std::future_status::ready);
    EXPECT_TRUE(refused.get());

    auto next = std::make_shared<std::promise<void>>();
    std::future<void> nextRan = next->get_future();
    WorkerPool::Enqueue([next] { next->set_value(); });
    EXPECT_EQ(nextRan.wait_for(HangGuard), std::future_status::ready);
}

} // namespace
} // namespace Engine

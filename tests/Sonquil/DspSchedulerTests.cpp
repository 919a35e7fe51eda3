/*
 * Drives the scheduler with a hand-set clock and records which callbacks run, in which order and
 * at which dispatch. Time moves only when a test assigns `now`, and nothing runs until Dispatch is
 * called for the matching type. Note creates callbacks that append a name to `ran`, so a test can
 * compare whole sequences.
 */
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Sonquil/DspScheduler.h"

namespace Sonquil::Tests {

using Type = DspSchedulerEventType;

class DspSchedulerTest : public ::testing::Test {
protected:
    double now = 0.0;
    // The lambda reads `now` at the time of the call, so an assignment in a test is seen at once.
    DspScheduler scheduler{[this] { return now; }};
    std::vector<std::string> ran;

    DspScheduler::Callback Note(std::string name) {
        return [this, name](double) { ran.push_back(name); };
    }
};

TEST_F(DspSchedulerTest, RunsOnceTheClockReachesTheTimeInQueueOrder) {
    // Schedule takes the type as a plain number: 2 is the one that Dispatch calls FrameUpdate.
    scheduler.Schedule(2, 1.0, Note("a"));
    scheduler.Schedule(2, 1.0, Note("b"));
    scheduler.Schedule(2, 1.001, Note("later"));
    now = 0.999;
    scheduler.Dispatch(Type::FrameUpdate);
    EXPECT_TRUE(ran.empty());
    now = 1.0;
    scheduler.Dispatch(Type::FrameUpdate);
    EXPECT_EQ(ran, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(scheduler.PendingCount(Type::FrameUpdate), 1);
    scheduler.Dispatch(Type::FrameUpdate); // what ran is gone
    EXPECT_EQ(ran.size(), 2u);
}

TEST_F(DspSchedulerTest, PassesTheClockAtTheCall) {
    double seen = -1.0;
    scheduler.Schedule(0, 0.5, [&](double t) { seen = t; });
    now = 0.75;
    scheduler.Dispatch(Type::LateUpdate);
    // The callback gets the clock's 0.75, not the 0.5 it was scheduled for.
    EXPECT_EQ(seen, 0.75);
}

TEST_F(DspSchedulerTest, RunsACallbackAddedUnderItsOwnKeyNowAndAnotherDueKeyNextTime) {
    now = 2.0;
    scheduler.Schedule(2, 1.0, [this](double) {
        ran.push_back("first");
        // The key is the time. An entry at 1.0 joins the queue now being run, while one at 0.5
        // waits for the next dispatch although it is already due.
        scheduler.Schedule(2, 1.0, Note("same key"));
        scheduler.Schedule(2, 0.5, Note("other key"));
    });
    scheduler.Dispatch(Type::FrameUpdate);
    EXPECT_EQ(ran, (std::vector<std::string>{"first", "same key"}));
    scheduler.Dispatch(Type::FrameUpdate);
    EXPECT_EQ(ran.back(), "other key");
}

TEST_F(DspSchedulerTest, KeepsTypesApartAndDropsUnknownTypes) {
    now = 5.0;
    scheduler.Schedule(5, 1.0, Note("type 5"));
    scheduler.Schedule(-1, 1.0, Note("type -1"));
    scheduler.Schedule(1, 1.0, Note("fixed"));
    scheduler.Schedule(4, 1.0, Note("manual"));
    // An empty callback must not be called, and nothing may stay pending for it.
    scheduler.Schedule(2, 1.0, {});
    scheduler.Dispatch(Type::FrameUpdate);
    scheduler.Dispatch(Type::LateUpdate);
    EXPECT_TRUE(ran.empty());
    EXPECT_EQ(scheduler.PendingCount(Type::ManualB), 1);
    EXPECT_EQ(scheduler.PendingCount(Type::FrameUpdate), 0);
    scheduler.Dispatch(Type::FixedUpdate);
    EXPECT_EQ(ran, (std::vector<std::string>{"fixed"}));
}

TEST_F(DspSchedulerTest, RunsTheRestAfterAThrowAtTheNextDispatch) {
    now = 1.0;
    scheduler.Schedule(2, 1.0, Note("a"));
    // Whatever ran is removed even when it throws, so the second dispatch goes on with "c" and
    // does not throw again.
    scheduler.Schedule(2, 1.0, [](double) { throw std::runtime_error("broken"); });
    scheduler.Schedule(2, 1.0, Note("c"));
    EXPECT_THROW(scheduler.Dispatch(Type::FrameUpdate), std::runtime_error);
    EXPECT_EQ(ran, (std::vector<std::string>{"a"}));
    scheduler.Dispatch(Type::FrameUpdate);
    EXPECT_EQ(ran, (std::vector<std::string>{"a", "c"}));
    EXPECT_EQ(scheduler.PendingCount(Type::FrameUpdate), 0);
}

} // namespace Sonquil::Tests

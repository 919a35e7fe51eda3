/*
 * Tests the guard that runs a callable, turns an escaping exception into a log line and reports
 * success as a bool. A LogCapture in each test shows what was logged, including the context object
 * passed along.
 */
#include <stdexcept>

#include <gtest/gtest.h>

#include "engine/core/Debug.h"
#include "engine/core/Guarded.h"
#include "engine/core/Object.h"

namespace Engine {
namespace {

TEST(GuardedCall, ReturnsTrueAndLogsNothingWhenTheCallSucceeds) {
    LogCapture capture;
    int calls = 0;
    EXPECT_TRUE(GuardedCall([&] { ++calls; }));
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(capture.Entries().empty());
}

TEST(GuardedCall, LogsAStdExceptionWithItsContextAndGoesOn) {
    LogCapture capture;
    Object context("Spawner");
    // For a std::exception the message is the text of what() alone; the label "A spawn" does not
    // appear in it.
    EXPECT_FALSE(GuardedCall([] { throw std::runtime_error("no prefab"); }, &context, "A spawn"));
    const auto entries = capture.Entries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].type, LogType::Exception);
    EXPECT_EQ(entries[0].message, "no prefab");
    EXPECT_EQ(entries[0].contextName, "Spawner");
    EXPECT_EQ(entries[0].contextId, context.GetInstanceID());
}

TEST(GuardedCall, NamesTheCallerWhenSomethingElseIsThrown) {
    LogCapture capture;
    Object context("Spawner");
    // An int carries no message, so the label names the caller instead, and the line is logged as
    // Error rather than Exception.
    EXPECT_FALSE(GuardedCall([] { throw 42; }, &context, "A spawn"));
    const auto entries = capture.Entries(LogType::Error);
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].message, "A spawn threw something that is not a std::exception");
    EXPECT_EQ(entries[0].contextName, "Spawner");
}

TEST(GuardedCall, LogsACapturedExceptionAndIgnoresAnEmptyOne) {
    LogCapture capture;
    // An empty exception_ptr must be caught before any rethrow, since std::rethrow_exception
    // requires a non-null one.
    LogEscapedException(std::exception_ptr{});
    EXPECT_TRUE(capture.Entries().empty());
    LogEscapedException(std::make_exception_ptr(std::logic_error("late")));
    EXPECT_TRUE(capture.Contains(LogType::Exception, "late"));
}

} // namespace
} // namespace Engine

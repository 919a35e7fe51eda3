/*
 * Exercises log capturing: a LogCapture in scope collects the lines that Debug writes, with their
 * type, message and context object, and the tests read them back. Captures nest, and lines from
 * other threads are collected too.
 */
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Debug.h"
#include "engine/core/Object.h"

namespace Engine {
namespace {

TEST(Debug, CaptureRecordsTypeMessageAndContext) {
    LogCapture capture;
    Object context("Camera Rig");
    Debug::LogWarning("low memory", &context);
    Debug::LogError("disk full");
    Debug::LogException(std::runtime_error("boom"));

    auto entries = capture.Entries();
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].type, LogType::Warning);
    EXPECT_EQ(entries[0].contextName, "Camera Rig");
    EXPECT_EQ(entries[0].contextId, context.GetInstanceID());
    EXPECT_TRUE(capture.Contains(LogType::Error, "disk"));
    EXPECT_EQ(capture.Count(LogType::Exception), 1u);
}

TEST(Debug, NestedCaptureTakesLinesUntilItEnds) {
    LogCapture outer;
    {
        LogCapture inner;
        Debug::Log("inner");
        EXPECT_EQ(inner.Count(LogType::Log), 1u);
    }
    // With the inner capture gone, lines reach the outer one again, which holds this single line
    // and not the earlier one.
    Debug::Log("outer");
    ASSERT_EQ(outer.Entries().size(), 1u);
    EXPECT_EQ(outer.Entries()[0].message, "outer");
}

TEST(Debug, ManyThreadsLoseNoLine) {
    LogCapture capture;
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([] {
            for (int i = 0; i < 200; ++i) {
                Debug::Log("line");
            }
        });
    }
    // Joining first makes sure that all 8 * 200 = 1600 lines are written before the count is read.
    for (auto& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(capture.Count(LogType::Log), 1600u);
}

} // namespace
} // namespace Engine

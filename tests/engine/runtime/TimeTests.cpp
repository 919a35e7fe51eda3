/*
 * Feeds chosen frame lengths to FrameLoop::Tick and checks what the clock then reports: scaled,
 * unscaled, real and fixed time, the limits on its settings, and the number of fixed steps a frame
 * produces. Time moves only by what the tests pass in, so the expected values follow by
 * arithmetic. Tests that run several cases reset the runtime before each one, since scale, limits
 * and accumulated time would otherwise carry over.
 */
#include <cmath>
#include <limits>
#include <vector>

#include "engine/core/Exceptions.h"
#include "engine/runtime/Time.h"
#include "tests/engine/runtime/RuntimeFixture.h"

namespace Engine::Tests {

using TimeTest = RuntimeTest;

// Frames of 0.25, 0.25 and 0.5 are used, with the scale at zero for the last two. Scaled time
// stays at 0.25, unscaled time reaches 1.0, and real time grows by 0.75 after the first frame.
// These values are exact in binary, so plain equality works.
TEST_F(TimeTest, TimeScaleZeroFreezesScaledTimeButNotUnscaledOrRealTime) {
    FrameLoop::Tick(0.25f);
    const double realStart = Time::realtimeSinceStartupAsDouble();
    Time::SetTimeScale(0.0f);
    FrameLoop::Tick(0.25f);
    FrameLoop::Tick(0.5f);

    EXPECT_EQ(Time::deltaTime(), 0.0f);
    EXPECT_EQ(Time::time(), 0.25f);
    EXPECT_EQ(Time::unscaledDeltaTime(), 0.5f);
    EXPECT_EQ(Time::unscaledTime(), 1.0f);
    EXPECT_DOUBLE_EQ(Time::realtimeSinceStartupAsDouble() - realStart, 0.75);
    EXPECT_EQ(Time::frameCount(), 3);
}

// The third case fixes the order: 2.0 is capped to 0.25 and then doubled to 0.5, whereas scaling
// first would end at 0.25. The unscaled delta shows neither step and stays at 2.0.
TEST_F(TimeTest, DeltaTimeIsCappedByMaximumDeltaTimeThenScaled) {
    struct Case {
        float dt, scale, maximum, expected;
    };
    for (const Case c : {Case{0.125f, 1.0f, Time::DefaultMaximumDeltaTime, 0.125f},
                         Case{2.0f, 1.0f, Time::DefaultMaximumDeltaTime, Time::DefaultMaximumDeltaTime},
                         Case{2.0f, 2.0f, 0.25f, 0.5f}, Case{0.125f, 0.5f, 0.25f, 0.0625f}}) {
        SCOPED_TRACE(c.dt);
        ResetRuntime();
        Time::SetTimeScale(c.scale);
        Time::SetMaximumDeltaTime(c.maximum);
        FrameLoop::Tick(c.dt);
        EXPECT_FLOAT_EQ(Time::deltaTime(), c.expected);
        EXPECT_EQ(Time::unscaledDeltaTime(), c.dt);
        EXPECT_FLOAT_EQ(Time::time(), c.expected);
    }
}

TEST_F(TimeTest, InvalidSettingsThrowAndKeepTheOldValue) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    Time::SetTimeScale(0.5f);
    for (const float bad : {-0.01f, -1.0f, nan, inf}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(Time::SetTimeScale(bad), ArgumentException);
        EXPECT_THROW(Time::SetFixedDeltaTime(bad), ArgumentOutOfRangeException);
        EXPECT_THROW(Time::SetMaximumDeltaTime(bad), ArgumentOutOfRangeException);
    }
    // Zero is refused here but is a legal time scale, where it means a pause.
    EXPECT_THROW(Time::SetFixedDeltaTime(0.0f), ArgumentOutOfRangeException);
    for (const float badFrame : {-0.01f, nan, inf}) {
        EXPECT_THROW(FrameLoop::Tick(badFrame), ArgumentOutOfRangeException);
    }
    // A refused tick must not count as a frame, and each refused setting must leave the earlier
    // value in place.
    EXPECT_EQ(Time::frameCount(), 0);
    EXPECT_EQ(Time::timeScale(), 0.5f);
    EXPECT_EQ(Time::fixedDeltaTime(), Time::DefaultFixedDeltaTime);
    EXPECT_EQ(Time::maximumDeltaTime(), Time::DefaultMaximumDeltaTime);
}

// Scaled time piles up and is spent in steps of 0.02. A frame of 0.05 gives two steps and leaves
// 0.01, so the next 0.05 makes 0.06 and gives three. The capped frame gives 16 steps where a full
// second would give 50. In the last case a frame of zero length follows the step cap and must find
// no backlog to work off.
TEST_F(TimeTest, FixedStepsPerFrameFollowAccumulatedScaledTime) {
    struct Case {
        const char* name;
        float scale;
        std::vector<float> frames;
        std::vector<int> steps;
    };
    const std::vector<Case> cases{
        {"one step per fixed delta", 1.0f, {0.02f, 0.04f}, {1, 2}},
        {"remainder carries over", 1.0f, {0.05f, 0.05f}, {2, 3}},
        {"small frames add up", 1.0f, {0.01f, 0.01f, 0.01f}, {0, 1, 0}},
        {"a long frame is capped by the maximum delta", 1.0f, {1.0f}, {16}},
        {"paused time makes no steps", 0.0f, {0.1f, 0.1f}, {0, 0}},
        {"double speed doubles the steps", 2.0f, {0.1f}, {10}},
        {"the backlog beyond the step cap is dropped", 100.0f, {1.0f, 0.0f}, {Time::MaxFixedStepsPerFrame, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResetRuntime();
        Time::SetTimeScale(c.scale);
        int steps = 0;
        bool flagSeen = true;
        float stepDelta = 0.0f;
        // The hook refers to locals of this round, so it must not run once the round is over.
        HookToken hook = FrameLoop::AddHook(FramePhase::FixedUpdate, [&] {
            ++steps;
            flagSeen = flagSeen && Time::inFixedTimeStep();
            // Inside a fixed step the delta is the fixed one, whatever the time scale or the
            // frame's length.
            stepDelta = Time::deltaTime();
        });
        for (size_t i = 0; i < c.frames.size(); ++i) {
            steps = 0;
            FrameLoop::Tick(c.frames[i]);
            EXPECT_EQ(steps, c.steps[i]) << "frame " << i;
        }
        EXPECT_TRUE(flagSeen);
        // Still zero when no step ran, as in the paused case, where there is nothing to compare.
        if (stepDelta != 0.0f) {
            EXPECT_EQ(stepDelta, Time::fixedDeltaTime());
        }
        EXPECT_FALSE(Time::inFixedTimeStep());
    }
}

// After each frame, fixed time is the last whole step at or before frame time. Frame times of
// 0.013, 0.044, 0.114, 0.116 and 0.166 give 0, 0.04, 0.10, 0.10 and 0.16. The small tolerance
// absorbs float rounding.
TEST_F(TimeTest, FixedTimeNeverRunsAheadOfFrameTime) {
    float latestFixed = 0.0f;
    HookToken hook = FrameLoop::AddHook(FramePhase::FixedUpdate, [&] { latestFixed = Time::time(); });
    for (const float dt : {0.013f, 0.031f, 0.07f, 0.002f, 0.05f}) {
        FrameLoop::Tick(dt);
        EXPECT_LE(Time::fixedTime(), Time::time() + 1e-6f);
        EXPECT_GT(Time::fixedTime() + Time::fixedDeltaTime(), Time::time() - 1e-6f);
    }
    // During the fixed phase time() reads the fixed clock, so the value seen by the last step
    // matches fixedTime().
    EXPECT_EQ(latestFixed, Time::fixedTime());
}

} // namespace Engine::Tests

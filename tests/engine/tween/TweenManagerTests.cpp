/*
 * Runs tweens through the real frame loop instead of calling the manager's update directly. The
 * tests tick whole frames and check which update types advance, how the game's time scale applies,
 * and when coroutines and tasks waiting on a tween are let go. The loop, the clock, the scheduler
 * and the tweens are all static state, so each test starts and ends with a full reset.
 */
#include <gtest/gtest.h>

#include "engine/loop/FrameLoop.h"
#include "engine/runtime/Coroutine.h"
#include "engine/runtime/CoroutineScheduler.h"
#include "engine/runtime/MainThread.h"
#include "engine/runtime/Task.h"
#include "engine/runtime/Time.h"
#include "engine/tween/TweenManager.h"

namespace Engine {
namespace {

// The tween engine as the frame loop drives it.
class TweenManagerTest : public testing::Test {
protected:
    void SetUp() override { Reset(); }
    void TearDown() override { Reset(); }

    // Runs before and after each test, so hooks, waiting coroutines or a changed time scale do not
    // reach the next one.
    static void Reset() {
        TweenManager::Clear();
        CoroutineScheduler::Main().Clear();
        MainThread::Clear();
        FrameLoop::Reset();
        Time::Reset();
    }

    // The tween keeps a reference to `value`, which must therefore outlive any tick that can still
    // advance it.
    Tween Track(float& value, UpdateType type = UpdateType::Normal, bool independent = false) {
        return TweenManager::To([&value] { return value; }, [&value](float v) { value = v; }, 1.f, 1.f)
            .SetEase(Ease::Linear)
            .SetUpdate(type, independent);
    }
};

TEST_F(TweenManagerTest, FrameLoopAdvancesEachUpdateType) {
    float normal = 0.f;
    float late = 0.f;
    float fixed = 0.f;
    float manual = 0.f;
    Track(normal);
    Track(late, UpdateType::Late);
    Track(fixed, UpdateType::Fixed);
    // The loop does not drive Manual tweens, so this one stays at 0.
    Track(manual, UpdateType::Manual);
    FrameLoop::Tick(0.1f); // five fixed steps of 0.02 s
    EXPECT_FLOAT_EQ(normal, 0.1f);
    EXPECT_FLOAT_EQ(late, 0.1f);
    // Five float additions of 0.02 may miss 0.1 slightly, hence the tolerance.
    EXPECT_NEAR(fixed, 0.1f, 1e-5f);
    EXPECT_EQ(manual, 0.f);
}

TEST_F(TweenManagerTest, GameTimeScaleZeroFreezesOnlyScaledTweens) {
    float scaled = 0.f;
    float independent = 0.f;
    Track(scaled);
    Track(independent, UpdateType::Normal, true);
    Time::SetTimeScale(0.f);
    FrameLoop::Tick(0.25f);
    EXPECT_EQ(scaled, 0.f);
    EXPECT_FLOAT_EQ(independent, 0.25f);
}

// Resetting the loop removes the hooks that Init installed. Track is the one tween call before the
// next tick, and the tween must still advance.
TEST_F(TweenManagerTest, HooksComeBackAfterTheLoopWasReset) {
    float value = 0.f;
    TweenManager::Init();
    FrameLoop::Reset();
    Track(value);
    FrameLoop::Tick(0.25f);
    EXPECT_FLOAT_EQ(value, 0.25f);
}

TEST_F(TweenManagerTest, CoroutineWaitsForCompletionOrKill) {
    float value = 0.f;
    int resumed = 0;
    Tween tween = Track(value);
    // The handle is passed by value so that it lives in the coroutine; `done` is a reference and
    // must outlive it.
    auto wait = [](Tween t, int& done) -> Coroutine {
        co_await t.WaitForCompletion();
        ++done;
    };
    CoroutineScheduler::Main().Start(wait(tween, resumed));
    for (int i = 0; i < 4; ++i) {
        FrameLoop::Tick(0.25f);
    }
    EXPECT_EQ(resumed, 0); // completed after this frame's coroutine pass: the wait ends next frame
    FrameLoop::Tick(0.1f);
    EXPECT_EQ(resumed, 1);

    Tween killed = Track(value);
    CoroutineScheduler::Main().Start(wait(killed, resumed));
    // A kill ends the wait as well, and the coroutine resumes on the following tick.
    killed.Kill();
    FrameLoop::Tick(0.1f);
    EXPECT_EQ(resumed, 2);
}

TEST_F(TweenManagerTest, TaskCompletesWithTheTween) {
    float value = 0.f;
    Tween tween = Track(value);
    Task<void> done = tween.AsyncWaitForCompletion();
    for (int i = 0; i < 3; ++i) {
        FrameLoop::Tick(0.25f);
    }
    EXPECT_FALSE(done.IsCompleted());
    // Brings the total to 1 s. The task is complete by the end of this same tick, while a
    // coroutine resumes one frame later.
    FrameLoop::Tick(0.25f);
    EXPECT_TRUE(done.IsCompleted());
    EXPECT_TRUE(tween.AsyncWaitForCompletion().IsCompleted()); // already over

    Tween cleared = Track(value);
    Task<void> dropped = cleared.AsyncWaitForCompletion();
    TweenManager::Clear(); // no callbacks, but waiting code is released
    EXPECT_TRUE(dropped.IsCompleted());
}

} // namespace
} // namespace Engine

#pragma once

namespace Engine {

class FrameLoop;

// The engine clock. Frame values (deltaTime, time, ...) are set once at the start of each frame by the
// frame loop and stay constant during it; inside a fixed step deltaTime() and time() report the fixed
// step's values, as the platform does.
//
// realtimeSinceStartup() reads the real monotonic clock in the running game. Once a test drives frames
// by hand with FrameLoop::Tick(dt), the engine switches to a manual clock: realtime then advances by
// exactly the dt of each Tick (and by AdvanceManualClock), so real-time waits are deterministic.
class Time {
public:
    static constexpr float DefaultMaximumDeltaTime = 1.0f / 3.0f;
    static constexpr float DefaultFixedDeltaTime = 0.02f;
    static constexpr int MaxFixedStepsPerFrame = 64;

    // Scaled, capped frame time in seconds: min(unscaled delta, maximumDeltaTime) * timeScale.
    [[nodiscard]] static float deltaTime();
    // Real frame time in seconds, not scaled and not capped.
    [[nodiscard]] static float unscaledDeltaTime();
    // Scaled game time since start-up: the sum of deltaTime.
    [[nodiscard]] static float time();
    [[nodiscard]] static double timeAsDouble();
    [[nodiscard]] static float unscaledTime();
    [[nodiscard]] static double unscaledTimeAsDouble();
    [[nodiscard]] static float realtimeSinceStartup();
    [[nodiscard]] static double realtimeSinceStartupAsDouble();
    // Number of frames started so far; 1 during the first frame.
    [[nodiscard]] static int frameCount();
    // deltaTime smoothed over recent frames.
    [[nodiscard]] static float smoothDeltaTime();

    [[nodiscard]] static float fixedDeltaTime();
    // Must be positive and finite, else ArgumentOutOfRangeException.
    static void SetFixedDeltaTime(float seconds);
    // Scaled time at the start of the current (or last) fixed step.
    [[nodiscard]] static float fixedTime();
    // True while the frame loop runs fixed steps.
    [[nodiscard]] static bool inFixedTimeStep();

    [[nodiscard]] static float timeScale();
    // 0 pauses scaled time (deltaTime, time, WaitForSeconds, fixed steps); unscaled and real time go on.
    // Negative or non-finite → ArgumentException.
    static void SetTimeScale(float scale);

    [[nodiscard]] static float maximumDeltaTime();
    // Must be positive and finite, else ArgumentOutOfRangeException.
    static void SetMaximumDeltaTime(float seconds);

    // Switches to the manual clock (if not already) and moves real time forward without a frame.
    static void AdvanceManualClock(double seconds);
    [[nodiscard]] static bool usesManualClock();

    // Back to start-up values: frame 0, time 0, scale 1, default step and cap, real clock. For tests and
    // engine shutdown.
    static void Reset();

private:
    friend class FrameLoop;
    // Starts a frame of `unscaledDelta` real seconds.
    static void BeginFrame(double unscaledDelta);
    // Starts the next fixed step when enough scaled time has accumulated; false when none is due. After
    // MaxFixedStepsPerFrame steps in one frame the rest of the backlog is dropped, so a slow frame cannot
    // snowball into ever more steps.
    [[nodiscard]] static bool TryBeginFixedStep(int stepsThisFrame);
    static void EndFixedSteps();
    static void UseManualClock(double advance);
};

} // namespace Engine

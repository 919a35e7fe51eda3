/*
 * Keeps the frame clock and the fixed-step backlog in one static state. BeginFrame sets the
 * frame's deltas and adds scaled time to the backlog; repeated TryBeginFixedStep calls then take
 * steps out of it until one returns false, and EndFixedSteps returns deltaTime() and time() to
 * frame values. Sums are kept in double and narrowed to float in the getters.
 */
#include "engine/runtime/Time.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <string>

#include "engine/core/Exceptions.h"

namespace Engine {

namespace {

using Clock = std::chrono::steady_clock;

// Weight of the newest frame in smoothDeltaTime.
constexpr double SmoothingWeight = 0.2;

// The real clock counts from the construction of this state, which is the first use of the clock
// or the last Reset.
struct TimeState {
    Clock::time_point start = Clock::now();
    bool manualClock = false;
    double manualRealtime = 0.0;

    double deltaTime = 0.0;
    double unscaledDeltaTime = 0.0;
    double time = 0.0;
    double unscaledTime = 0.0;
    double smoothDeltaTime = 0.0;
    int frameCount = 0;

    double timeScale = 1.0;
    double maximumDeltaTime = Time::DefaultMaximumDeltaTime;
    double fixedDeltaTime = Time::DefaultFixedDeltaTime;
    double fixedTime = 0.0;
    double fixedAccumulator = 0.0;
    bool inFixedStep = false;
};

TimeState& State() {
    static TimeState state;
    return state;
}

void RequirePositive(float value, const char* what) {
    // Written as a negated comparison so that NaN, for which every ordering test is false, is
    // rejected too.
    if (!(value > 0.0f) || !std::isfinite(value)) {
        throw ArgumentOutOfRangeException(std::string(what) + " must be a positive number of seconds, got " +
                                          std::to_string(value));
    }
}

} // namespace

float Time::deltaTime() {
    const TimeState& s = State();
    return static_cast<float>(s.inFixedStep ? s.fixedDeltaTime : s.deltaTime);
}

float Time::unscaledDeltaTime() {
    const TimeState& s = State();
    return static_cast<float>(s.inFixedStep ? s.fixedDeltaTime : s.unscaledDeltaTime);
}

float Time::time() {
    return static_cast<float>(timeAsDouble());
}

double Time::timeAsDouble() {
    const TimeState& s = State();
    return s.inFixedStep ? s.fixedTime : s.time;
}

float Time::unscaledTime() {
    return static_cast<float>(unscaledTimeAsDouble());
}

double Time::unscaledTimeAsDouble() {
    return State().unscaledTime;
}

float Time::realtimeSinceStartup() {
    return static_cast<float>(realtimeSinceStartupAsDouble());
}

double Time::realtimeSinceStartupAsDouble() {
    const TimeState& s = State();
    if (s.manualClock) {
        return s.manualRealtime;
    }
    return std::chrono::duration<double>(Clock::now() - s.start).count();
}

int Time::frameCount() {
    return State().frameCount;
}

float Time::smoothDeltaTime() {
    return static_cast<float>(State().smoothDeltaTime);
}

float Time::fixedDeltaTime() {
    return static_cast<float>(State().fixedDeltaTime);
}

void Time::SetFixedDeltaTime(float seconds) {
    RequirePositive(seconds, "Time.fixedDeltaTime");
    State().fixedDeltaTime = seconds;
}

float Time::fixedTime() {
    return static_cast<float>(State().fixedTime);
}

bool Time::inFixedTimeStep() {
    return State().inFixedStep;
}

float Time::timeScale() {
    return static_cast<float>(State().timeScale);
}

void Time::SetTimeScale(float scale) {
    if (!(scale >= 0.0f) || !std::isfinite(scale)) {
        throw ArgumentException("Time.timeScale must be zero or positive (0 pauses), got " + std::to_string(scale));
    }
    State().timeScale = scale;
}

float Time::maximumDeltaTime() {
    return static_cast<float>(State().maximumDeltaTime);
}

void Time::SetMaximumDeltaTime(float seconds) {
    RequirePositive(seconds, "Time.maximumDeltaTime");
    State().maximumDeltaTime = seconds;
}

void Time::AdvanceManualClock(double seconds) {
    UseManualClock(seconds);
}

bool Time::usesManualClock() {
    return State().manualClock;
}

void Time::Reset() {
    State() = TimeState{};
}

void Time::UseManualClock(double advance) {
    TimeState& s = State();
    if (!s.manualClock) {
        // The manual clock carries on from the real reading, so realtime does not jump back.
        // Switching at 2.0 s with an advance of 0.1 gives 2.1, which then holds until the next
        // advance.
        s.manualRealtime = realtimeSinceStartupAsDouble();
        s.manualClock = true;
    }
    s.manualRealtime += advance;
}

void Time::BeginFrame(double unscaledDelta) {
    TimeState& s = State();
    s.unscaledDeltaTime = unscaledDelta;
    // The cap applies before the scale. With the default cap, a 0.5 s frame at scale 2 gives
    // min(0.5, 0.333) * 2 = 0.667, while unscaledTime grows by 0.5.
    s.deltaTime = std::min(unscaledDelta, s.maximumDeltaTime) * s.timeScale;
    s.time += s.deltaTime;
    s.unscaledTime += unscaledDelta;
    // The first frame takes its own delta instead of blending up from 0, so the frame count must
    // be raised after this. Later, a smoothed 0.010 and a new 0.020 give 0.012.
    s.smoothDeltaTime =
        s.frameCount == 0 ? s.deltaTime : s.smoothDeltaTime + (s.deltaTime - s.smoothDeltaTime) * SmoothingWeight;
    s.fixedAccumulator += s.deltaTime;
    ++s.frameCount;
}

bool Time::TryBeginFixedStep(int stepsThisFrame) {
    TimeState& s = State();
    // Tolerates the rounding of summed float deltas, so 0.01 + 0.01 makes one 0.02 step.
    const double tolerance = s.fixedDeltaTime * 1e-6;
    // What is left below one step carries over to the next frame: 0.05 with a 0.02 step gives two
    // steps and keeps 0.01.
    if (s.fixedAccumulator + tolerance < s.fixedDeltaTime) {
        return false;
    }
    if (stepsThisFrame >= MaxFixedStepsPerFrame) {
        // Drops whole steps but keeps the fraction, so a remaining 0.05 with a 0.02 step becomes
        // 0.01.
        s.fixedAccumulator = std::fmod(s.fixedAccumulator, s.fixedDeltaTime);
        return false;
    }
    // The tolerance can admit a step when the backlog is slightly short of it; the clamp keeps the
    // remainder from going negative.
    s.fixedAccumulator = std::max(0.0, s.fixedAccumulator - s.fixedDeltaTime);
    s.fixedTime += s.fixedDeltaTime;
    s.inFixedStep = true;
    return true;
}

// TryBeginFixedStep leaves the flag set when it returns false, so this must follow the step loop,
// or the rest of the frame would read fixed-step values.
void Time::EndFixedSteps() {
    State().inFixedStep = false;
}

} // namespace Engine

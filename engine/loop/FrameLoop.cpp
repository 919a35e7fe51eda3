/*
 * Runs the engine's frames: hooks registered per phase are kept in one shared LoopState, and
 * RunFrameOf walks the phases in order, mixing those hooks with lifecycle calls, scene loads,
 * fixed steps and coroutine passes. Tick and RunFrame differ only in where the frame time comes
 * from, and both end in RunFrameOf. Run repeats RunFrame until the application has quit. Hooks,
 * lifecycle calls and the physics step go through Guarded, so one that throws does not end the
 * frame.
 */
#include "engine/loop/FrameLoop.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Debug.h"
#include "engine/core/Exceptions.h"
#include "engine/core/Guarded.h"
#include "engine/loop/Application.h"
#include "engine/loop/SceneManager.h"
#include "engine/loop/detail/FrameHook.h"
#include "engine/loop/detail/LifecycleCalls.h"
#include "engine/runtime/CoroutineScheduler.h"
#include "engine/runtime/MainThread.h"
#include "engine/runtime/Time.h"

namespace Engine {

namespace {

using Clock = std::chrono::steady_clock;
using HookList = std::vector<std::shared_ptr<detail::FrameHook>>;

// How long a frame sleeps while the game waits in the background.
constexpr auto BackgroundIdle = std::chrono::milliseconds(20);

struct LoopState {
    std::array<HookList, FramePhaseCount> hooks;
    std::uint64_t nextSequence = 1;
    bool inFrame = false;
    FramePhase phase = FramePhase::PollInput;
    bool clockStarted = false;
    Clock::time_point lastFrame;
    void (*physicsStep)() = nullptr;
};

LoopState& State() {
    static LoopState state;
    return state;
}

void Guarded(const std::function<void()>& call) {
    GuardedCall(call, nullptr, "A frame hook");
}

void RunHooks(FramePhase phase) {
    LoopState& state = State();
    // Recorded here as well as in SetPhase, so currentPhase() is right inside a hook even where
    // RunFrameOf made no SetPhase call.
    state.phase = phase;
    HookList& list = state.hooks[static_cast<int>(phase)];
    // Removal only clears a hook's active flag; the entry leaves the list here, the next time its
    // phase runs.
    std::erase_if(list, [](const auto& hook) { return !hook->active; });
    // A snapshot: hooks added while the phase runs wait for the next frame.
    const HookList snapshot = list;
    for (const auto& hook : snapshot) {
        // Checked again because the snapshot still holds a hook that an earlier one in this pass
        // may have removed.
        if (hook->active) {
            Guarded(hook->run);
        }
    }
}

// Used where behaviours or coroutines run ahead of the phase's hooks, so that currentPhase()
// already names the new phase for them.
void SetPhase(FramePhase phase) {
    State().phase = phase;
}

} // namespace

HookToken FrameLoop::AddHook(FramePhase phase, std::function<void()> hook, int order) {
    LoopState& state = State();
    auto entry = std::make_shared<detail::FrameHook>();
    entry->phase = phase;
    entry->order = order;
    entry->sequence = state.nextSequence++;
    entry->run = std::move(hook);
    HookList& list = state.hooks[static_cast<int>(phase)];
    // upper_bound lands after entries of equal order, which keeps the order of adding. With orders
    // 0, 0, 5 in the list, a new 0 goes to position 2.
    const auto at = std::upper_bound(list.begin(), list.end(), order,
                                     [](int value, const auto& other) { return value < other->order; });
    list.insert(at, entry);
    // The list owns the entry and the token only watches it, so a token that outlives the hook
    // does not keep it alive.
    return HookToken(std::weak_ptr<detail::HookEntry>(entry));
}

void FrameLoop::SetPhysicsStep(void (*step)()) {
    State().physicsStep = step;
}

void FrameLoop::Tick(float unscaledDelta) {
    // Written as a negated comparison because every comparison with NaN is false; a plain "less
    // than zero" test would let NaN through.
    if (!(unscaledDelta >= 0.0f) || !std::isfinite(unscaledDelta)) {
        throw ArgumentOutOfRangeException("FrameLoop::Tick needs a frame time of zero or more seconds, got " +
                                          std::to_string(unscaledDelta));
    }
    Time::UseManualClock(unscaledDelta);
    RunFrameOf(unscaledDelta);
}

// Runs as many fixed steps as Time reports due, which may be none, passing it the number already
// run in this frame.
void FrameLoop::RunFixedSteps() {
    int steps = 0;
    while (Time::TryBeginFixedStep(steps)) {
        ++steps;
        State().phase = FramePhase::FixedUpdate;
        Guarded(detail::LifecycleFixedUpdate);
        RunHooks(FramePhase::FixedUpdate);
        if (State().physicsStep != nullptr) {
            Guarded(State().physicsStep);
        }
        CoroutineScheduler::Main().RunFixedPass();
    }
    Time::EndFixedSteps();
}

void FrameLoop::RunFrameOf(double unscaledDelta) {
    LoopState& state = State();
    if (state.inFrame) {
        throw InvalidOperationException("FrameLoop::Tick was called from inside a frame; frames cannot nest");
    }
    // Set after the nesting check and cleared before a pending quit is carried out, so whatever
    // that quit runs sees inFrame() as false.
    state.inFrame = true;
    Time::BeginFrame(unscaledDelta);

    RunHooks(FramePhase::PollInput);
    RunHooks(FramePhase::UpdateInput);
    Guarded([] { MainThread::Drain(); });
    Guarded(SceneManager::ProcessLoads);
    RunFixedSteps();

    SetPhase(FramePhase::Update);
    Guarded(detail::LifecycleStart);
    Guarded(detail::LifecycleUpdate);
    RunHooks(FramePhase::Update);
    CoroutineScheduler::Main().RunUpdatePass();
    RunHooks(FramePhase::PostUpdate);

    SetPhase(FramePhase::LateUpdate);
    Guarded(detail::LifecycleLateUpdate);
    RunHooks(FramePhase::LateUpdate);
    RunHooks(FramePhase::PostLateUpdate);
    Guarded(detail::LifecycleFlushDestroys);

    RunHooks(FramePhase::Render);
    SetPhase(FramePhase::EndOfFrame);
    CoroutineScheduler::Main().RunEndOfFramePass();
    RunHooks(FramePhase::EndOfFrame);
    RunHooks(FramePhase::Present);

    state.inFrame = false;
    Application::CarryOutPendingQuit();
}

void FrameLoop::RunFrame() {
    LoopState& state = State();
    const Clock::time_point now = Clock::now();
    if (!state.clockStarted) {
        state.clockStarted = true;
        // The first frame measures from its own start, so its delta is 0 and time spent loading
        // before it is not counted.
        state.lastFrame = now;
    }
    if (!Application::isFocused() && !Application::runInBackground()) {
        // Paused in the background: keep the window responsive, but let no time pass for the game.
        RunHooks(FramePhase::PollInput);
        std::this_thread::sleep_for(BackgroundIdle);
        // Read again after the sleep, so the idle time is left out of the first delta once updates
        // resume.
        state.lastFrame = Clock::now();
        Application::CarryOutPendingQuit();
        return;
    }
    const double delta = std::chrono::duration<double>(now - state.lastFrame).count();
    state.lastFrame = now;
    RunFrameOf(delta);

    const int target = Application::targetFrameRate();
    if (target > 0) {
        const auto frameLength =
            std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / target));
        // The deadline counts from the start of the frame, so work is part of the budget: at a
        // target of 50 a frame has 20 ms, and one that took 5 ms sleeps about 15. A target of zero
        // or less does not wait.
        std::this_thread::sleep_until(now + frameLength);
    }
}

void FrameLoop::Run() {
    while (!Application::hasQuit()) {
        RunFrame();
    }
}

bool FrameLoop::inFrame() {
    return State().inFrame;
}

FramePhase FrameLoop::currentPhase() {
    return State().phase;
}

void FrameLoop::Reset() {
    LoopState& state = State();
    for (HookList& list : state.hooks) {
        for (const auto& hook : list) {
            // Marking the hooks before the list is cleared also stops those still waiting in a
            // snapshot, should a hook call Reset.
            hook->active = false;
        }
        list.clear();
    }
    state.clockStarted = false;
    Time::Reset();
}

} // namespace Engine

#pragma once

#include <functional>

#include "engine/core/HookToken.h"
#include "engine/loop/FramePhase.h"

namespace Engine {

// The engine's frame. One frame runs, in order:
//   PollInput hooks (window events), UpdateInput hooks (input devices and actions)
//   main-thread queue (task continuations, MainThread::Post) — drained here, once per frame, so the
//     work they do is seen by this frame's updates
//   scene loads requested since the previous frame (SceneManager)
//   fixed steps: for each step due, behaviours' FixedUpdate, FixedUpdate hooks, the physics step
//     (trigger callbacks), WaitForFixedUpdate coroutines
//   Start of new behaviours, behaviours' Update, Update hooks
//   coroutines (next frame, WaitForSeconds, WaitForSecondsRealtime, WaitUntil/WaitWhile, polled waits)
//   PostUpdate hooks, behaviours' LateUpdate, LateUpdate hooks, PostLateUpdate hooks
//   deferred destroys
//   Render hooks, end-of-frame coroutines, EndOfFrame hooks, Present hooks
//   a pending Application::Quit is carried out
// A hook throwing is logged and the frame goes on. Hooks of a phase run by ascending order, then in the
// order they were added. A hook added during its own phase first runs in the next frame; a removed hook
// never runs again, also later in the same phase.
class FrameLoop {
public:
    // Runs one frame that advances exactly `unscaledDelta` seconds, on the manual clock (tests). A negative
    // or non-finite delta throws ArgumentOutOfRangeException; a call from inside a frame throws
    // InvalidOperationException.
    static void Tick(float unscaledDelta);
    // Runs one frame of the measured real time since the previous one (the game). Honours
    // Application::targetFrameRate by sleeping, and idles without updating while the window is in the
    // background unless Application::runInBackground.
    static void RunFrame();
    // Runs frames until Application::Quit has been carried out.
    static void Run();

    [[nodiscard]] static HookToken AddHook(FramePhase phase, std::function<void()> hook, int order = 0);

    // The collision worlds' part of each fixed step, run after the FixedUpdate hooks. One slot, set by
    // the physics module when its first collider appears; unlike hooks it survives Reset. Null clears it.
    static void SetPhysicsStep(void (*step)());

    // True while a frame runs; the phase is the one that runs at the moment.
    [[nodiscard]] static bool inFrame();
    [[nodiscard]] static FramePhase currentPhase();

    // Drops every hook and resets the clock. For tests and shutdown.
    static void Reset();

private:
    static void RunFrameOf(double unscaledDelta);
    static void RunFixedSteps();
};

} // namespace Engine

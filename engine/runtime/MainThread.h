#pragma once

#include <coroutine>
#include <functional>
#include <thread>

namespace Engine {

// The main thread's work queue. Any thread may post; the frame loop drains the queue once per frame,
// right after polling input, so work posted during a frame runs at the start of the next one. Task
// continuations come back to the main thread through it.
class MainThread {
public:
    // The thread that started the program.
    [[nodiscard]] static std::thread::id Id();
    [[nodiscard]] static bool IsMainThread();

    // Thread-safe.
    static void Post(std::function<void()> work);
    // Thread-safe. Resumes the suspended coroutine frame at the next drain.
    static void Post(std::coroutine_handle<> frame);

    // Runs everything posted before the call, in posting order; work posted meanwhile waits for the
    // next drain. Returns how many items ran. Main thread only (InvalidOperationException elsewhere).
    // An exception escaping a work item is logged.
    static int Drain();

    // Drops what is queued; queued coroutine frames are destroyed, together with the chains of tasks
    // awaiting them. For shutdown and tests.
    static void Clear();

    [[nodiscard]] static int pendingCount();
};

} // namespace Engine

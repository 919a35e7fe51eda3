#pragma once

#include <functional>

namespace Engine {

// A few background threads for blocking work (file I/O, encoding). Started on first use. Jobs must not
// touch engine objects; they hand results back through Task (RunOnWorker) or MainThread::Post.
class WorkerPool {
public:
    // Thread-safe. A job's exception is logged; use RunOnWorker to carry it to the caller instead.
    static void Enqueue(std::function<void()> job);
    // Finishes the jobs already queued (and those they enqueue), then joins the threads. A later Enqueue
    // starts the pool again. Safe from any thread but a worker's own (InvalidOperationException there);
    // a call while another runs returns when both are done.
    static void Shutdown();
    [[nodiscard]] static int threadCount();
};

} // namespace Engine

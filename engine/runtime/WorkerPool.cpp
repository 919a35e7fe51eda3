#include "engine/runtime/WorkerPool.h"

#include <algorithm>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/core/Debug.h"
#include "engine/core/Exceptions.h"
#include "engine/core/Guarded.h"

namespace Engine {

namespace {

constexpr unsigned MaxWorkers = 4;

// Set on the pool's own threads, which cannot wait for themselves to finish.
thread_local bool onWorker = false;

// Workers belong to a generation. Shutdown retires the current one and waits for its workers; a
// worker of a retired generation leaves once the queue is empty. A job enqueued meanwhile (by a
// finishing job or another thread) starts workers of the new generation, so it runs, and nothing
// a shutdown does is undone by another one running at the same time.
struct PoolState {
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<std::function<void()>> jobs;
    std::vector<std::thread> threads; // the current generation's workers
    std::uint64_t generation = 0;
    std::mutex shutdownMutex; // one shutdown at a time; a second caller waits for the first to finish

    ~PoolState() { Shutdown(); }

    void Shutdown() {
        std::lock_guard serial(shutdownMutex);
        for (;;) {
            std::vector<std::thread> retiring;
            {
                std::lock_guard lock(mutex);
                if (threads.empty()) {
                    return;
                }
                ++generation;
                retiring.swap(threads);
            }
            wake.notify_all();
            for (std::thread& thread : retiring) {
                thread.join();
            }
            // Jobs enqueued while joining started new workers; they are finished and joined too.
        }
    }
};

PoolState& Pool() {
    static PoolState pool;
    return pool;
}

void WorkerMain(PoolState& pool, std::uint64_t generation) {
    onWorker = true;
    for (;;) {
        std::function<void()> job;
        {
            std::unique_lock lock(pool.mutex);
            pool.wake.wait(lock, [&] { return pool.generation != generation || !pool.jobs.empty(); });
            if (pool.jobs.empty()) {
                return; // retired, and nothing left to finish
            }
            job = std::move(pool.jobs.front());
            pool.jobs.pop_front();
        }
        GuardedCall(job, nullptr, "A worker job");
    }
}

unsigned WorkerCount() {
    const unsigned cores = std::thread::hardware_concurrency();
    return std::clamp(cores > 1 ? cores - 1 : 1u, 1u, MaxWorkers);
}

} // namespace

void WorkerPool::Enqueue(std::function<void()> job) {
    PoolState& pool = Pool();
    {
        std::lock_guard lock(pool.mutex);
        pool.jobs.push_back(std::move(job));
        if (pool.threads.empty()) {
            const unsigned count = WorkerCount();
            for (unsigned i = 0; i < count; ++i) {
                pool.threads.emplace_back(WorkerMain, std::ref(pool), pool.generation);
            }
        }
    }
    pool.wake.notify_one();
}

void WorkerPool::Shutdown() {
    if (onWorker) {
        throw InvalidOperationException("WorkerPool::Shutdown was called from a worker job, which would wait for "
                                        "itself; shut the pool down from another thread");
    }
    Pool().Shutdown();
}

int WorkerPool::threadCount() {
    PoolState& pool = Pool();
    std::lock_guard lock(pool.mutex);
    return static_cast<int>(pool.threads.size());
}

} // namespace Engine

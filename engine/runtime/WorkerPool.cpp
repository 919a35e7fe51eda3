#include "engine/runtime/WorkerPool.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/core/Debug.h"
#include "engine/core/Guarded.h"

namespace Engine {

namespace {

constexpr unsigned MaxWorkers = 4;

struct PoolState {
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<std::function<void()>> jobs;
    std::vector<std::thread> threads;
    bool stopping = false;

    ~PoolState() { Join(); }

    void Join() {
        std::vector<std::thread> joining;
        {
            std::lock_guard lock(mutex);
            stopping = true;
            joining.swap(threads);
        }
        wake.notify_all();
        for (std::thread& thread : joining) {
            thread.join();
        }
        std::lock_guard lock(mutex);
        stopping = false;
    }
};

PoolState& Pool() {
    static PoolState pool;
    return pool;
}

void WorkerMain(PoolState& pool) {
    for (;;) {
        std::function<void()> job;
        {
            std::unique_lock lock(pool.mutex);
            pool.wake.wait(lock, [&] { return pool.stopping || !pool.jobs.empty(); });
            if (pool.jobs.empty()) {
                return; // stopping, and nothing left to finish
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
                pool.threads.emplace_back(WorkerMain, std::ref(pool));
            }
        }
    }
    pool.wake.notify_one();
}

void WorkerPool::Shutdown() {
    Pool().Join();
}

int WorkerPool::threadCount() {
    PoolState& pool = Pool();
    std::lock_guard lock(pool.mutex);
    return static_cast<int>(pool.threads.size());
}

} // namespace Engine

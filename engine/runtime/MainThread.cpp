/*
 * Collects closures and suspended coroutine frames from any thread in one mutex-guarded queue and
 * runs them on the main thread. The two Post overloads append; Drain and Clear both swap the queue
 * into a local deque and then work on that without the lock. Running or destroying an item may
 * therefore post again without deadlocking.
 */
#include "engine/runtime/MainThread.h"

#include <deque>
#include <mutex>
#include <utility>

#include "engine/core/Debug.h"
#include "engine/core/Exceptions.h"
#include "engine/core/Guarded.h"

namespace Engine {

namespace {

// Post fills one of the two members. The handle does not own its frame, so an item that is dropped
// without being resumed needs an explicit destroy(), as Clear does.
struct WorkItem {
    std::function<void()> work;
    std::coroutine_handle<> frame;
};

struct QueueState {
    std::mutex mutex;
    std::deque<WorkItem> items;
};

// Built on first use, so a Post during another file's static initialisation still finds a
// constructed queue.
QueueState& Queue() {
    static QueueState queue;
    return queue;
}

// Dynamic initialisation runs on the thread that starts the program, before main.
const std::thread::id mainThreadId = std::this_thread::get_id();

void RunItem(WorkItem& item) {
    GuardedCall(
        [&] {
            if (item.frame) {
                item.frame.resume();
            } else if (item.work) {
                item.work();
            }
        },
        nullptr, "Work posted to the main thread");
}

} // namespace

std::thread::id MainThread::Id() {
    return mainThreadId;
}

bool MainThread::IsMainThread() {
    return std::this_thread::get_id() == mainThreadId;
}

void MainThread::Post(std::function<void()> work) {
    QueueState& queue = Queue();
    std::lock_guard lock(queue.mutex);
    queue.items.push_back(WorkItem{std::move(work), {}});
}

void MainThread::Post(std::coroutine_handle<> frame) {
    QueueState& queue = Queue();
    std::lock_guard lock(queue.mutex);
    queue.items.push_back(WorkItem{{}, frame});
}

int MainThread::Drain() {
    if (!IsMainThread()) {
        throw InvalidOperationException("MainThread::Drain was called from another thread; only the main thread "
                                        "may run main-thread work");
    }
    std::deque<WorkItem> batch;
    {
        QueueState& queue = Queue();
        std::lock_guard lock(queue.mutex);
        // Taking the whole queue bounds the drain: a coroutine that yields again lands in
        // queue.items, not in batch. Without the swap, a Yield() loop would keep this call running
        // forever.
        batch.swap(queue.items);
    }
    int ran = 0;
    while (!batch.empty()) {
        WorkItem item = std::move(batch.front());
        batch.pop_front();
        RunItem(item);
        ++ran;
    }
    return ran;
}

void MainThread::Clear() {
    std::deque<WorkItem> dropped;
    {
        QueueState& queue = Queue();
        std::lock_guard lock(queue.mutex);
        dropped.swap(queue.items);
    }
    // Destroying a frame runs the destructors of its locals and promise, which may take the
    // queue's lock again, so it happens after the lock is released.
    for (WorkItem& item : dropped) {
        if (item.frame) {
            item.frame.destroy();
        }
    }
}

int MainThread::pendingCount() {
    QueueState& queue = Queue();
    std::lock_guard lock(queue.mutex);
    return static_cast<int>(queue.items.size());
}

} // namespace Engine

/*
 * Builds time and frame waits out of repeated Yield() calls, and joins void tasks.
 */
#include "engine/runtime/Tasks.h"

#include "engine/runtime/Time.h"

namespace Engine {

Task<void> CompletedTask() {
    auto done = std::make_shared<detail::TaskState<void>>();
    (void)done->Complete();
    return Task<void>(std::move(done));
}

Task<void> DelayFrame(int frames) {
    for (int i = 0; i < frames; ++i) {
        co_await Yield();
    }
}

Task<void> Delay(float seconds) {
    const double end = Time::timeAsDouble() + seconds;
    while (Time::timeAsDouble() < end) {
        co_await Yield();
    }
}

// Tasks are awaited in turn, yet they were started before the call, so the waits overlap. Catching
// inside the loop lets later tasks finish before the first failure is rethrown.
Task<void> WhenAll(std::vector<Task<void>> tasks) {
    std::exception_ptr first;
    for (Task<void>& task : tasks) {
        try {
            co_await std::move(task);
        } catch (...) {
            if (!first) {
                first = std::current_exception();
            }
        }
    }
    if (first) {
        std::rethrow_exception(first);
    }
}

} // namespace Engine

#pragma once

#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/runtime/MainThread.h"
#include "engine/runtime/Task.h"
#include "engine/runtime/WorkerPool.h"

namespace Engine {

// Runs `work` on the worker pool; the task completes with its result or exception. Awaiting it resumes
// on the main thread. `work` must not touch engine objects.
template <class F>
[[nodiscard]] auto RunOnWorker(F work) -> Task<std::invoke_result_t<F&>> {
    using R = std::invoke_result_t<F&>;
    auto state = std::make_shared<detail::TaskState<R>>();
    WorkerPool::Enqueue([state, work = std::move(work)]() mutable {
        try {
            if constexpr (std::is_void_v<R>) {
                work();
            } else {
                state->SetValue(work());
            }
        } catch (...) {
            state->SetException(std::current_exception());
        }
        state->CompleteAndResume();
    });
    return Task<R>(std::move(state));
}

// co_await Yield() resumes at the next drain of the main-thread queue, that is in the next frame.
struct YieldAwaiter {
    [[nodiscard]] bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> frame) const { MainThread::Post(frame); }
    void await_resume() const noexcept {}
};
[[nodiscard]] inline YieldAwaiter Yield() {
    return {};
}

// Completes `frames` frames from now (at the main-thread drain near the frame's start); 0 or less is
// complete at once.
Task<void> DelayFrame(int frames);

// Completes once `seconds` of scaled time have passed (checked once per frame); frozen while the time
// scale is 0. Zero or less is complete at once.
Task<void> Delay(float seconds);

// Completes when every task has completed. Rethrows the exception of the first faulted task in argument
// order, but only after all have finished.
Task<void> WhenAll(std::vector<Task<void>> tasks);

template <class T>
requires(!std::is_void_v<T>) Task<std::vector<T>> WhenAll(std::vector<Task<T>> tasks) {
    std::exception_ptr first;
    std::vector<T> results;
    results.reserve(tasks.size());
    for (Task<T>& task : tasks) {
        try {
            results.push_back(co_await std::move(task));
        } catch (...) {
            if (!first) {
                first = std::current_exception();
            }
        }
    }
    if (first) {
        std::rethrow_exception(first);
    }
    co_return results;
}

namespace detail {
template <class T>
Task<void> Discard(Task<T> task) {
    co_await std::move(task);
}
} // namespace detail

// Waits for tasks of any result types; their results are dropped (await a task itself for its result).
template <class... Ts>
requires(sizeof...(Ts) > 1) Task<void> WhenAll(Task<Ts>... tasks) {
    std::vector<Task<void>> all;
    (all.push_back(detail::Discard(std::move(tasks))), ...);
    return WhenAll(std::move(all));
}

} // namespace Engine

#pragma once

#include <coroutine>
#include <exception>
#include <memory>
#include <type_traits>
#include <utility>

#include "engine/runtime/detail/TaskState.h"

namespace Engine {

template <class T>
class Task;

namespace detail {

template <class T>
struct TaskPromiseBase {
    std::shared_ptr<TaskState<T>> state = std::make_shared<TaskState<T>>();

    TaskPromiseBase() = default;
    TaskPromiseBase(const TaskPromiseBase&) = delete;
    TaskPromiseBase& operator=(const TaskPromiseBase&) = delete;
    ~TaskPromiseBase() {
        if (!state->IsCompleted()) {
            state->Abandon();
        }
    }

    Task<T> get_return_object() { return Task<T>(state); }
    std::suspend_never initial_suspend() noexcept { return {}; }

    // Completes the shared state, frees the frame, then hands control to the awaiting coroutine when it
    // may run on this thread.
    struct FinalAwaiter {
        [[nodiscard]] bool await_ready() const noexcept { return false; }
        template <class Promise>
        std::coroutine_handle<> await_suspend(std::coroutine_handle<Promise> self) noexcept {
            std::shared_ptr<TaskState<T>> shared = self.promise().state;
            std::coroutine_handle<> next = shared->Complete();
            self.destroy();
            return next ? next : std::noop_coroutine();
        }
        void await_resume() const noexcept {}
    };
    FinalAwaiter final_suspend() noexcept { return {}; }
    void unhandled_exception() noexcept { state->SetException(std::current_exception()); }
};

template <class T>
struct TaskPromise : TaskPromiseBase<T> {
    template <class U = T>
    requires std::is_convertible_v<U&&, T>
    void return_value(U&& result) { this->state->SetValue(std::forward<U>(result)); }
};

template <>
struct TaskPromise<void> : TaskPromiseBase<void> {
    void return_void() noexcept {}
};

} // namespace detail

// An awaitable operation, the platform's async task:
//
//     Task<SaveData> LoadAsync(std::string path) {
//         std::string bytes = co_await RunOnWorker([path] { return ReadFile(path); });
//         co_return Decode(bytes); // back on the main thread here
//     }
//
// Eager: the body runs at once up to its first suspension, so a task may be complete when returned.
// Awaiting it suspends the awaiting coroutine until it completes, then resumes it on the main thread:
// at once when the task completes on the main thread, else through the main-thread queue at the next
// drain. An exception escaping the body is kept and rethrown by co_await and GetResult(). A task may be
// dropped without being awaited; its work goes on. Forget() marks it fire-and-forget: a failure is then
// logged. One coroutine may await a task at a time. Engine::Coroutine bodies may co_await a task too:
// it is polled once per frame like any PolledWait.
template <class T = void>
class [[nodiscard]] Task {
public:
    using promise_type = detail::TaskPromise<T>;
    using ValueType = T;

    explicit Task(std::shared_ptr<detail::TaskState<T>> state) : state(std::move(state)) {}
    Task(Task&&) noexcept = default;
    Task& operator=(Task&&) noexcept = default;
    Task(const Task&) = delete;
    Task& operator=(const Task&) = delete;

    [[nodiscard]] bool IsCompleted() const { return state->IsCompleted(); }
    [[nodiscard]] bool IsFaulted() const { return state->IsFaulted(); }
    [[nodiscard]] bool IsDone() const { return IsCompleted(); }
    [[nodiscard]] std::exception_ptr Exception() const { return state->Exception(); }

    // The result once complete: rethrows the task's exception; InvalidOperationException before then.
    decltype(auto) GetResult() const {
        state->RethrowIfFaulted();
        if constexpr (!std::is_void_v<T>) {
            return static_cast<const T&>(state->Value());
        }
    }

    // Fire and forget: a failure, now or later, is logged through Debug::LogException.
    void Forget() { state->Forget(); }

    template <bool Move>
    struct Awaiter {
        std::shared_ptr<detail::TaskState<T>> state;

        [[nodiscard]] bool await_ready() const { return state->IsCompleted(); }
        [[nodiscard]] bool await_suspend(std::coroutine_handle<> awaiting) { return state->SetContinuation(awaiting); }
        T await_resume() {
            state->RethrowIfFaulted();
            if constexpr (std::is_void_v<T>) {
                return;
            } else if constexpr (Move) {
                return std::move(state->Value());
            } else {
                return state->Value();
            }
        }
    };
    Awaiter<false> operator co_await() const& { return {state}; }
    Awaiter<true> operator co_await() && { return {state}; }

    // A task that is already complete with `value`.
    template <class U>
    [[nodiscard]] static Task FromResult(U&& value) {
        auto done = std::make_shared<detail::TaskState<T>>();
        done->SetValue(std::forward<U>(value));
        (void)done->Complete();
        return Task(std::move(done));
    }
    [[nodiscard]] static Task FromException(std::exception_ptr exception) {
        auto done = std::make_shared<detail::TaskState<T>>();
        done->SetException(std::move(exception));
        (void)done->Complete();
        return Task(std::move(done));
    }

private:
    std::shared_ptr<detail::TaskState<T>> state;
};

// A task that is already complete.
[[nodiscard]] Task<void> CompletedTask();

} // namespace Engine

#pragma once

#include <coroutine>
#include <exception>
#include <mutex>
#include <optional>
#include <type_traits>

namespace Engine::detail {

// What a task and everyone holding it share; it outlives the task's coroutine frame.
class TaskStateBase {
public:
    [[nodiscard]] bool IsCompleted() const;
    [[nodiscard]] bool IsFaulted() const;
    [[nodiscard]] std::exception_ptr Exception() const;

    void SetException(std::exception_ptr error) { exception = std::move(error); }
    // Marks the task complete (after the value or exception was set) and returns the awaiting coroutine
    // that should run now: on the main thread it is returned; from another thread it is posted to the
    // main thread and a null handle comes back. Logs the failure of a forgotten task.
    [[nodiscard]] std::coroutine_handle<> Complete();
    // Complete(), resuming the awaiting coroutine at once when there is one to run here.
    void CompleteAndResume();
    // The task's coroutine was destroyed before it finished (shutdown): the awaiting coroutine can never
    // go on, so it is destroyed too.
    void Abandon();
    // Registers the awaiting coroutine; false when the task completed meanwhile (go on without waiting).
    [[nodiscard]] bool SetContinuation(std::coroutine_handle<> awaiting);
    void Forget();
    void RethrowIfFaulted() const;

private:
    mutable std::mutex mutex;
    bool completed = false;
    bool forgotten = false;
    std::exception_ptr exception;
    std::coroutine_handle<> continuation;
};

template <class T>
class TaskState : public TaskStateBase {
public:
    template <class U>
    void SetValue(U&& result) {
        value.emplace(std::forward<U>(result));
    }
    // Only once complete.
    [[nodiscard]] T& Value() { return *value; }

private:
    std::optional<T> value;
};

template <>
class TaskState<void> : public TaskStateBase {};

} // namespace Engine::detail

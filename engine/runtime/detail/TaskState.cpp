/*
 * Settles the race between a task completing and a coroutine starting to await it. Under one
 * mutex, either SetContinuation stores the frame first and Complete takes it out, or Complete sets
 * the flag first and SetContinuation returns false, so the awaiter goes on without suspending.
 * Logging, resuming and destroying happen outside the lock.
 */
#include "engine/runtime/detail/TaskState.h"

#include <utility>

#include "engine/core/Debug.h"
#include "engine/core/Exceptions.h"
#include "engine/core/Guarded.h"
#include "engine/runtime/MainThread.h"

namespace Engine::detail {

namespace {

void LogFailure(const std::exception_ptr& exception) {
    LogEscapedException(exception, nullptr, "A forgotten task");
}

} // namespace

bool TaskStateBase::IsCompleted() const {
    std::lock_guard lock(mutex);
    return completed;
}

bool TaskStateBase::IsFaulted() const {
    std::lock_guard lock(mutex);
    return completed && exception != nullptr;
}

std::exception_ptr TaskStateBase::Exception() const {
    std::lock_guard lock(mutex);
    return exception;
}

std::coroutine_handle<> TaskStateBase::Complete() {
    std::coroutine_handle<> next;
    bool logFailure = false;
    {
        std::lock_guard lock(mutex);
        completed = true;
        // Emptying the slot hands the frame to a single taker, so it cannot be both resumed here
        // and destroyed by Abandon.
        next = std::exchange(continuation, {});
        logFailure = forgotten && exception != nullptr;
    }
    if (logFailure) {
        LogFailure(exception);
    }
    // Off the main thread the frame goes through the queue, and the empty handle tells the caller
    // to resume nothing.
    if (next && !MainThread::IsMainThread()) {
        MainThread::Post(next);
        return {};
    }
    return next;
}

void TaskStateBase::CompleteAndResume() {
    if (std::coroutine_handle<> next = Complete()) {
        next.resume();
    }
}

// Destroying the awaiting frame also destroys its promise, which abandons its own state if
// incomplete, so a chain of awaiting tasks unwinds outwards.
void TaskStateBase::Abandon() {
    std::coroutine_handle<> next;
    {
        std::lock_guard lock(mutex);
        next = std::exchange(continuation, {});
    }
    if (next) {
        next.destroy();
    }
}

bool TaskStateBase::SetContinuation(std::coroutine_handle<> awaiting) {
    std::lock_guard lock(mutex);
    if (completed) {
        return false;
    }
    if (continuation) {
        throw InvalidOperationException("A task can be awaited by one coroutine at a time; it is already awaited");
    }
    continuation = awaiting;
    return true;
}

void TaskStateBase::Forget() {
    bool logFailure = false;
    {
        std::lock_guard lock(mutex);
        // Whichever of Forget and Complete comes second logs the failure; a repeated Forget stays
        // silent.
        logFailure = !forgotten && completed && exception != nullptr;
        forgotten = true;
    }
    if (logFailure) {
        LogFailure(exception);
    }
}

void TaskStateBase::RethrowIfFaulted() const {
    std::exception_ptr error;
    {
        std::lock_guard lock(mutex);
        if (!completed) {
            throw InvalidOperationException("The task has not completed yet; check IsCompleted() or co_await it");
        }
        error = exception;
    }
    if (error) {
        std::rethrow_exception(error);
    }
}

} // namespace Engine::detail

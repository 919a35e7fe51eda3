#pragma once

#include <coroutine>
#include <exception>
#include <memory>
#include <type_traits>
#include <utility>

#include "engine/runtime/YieldInstructions.h"
#include "engine/runtime/detail/CoroutineWait.h"

namespace Engine {

// The return type of a per-object routine, the platform's coroutine:
//
//     Coroutine Blink(Image& image) {
//         for (;;) {
//             co_await WaitForSecondsRealtime{0.5f};
//             ...
//         }
//     }
//     StartCoroutine(Blink(image));
//
// A Coroutine does nothing until it is started (Behaviour::StartCoroutine or CoroutineScheduler::Start),
// which runs it at once up to its first co_await; the scheduler then resumes it in the frame loop.
// Inside, co_await takes the waits of YieldInstructions.h, any PolledWait value (tweens, tasks), or
// another Coroutine, which runs nested: it starts at once, the outer one goes on when it has finished,
// and an exception thrown by it comes out of the co_await. An empty (default) Coroutine finishes at once.
// Destroying a Coroutine that was never started destroys its frame.
class Coroutine {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    Coroutine() = default;
    explicit Coroutine(Handle frame) : frame(frame) {}
    Coroutine(Coroutine&& other) noexcept : frame(std::exchange(other.frame, {})) {}
    Coroutine& operator=(Coroutine&& other) noexcept {
        if (this != &other) {
            Destroy();
            frame = std::exchange(other.frame, {});
        }
        return *this;
    }
    Coroutine(const Coroutine&) = delete;
    Coroutine& operator=(const Coroutine&) = delete;
    ~Coroutine() { Destroy(); }

    [[nodiscard]] bool IsEmpty() const { return !frame; }
    // Hands the frame over to the scheduler.
    [[nodiscard]] Handle Release() { return std::exchange(frame, {}); }
    // The frame, still owned by this Coroutine.
    [[nodiscard]] Handle Peek() const { return frame; }

private:
    void Destroy() {
        if (frame) {
            frame.destroy();
            frame = {};
        }
    }

    Handle frame;
};

namespace detail {

// Waits for a fixed kind of condition.
struct SlotAwaiter {
    CoroutineSlot* slot;
    CoroutineWait wait;
    bool ready = false;

    [[nodiscard]] bool await_ready() const noexcept { return ready; }
    void await_suspend(std::coroutine_handle<> frame) { Suspend(slot, frame, std::move(wait)); }
    void await_resume() const noexcept {}
};

// Polls a PolledWait value; T is a reference for lvalues, a value type for temporaries.
template <class T>
struct PolledAwaiter {
    T value;
    CoroutineSlot* slot;

    [[nodiscard]] bool await_ready() const { return value.IsDone(); }
    void await_suspend(std::coroutine_handle<> frame) {
        Suspend(slot, frame, CoroutineWait{WaitKind::Condition, 0.0, [this] { return bool(value.IsDone()); }});
    }
    decltype(auto) await_resume() {
        if constexpr (requires { value.GetResult(); }) {
            return value.GetResult();
        }
    }
};

struct NestedAwaiter {
    Coroutine child;
    CoroutineSlot* slot;

    [[nodiscard]] bool await_ready() const noexcept { return child.IsEmpty(); }
    std::coroutine_handle<> await_suspend(std::coroutine_handle<> parent);
    void await_resume();
};

} // namespace detail

struct Coroutine::promise_type {
    detail::CoroutineSlot* slot = nullptr; // set when started or nested
    std::coroutine_handle<> parent;        // the coroutine awaiting this one, when nested
    std::exception_ptr exception;

    Coroutine get_return_object() { return Coroutine(Handle::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }

    struct FinalAwaiter {
        [[nodiscard]] bool await_ready() const noexcept { return false; }
        std::coroutine_handle<> await_suspend(Handle self) noexcept {
            if (auto next = self.promise().parent) {
                return next;
            }
            return std::noop_coroutine();
        }
        void await_resume() const noexcept {}
    };
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() noexcept {}
    void unhandled_exception() noexcept { exception = std::current_exception(); }

    detail::SlotAwaiter await_transform(NextFrame) { return {slot, {detail::WaitKind::NextFrame}}; }
    detail::SlotAwaiter await_transform(WaitForSeconds wait) {
        return {slot, {detail::WaitKind::ScaledTime, detail::ScaledNow() + wait.seconds}};
    }
    detail::SlotAwaiter await_transform(WaitForSecondsRealtime wait) {
        return {slot, {detail::WaitKind::RealTime, detail::RealNow() + wait.seconds}};
    }
    detail::SlotAwaiter await_transform(WaitForEndOfFrame) { return {slot, {detail::WaitKind::EndOfFrame}}; }
    detail::SlotAwaiter await_transform(WaitForFixedUpdate) { return {slot, {detail::WaitKind::FixedUpdate}}; }
    detail::SlotAwaiter await_transform(WaitUntil wait);
    detail::SlotAwaiter await_transform(WaitWhile wait);
    detail::NestedAwaiter await_transform(Coroutine child) { return {std::move(child), slot}; }

    template <PolledWait T>
    detail::PolledAwaiter<T> await_transform(T&& wait) {
        return {std::forward<T>(wait), slot};
    }
};

} // namespace Engine

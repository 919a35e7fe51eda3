#pragma once

#include <concepts>
#include <functional>

namespace Engine {

// What a Coroutine may co_await. Condition waits (WaitUntil, WaitWhile, PolledWait) that already hold go
// on at once. Every other wait, except WaitForEndOfFrame and WaitForFixedUpdate, is checked in the
// coroutine pass after Update, never in the frame the coroutine suspended in.

// Resumes in the next frame (the platform's `yield return null`).
struct NextFrame {};

// Resumes once `seconds` of scaled time have passed: frozen while the time scale is 0. Zero or less
// resumes in the next frame.
struct WaitForSeconds {
    float seconds = 0.0f;
};

// Resumes once `seconds` of real time have passed, whatever the time scale.
struct WaitForSecondsRealtime {
    float seconds = 0.0f;
};

// Resumes at the end of this frame, after rendering; from inside the end-of-frame pass, at the end of
// the next frame.
struct WaitForEndOfFrame {};

// Resumes after the next fixed step's FixedUpdate callbacks (not in a frame without fixed steps).
struct WaitForFixedUpdate {};

// Goes on at once when the predicate already holds, else resumes in the first frame it holds.
struct WaitUntil {
    std::function<bool()> predicate;
};

// Goes on at once when the predicate is already false, else resumes in the first frame it is false.
struct WaitWhile {
    std::function<bool()> predicate;
};

// The open wait protocol: a coroutine may co_await any value with `bool IsDone() const`. It goes on at
// once when already done, else the value is polled once per frame in the coroutine pass. When the type
// also has `GetResult()`, the co_await expression yields it (and rethrows what it throws). The value
// is kept alive in the coroutine while it waits; an lvalue is referenced, so it must outlive the wait.
template <class T>
concept PolledWait = requires(const std::remove_reference_t<T>& wait) {
    { wait.IsDone() } -> std::convertible_to<bool>;
};

} // namespace Engine

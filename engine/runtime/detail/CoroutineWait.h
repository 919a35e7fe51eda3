#pragma once

#include <coroutine>
#include <functional>

namespace Engine::detail {

struct CoroutineSlot;

enum class WaitKind { NextFrame, ScaledTime, RealTime, EndOfFrame, FixedUpdate, Condition };

// What a suspended coroutine waits for.
struct CoroutineWait {
    WaitKind kind = WaitKind::NextFrame;
    double until = 0.0;              // ScaledTime: Time::timeAsDouble; RealTime: realtimeSinceStartup
    std::function<bool()> condition; // Condition: true once the coroutine may go on
};

// Records that the coroutine `frame` (the chain's innermost) of `slot` now waits.
void Suspend(CoroutineSlot* slot, std::coroutine_handle<> frame, CoroutineWait wait);

[[nodiscard]] double ScaledNow();
[[nodiscard]] double RealNow();

} // namespace Engine::detail

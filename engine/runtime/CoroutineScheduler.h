#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/runtime/Coroutine.h"
#include "engine/runtime/CoroutineHandle.h"

namespace Engine {

class Object;

namespace detail {
struct CoroutineSlot;
}

// Runs started coroutines. The engine has one (Main()), which the frame loop drives: RunUpdatePass
// after Update, RunFixedPass after each fixed step, RunEndOfFramePass after rendering. Within a pass,
// coroutines resume in the order they were started.
//
// A coroutine may have an owner object: it ends, without running further, once the owner is destroyed,
// and StopAll(owner) ends all of the owner's coroutines. A frame is never destroyed while it runs: a
// stop aimed at a running coroutine (itself, or one further up the call chain that started it) takes
// effect when it next suspends or returns. An exception escaping a coroutine is logged through
// Debug::LogException with the owner as context and ends only that coroutine. Main thread only.
class CoroutineScheduler {
public:
    CoroutineScheduler();
    ~CoroutineScheduler();
    CoroutineScheduler(const CoroutineScheduler&) = delete;
    CoroutineScheduler& operator=(const CoroutineScheduler&) = delete;

    [[nodiscard]] static CoroutineScheduler& Main();

    // Runs the coroutine now up to its first suspension. Returns a stale handle when it is empty, or
    // finished (or threw) before suspending.
    CoroutineHandle Start(Coroutine routine, const Object* owner = nullptr);
    // Ends the coroutine. A stale handle does nothing.
    void Stop(CoroutineHandle handle);
    // Ends the coroutine only when `owner` started it.
    void Stop(CoroutineHandle handle, const Object* owner);
    // Ends every coroutine of the owner.
    void StopAll(const Object* owner);
    // Ends every coroutine.
    void Clear();

    [[nodiscard]] bool IsRunning(CoroutineHandle handle) const;
    [[nodiscard]] int Count() const;
    [[nodiscard]] int CountOwnedBy(const Object* owner) const;

    void RunUpdatePass();
    void RunFixedPass();
    void RunEndOfFramePass();

private:
    void RunPass(bool (*due)(const detail::CoroutineSlot&, double, double));
    void Resume(detail::CoroutineSlot& slot);
    void AfterRun(detail::CoroutineSlot& slot);
    void Free(detail::CoroutineSlot& slot);
    [[nodiscard]] detail::CoroutineSlot* Find(CoroutineHandle handle) const;

    std::vector<std::unique_ptr<detail::CoroutineSlot>> slots;
    std::vector<std::uint32_t> freeSlots;
    std::vector<CoroutineHandle> startOrder;
    int live = 0;
};

// co_await WaitForCoroutine{handle} goes on once that started coroutine has ended (finished, thrown or
// been stopped); a stale handle goes on at once.
struct WaitForCoroutine {
    CoroutineHandle handle;
    [[nodiscard]] bool IsDone() const { return !CoroutineScheduler::Main().IsRunning(handle); }
};

} // namespace Engine

/*
 * Keeps each started coroutine in a slot that owns its root frame and remembers the innermost
 * suspended frame and what it waits for. Start runs a coroutine at once; an awaiter records the
 * next wait through Suspend, and a later pass whose test accepts that wait resumes the innermost
 * frame. After each run AfterRun either leaves the slot waiting or frees it. Handles carry the
 * slot's generation, so they go stale when the slot is freed.
 */
#include "engine/runtime/CoroutineScheduler.h"

#include "engine/core/Debug.h"
#include "engine/core/Guarded.h"
#include "engine/runtime/Time.h"
#include "engine/runtime/detail/CoroutineSlot.h"

namespace Engine {

namespace {

// Numbers the passes of every scheduler; a coroutine that suspended during a pass waits for the next.
std::uint64_t currentPass = 0;

void LogEscaped(const std::exception_ptr& exception, const Object* owner) {
    LogEscapedException(exception, owner, "A coroutine");
}

bool UpdateDue(const detail::CoroutineSlot& slot, double scaledNow, double realNow) {
    // A wait begun in frame 10 is first tested in frame 11, so even a wait of zero seconds lasts
    // until the next frame.
    if (slot.suspendFrame >= Time::frameCount()) {
        return false;
    }
    switch (slot.wait.kind) {
    case detail::WaitKind::NextFrame:
        return true;
    case detail::WaitKind::ScaledTime:
        return scaledNow >= slot.wait.until;
    case detail::WaitKind::RealTime:
        return realNow >= slot.wait.until;
    case detail::WaitKind::Condition:
        return slot.wait.condition();
    default:
        return false;
    }
}

// Has no frame test: with several fixed steps in one frame, a coroutine can resume in each of
// them, held back only by the pass stamp.
bool FixedDue(const detail::CoroutineSlot& slot, double, double) {
    return slot.wait.kind == detail::WaitKind::FixedUpdate;
}

bool EndOfFrameDue(const detail::CoroutineSlot& slot, double, double) {
    return slot.wait.kind == detail::WaitKind::EndOfFrame;
}

} // namespace

namespace detail {

void Suspend(CoroutineSlot* slot, std::coroutine_handle<> frame, CoroutineWait wait) {
    // The innermost frame is resumed directly; the outer ones go on through the parent links as
    // nested coroutines finish.
    slot->leaf = frame;
    slot->wait = std::move(wait);
    slot->suspendFrame = Time::frameCount();
    slot->suspendPass = currentPass;
}

double ScaledNow() {
    return Time::timeAsDouble();
}

double RealNow() {
    return Time::realtimeSinceStartupAsDouble();
}

// Returning the child's frame switches straight into it. The child stays owned by this awaiter,
// inside the parent's frame, so destroying the root frame destroys the nested ones too.
std::coroutine_handle<> NestedAwaiter::await_suspend(std::coroutine_handle<> parent) {
    Coroutine::Handle frame = child.Peek();
    frame.promise().slot = slot;
    frame.promise().parent = parent;
    slot->leaf = frame;
    return frame;
}

void NestedAwaiter::await_resume() {
    if (!child.IsEmpty()) {
        // Rethrown inside the parent, which may catch it; otherwise it is stored in the parent's
        // promise and travels up to the root.
        if (std::exception_ptr exception = child.Peek().promise().exception) {
            std::rethrow_exception(exception);
        }
    }
}

} // namespace detail

detail::SlotAwaiter Coroutine::promise_type::await_transform(WaitUntil wait) {
    // Tested before the predicate is moved away; when it already holds, the coroutine goes on
    // without suspending.
    const bool ready = wait.predicate();
    return {slot, {detail::WaitKind::Condition, 0.0, std::move(wait.predicate)}, ready};
}

detail::SlotAwaiter Coroutine::promise_type::await_transform(WaitWhile wait) {
    const bool ready = !wait.predicate();
    return {slot,
            {detail::WaitKind::Condition, 0.0, [predicate = std::move(wait.predicate)] { return !predicate(); }},
            ready};
}

CoroutineScheduler::CoroutineScheduler() = default;

CoroutineScheduler::~CoroutineScheduler() {
    Clear();
}

CoroutineScheduler& CoroutineScheduler::Main() {
    static CoroutineScheduler scheduler;
    return scheduler;
}

CoroutineHandle CoroutineScheduler::Start(Coroutine routine, const Object* owner) {
    if (routine.IsEmpty()) {
        return {};
    }
    if (owner != nullptr && !owner->IsAlive()) {
        // The routine still owns its frame here, so the frame is destroyed unrun.
        return {};
    }
    std::uint32_t index = 0;
    if (!freeSlots.empty()) {
        index = freeSlots.back();
        freeSlots.pop_back();
    } else {
        index = static_cast<std::uint32_t>(slots.size());
        // Slots are allocated singly so their addresses survive growth of the vector: promises
        // point at them, and a running coroutine may start others.
        slots.push_back(std::make_unique<detail::CoroutineSlot>());
        slots.back()->index = index;
    }
    detail::CoroutineSlot& slot = *slots[index];
    slot.root = routine.Release();
    slot.root.promise().slot = &slot;
    slot.leaf = slot.root;
    slot.wait = {};
    slot.suspendFrame = Time::frameCount();
    slot.suspendPass = currentPass;
    slot.stopRequested = false;
    slot.hasOwner = owner != nullptr;
    slot.ownerLife = owner != nullptr ? owner->Liveness() : nullptr;
    slot.owner = owner;
    ++live;
    const CoroutineHandle handle{index, slot.generation};
    // Listed before the first run, so coroutines started during that run come later in the order.
    startOrder.push_back(handle);
    Resume(slot);
    // The run may have freed the slot and even let another coroutine reuse it; the generation in
    // the handle tells them apart.
    return IsRunning(handle) ? handle : CoroutineHandle{};
}

void CoroutineScheduler::Stop(CoroutineHandle handle) {
    if (detail::CoroutineSlot* slot = Find(handle)) {
        if (slot->running) {
            // A running frame must not be destroyed; AfterRun frees it once control is back.
            slot->stopRequested = true;
        } else {
            Free(*slot);
        }
    }
}

void CoroutineScheduler::Stop(CoroutineHandle handle, const Object* owner) {
    const detail::CoroutineSlot* slot = Find(handle);
    if (slot != nullptr && owner != nullptr && slot->ownerLife == owner->Liveness()) {
        Stop(handle);
    }
}

void CoroutineScheduler::StopAll(const Object* owner) {
    if (owner == nullptr) {
        return;
    }
    const detail::Liveness* life = owner->Liveness().get();
    // Indexed, with the size read each time, because destructors of a stopped frame may start
    // coroutines and grow the vector.
    for (size_t i = 0; i < slots.size(); ++i) {
        detail::CoroutineSlot& slot = *slots[i];
        if (!slot.IsFree() && slot.ownerLife.get() == life) {
            Stop({slot.index, slot.generation});
        }
    }
}

void CoroutineScheduler::Clear() {
    for (size_t i = 0; i < slots.size(); ++i) {
        detail::CoroutineSlot& slot = *slots[i];
        if (!slot.IsFree()) {
            Stop({slot.index, slot.generation});
        }
    }
}

bool CoroutineScheduler::IsRunning(CoroutineHandle handle) const {
    const detail::CoroutineSlot* slot = Find(handle);
    // A stop request counts as ended at once, although Count includes the coroutine until its slot
    // is freed.
    return slot != nullptr && !slot->stopRequested;
}

int CoroutineScheduler::Count() const {
    return live;
}

int CoroutineScheduler::CountOwnedBy(const Object* owner) const {
    int count = 0;
    for (const auto& slot : slots) {
        count += !slot->IsFree() && owner != nullptr && slot->ownerLife == owner->Liveness() ? 1 : 0;
    }
    return count;
}

void CoroutineScheduler::RunUpdatePass() {
    RunPass(UpdateDue);
}

void CoroutineScheduler::RunFixedPass() {
    RunPass(FixedDue);
}

void CoroutineScheduler::RunEndOfFramePass() {
    RunPass(EndOfFrameDue);
}

void CoroutineScheduler::RunPass(bool (*due)(const detail::CoroutineSlot&, double, double)) {
    const std::uint64_t pass = ++currentPass;
    const double scaledNow = Time::timeAsDouble();
    const double realNow = Time::realtimeSinceStartupAsDouble();
    std::erase_if(startOrder, [this](CoroutineHandle handle) { return Find(handle) == nullptr; });
    // Coroutines resume in the order they were started; those started during the pass wait for the next.
    const std::vector<CoroutineHandle> order = startOrder;
    for (const CoroutineHandle handle : order) {
        // Looked up again at its turn, since a coroutine resumed earlier in the pass may have
        // stopped this one.
        detail::CoroutineSlot* slot = Find(handle);
        // If pass 5 resumes a coroutine that itself runs pass 6, those suspended in pass 6 carry
        // stamp 6 and are skipped when pass 5 continues.
        if (slot == nullptr || slot->running || slot->suspendPass >= pass) {
            continue;
        }
        if (slot->OwnerGone()) {
            Free(*slot);
            continue;
        }
        bool go = false;
        // The test may run a user predicate; if the guarded call fails, that coroutine ends and
        // the pass goes on.
        if (!GuardedCall([&] { go = due(*slot, scaledNow, realNow); }, slot->LiveOwner(), "A coroutine")) {
            Free(*slot);
            continue;
        }
        if (go) {
            Resume(*slot);
        }
    }
}

void CoroutineScheduler::Resume(detail::CoroutineSlot& slot) {
    slot.running = true;
    // Dropped before resuming, because the condition can point to an awaiter inside the frame that
    // is gone after the co_await.
    slot.wait.condition = nullptr;
    slot.leaf.resume();
    slot.running = false;
    AfterRun(slot);
}

void CoroutineScheduler::AfterRun(detail::CoroutineSlot& slot) {
    if (slot.root.done()) {
        // Exception and owner are taken out first, as Free destroys the promise and clears the
        // slot.
        std::exception_ptr exception = slot.root.promise().exception;
        const Object* owner = slot.LiveOwner();
        Free(slot);
        if (exception) {
            LogEscaped(std::move(exception), owner);
        }
    } else if (slot.stopRequested || slot.OwnerGone()) {
        Free(slot);
    }
}

void CoroutineScheduler::Free(detail::CoroutineSlot& slot) {
    // The slot is free before the frame goes, so whatever its destructors do sees the coroutine ended.
    Coroutine::Handle root = std::exchange(slot.root, {});
    slot.leaf = {};
    slot.wait = {};
    slot.running = false;
    slot.stopRequested = false;
    slot.hasOwner = false;
    slot.ownerLife.reset();
    slot.owner = nullptr;
    // Makes old handles stale. After 4294967295 the counter wraps to 0, which means no coroutine,
    // so it moves on to 1.
    if (++slot.generation == 0) {
        slot.generation = 1;
    }
    freeSlots.push_back(slot.index);
    --live;
    // Comes last and uses the local handle: a destructor may start a coroutine that already
    // occupies this slot.
    root.destroy();
}

detail::CoroutineSlot* CoroutineScheduler::Find(CoroutineHandle handle) const {
    if (!handle.IsValid() || handle.index >= slots.size()) {
        return nullptr;
    }
    detail::CoroutineSlot* slot = slots[handle.index].get();
    // Handle {3, 5} finds nothing once slot 3 has moved on to generation 6.
    return !slot->IsFree() && slot->generation == handle.generation ? slot : nullptr;
}

} // namespace Engine

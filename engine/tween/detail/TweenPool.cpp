/*
 * Owns the lifetime of pooled tweens: it hands out slots, kills and recycles them, and answers
 * lookups over the root list. A slot goes from the free list into use, then to a pending list when
 * killed, and returns to the free list only in a flush. The flush runs when the outermost Busy
 * guard ends, so callbacks can kill tweens while the code that called them still uses their cores.
 * Handles pair an index with a generation, which goes stale at the kill, before the slot is
 * reused.
 */
#include "engine/tween/detail/TweenPool.h"

#include <algorithm>
#include <exception>

#include "engine/core/Debug.h"
#include "engine/core/Guarded.h"

namespace Engine::detail {

TweenPool& TweenPool::Instance() {
    static TweenPool pool;
    return pool;
}

// Guards nest: an inner one leaves the count above zero, so only the outermost triggers the flush.
TweenPool::Busy::~Busy() {
    if (--pool.busy == 0) {
        pool.Flush();
    }
}

// Sets only what differs from a default core, relying on Release having reset a recycled slot.
// Every core starts as a root, sequence children included; Compact drops the entry once a parent
// is set.
TweenCore& TweenPool::NewCore(CoreKind kind, float duration, std::uint32_t& index) {
    if (!freeSlots.empty()) {
        index = freeSlots.back();
        freeSlots.pop_back();
    } else {
        index = static_cast<std::uint32_t>(cores.size());
        cores.emplace_back().cold = &colds.emplace_back();
    }
    TweenCore& core = cores[index];
    core.inUse = true;
    core.kind = kind;
    core.duration = std::max(0.f, duration);
    if (kind == CoreKind::Tweener) {
        // A 0.25 s tween stores 4, so playback multiplies instead of dividing; zero length stores
        // 0 to avoid dividing by zero.
        core.inverseDuration = core.duration > 0.f ? 1.f / core.duration : 0.f;
        core.ease = defaults.ease;
        core.overshoot = defaults.overshoot;
        core.period = defaults.period;
    } else {
        core.ease = Ease::Linear;
    }
    roots.push_back(TweenHandle{index, core.generation});
    return core;
}

TweenHandle TweenPool::Create(CoreKind kind, std::unique_ptr<TweenPlugin> plugin, float duration) {
    std::uint32_t index = 0;
    TweenCore& core = NewCore(kind, duration, index);
    core.cold->plugin = std::move(plugin);
    return TweenHandle{index, core.generation};
}

TweenHandle TweenPool::Create(ValueKind kind, std::uint32_t valueIndex, float duration) {
    std::uint32_t index = 0;
    TweenCore& core = NewCore(CoreKind::Tweener, duration, index);
    core.valueKind = kind;
    core.valueIndex = valueIndex;
    return TweenHandle{index, core.generation};
}

void TweenPool::Reserve(std::size_t count) {
    while (cores.size() < count) {
        // Inserted at the front because NewCore takes from the back: Reserve(3) on an empty pool
        // leaves 2, 1, 0, and index 0 is used first.
        freeSlots.insert(freeSlots.begin(), static_cast<std::uint32_t>(cores.size()));
        cores.emplace_back().cold = &colds.emplace_back();
    }
    roots.reserve(count);
}

void TweenPool::Clear() {
    Busy guard(*this);
    for (std::uint32_t index = 0; index < cores.size(); ++index) {
        if (cores[index].inUse) {
            KillCore(index, false);
        }
    }
    roots.clear();
    defaults = Defaults{};
}

void TweenPool::InvokeSet(const TweenCallback& callback) {
    Busy guard(*this);
    GuardedCall(callback, nullptr, "A tween callback");
}

// Marks the core dead before running callbacks, so a nested kill of the same tween returns at
// once. Children die with their sequence.
void TweenPool::KillCore(std::uint32_t index, bool fireCallbacks) {
    TweenCore& core = cores[index];
    if (!core.inUse) {
        return;
    }
    Busy guard(*this);
    ++core.generation; // handles die now; the slot is recycled once nothing runs
    core.inUse = false;
    pendingRelease.push_back(index);
    if (core.parent == NoCore) {
        ++deadRoots;
    }
    for (const SequenceItem& item : core.cold->items) {
        if (item.child != NoCore) {
            KillCore(item.child, fireCallbacks);
        }
    }
    if (fireCallbacks) {
        Fire(core, OnKillBit, &TweenCallbacks::onKill);
    }
    ReleaseWaiters(core); // even when dropped silently: waiting code must not hang
}

void TweenPool::ReleaseWaiters(TweenCore& core) {
    if (core.cold->waiters.empty()) {
        return;
    }
    // Taken out first, so a resumed waiter can change the core's list without disturbing this
    // loop, and a later call cannot resume it twice.
    std::vector<TweenCallback> waiting = std::move(core.cold->waiters);
    core.cold->waiters.clear();
    for (const TweenCallback& resume : waiting) {
        Invoke(resume);
    }
}

void TweenPool::Release(std::uint32_t index) {
    TweenCore& core = cores[index];
    if (core.valueKind != ValueKind::None) {
        values.Release(core.valueKind, core.valueIndex);
    }
    *core.cold = TweenColdState{};
    TweenColdState* cold = core.cold;
    // The generation must survive the reset; back at 1, an old handle could match a new tween.
    const std::uint32_t generation = core.generation;
    core = TweenCore{};
    core.generation = generation;
    core.cold = cold;
    freeSlots.push_back(index);
}

void TweenPool::Flush() {
    ++busy; // releasing destroys callbacks whose captures may end tweens of their own
    while (!pendingRelease.empty()) {
        const std::uint32_t index = pendingRelease.back();
        pendingRelease.pop_back();
        Release(index);
    }
    --busy;
    // With 10 entries, 5 dead ones stay and a sixth triggers compaction, which spreads the cost of
    // the sweep over many kills.
    if (deadRoots * 2 > roots.size()) {
        Compact();
    }
}

void TweenPool::Compact() {
    std::erase_if(roots, [this](TweenHandle handle) {
        const TweenCore* core = Find(handle);
        return core == nullptr || core->parent != NoCore;
    });
    deadRoots = 0;
}

void TweenPool::Kill(std::uint32_t index, bool complete) {
    Busy guard(*this);
    const std::uint32_t generation = cores[index].generation;
    if (complete) {
        Complete(index);
    }
    // Completing may already have killed the tween through auto-kill or a callback.
    if (Alive(index, generation)) {
        KillCore(index, true);
    }
}

std::vector<TweenHandle> TweenPool::Roots(const TweenId* key) {
    std::vector<TweenHandle> found;
    for (TweenHandle handle : roots) {
        const TweenCore* core = Find(handle);
        if (core == nullptr || core->parent != NoCore) {
            continue;
        }
        // A dead target's address may belong to a new object by now: it matches nothing.
        const bool matches = key == nullptr || core->cold->id == *key ||
                             (key->Object() != nullptr && core->cold->target == key->Object() && !core->TargetDied());
        if (matches) {
            found.push_back(handle);
        }
    }
    return found;
}

int TweenPool::ActiveCount() const {
    int count = 0;
    for (TweenHandle handle : roots) {
        const TweenCore& core = cores[handle.index];
        if (core.inUse && core.generation == handle.generation && core.parent == NoCore) {
            ++count;
        }
    }
    return count;
}

} // namespace Engine::detail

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

TweenPool::Busy::~Busy() {
    if (--pool.busy == 0) {
        pool.Flush();
    }
}

TweenHandle TweenPool::Create(CoreKind kind, std::unique_ptr<TweenPlugin> plugin, float duration) {
    std::uint32_t index = 0;
    if (!freeSlots.empty()) {
        index = freeSlots.back();
        freeSlots.pop_back();
    } else {
        index = static_cast<std::uint32_t>(cores.size());
        cores.emplace_back();
    }
    TweenCore& core = cores[index];
    core.inUse = true;
    core.kind = kind;
    core.plugin = std::move(plugin);
    core.duration = std::max(0.f, duration);
    if (kind == CoreKind::Tweener) {
        core.ease = defaults.ease;
        core.overshoot = defaults.overshoot;
        core.period = defaults.period;
    } else {
        core.ease = Ease::Linear;
    }
    const TweenHandle handle{index, core.generation};
    roots.push_back(handle);
    return handle;
}

void TweenPool::Reserve(std::size_t count) {
    while (cores.size() < count) {
        freeSlots.insert(freeSlots.begin(), static_cast<std::uint32_t>(cores.size()));
        cores.emplace_back();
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
    for (const SequenceItem& item : core.items) {
        if (item.child != NoCore) {
            KillCore(item.child, fireCallbacks);
        }
    }
    if (fireCallbacks) {
        Invoke(core.callbacks.onKill);
    }
    ReleaseWaiters(core); // even when dropped silently: waiting code must not hang
}

void TweenPool::ReleaseWaiters(TweenCore& core) {
    std::vector<TweenCallback> waiting = std::move(core.waiters);
    core.waiters.clear();
    for (const TweenCallback& resume : waiting) {
        Invoke(resume);
    }
}

void TweenPool::Release(std::uint32_t index) {
    const std::uint32_t generation = cores[index].generation;
    cores[index] = TweenCore{};
    cores[index].generation = generation;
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
        const bool matches = key == nullptr || core->id == *key ||
                             (key->Object() != nullptr && core->target == key->Object() && !core->TargetDied());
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

#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/tween/TweenHandle.h"
#include "engine/tween/detail/ChunkedStore.h"
#include "engine/tween/detail/TweenCore.h"

namespace Engine::detail {

// The manager's storage and playback. A killed core keeps its slot (and the callback that may still be
// running) until no update or callback is on the stack, then returns to the free list.
class TweenPool {
public:
    static TweenPool& Instance();

    TweenHandle Create(CoreKind kind, std::unique_ptr<TweenPlugin> plugin, float duration);
    // A tweener over a typed value already added to `values`.
    TweenHandle Create(ValueKind kind, std::uint32_t valueIndex, float duration);
    [[nodiscard]] TweenCore* Find(TweenHandle handle) {
        if (handle.index >= cores.size()) {
            return nullptr;
        }
        TweenCore& core = cores[handle.index];
        return core.inUse && core.generation == handle.generation ? &core : nullptr;
    }
    [[nodiscard]] TweenCore& At(std::uint32_t index) { return cores[index]; }
    [[nodiscard]] bool Alive(std::uint32_t index, std::uint32_t generation) const {
        const TweenCore& core = cores[index];
        return core.inUse && core.generation == generation;
    }

    // Settings the manager applies to new tweens.
    struct Defaults {
        Ease ease = Ease::OutQuad;
        float overshoot = DefaultEaseOvershoot;
        float period = 0.f;
        float timeScale = 1.f;
    };
    Defaults defaults;
    TypedValues values;

    void Reserve(std::size_t count);
    // Drops every tween without callbacks and restores the defaults.
    void Clear();

    // Playback (TweenPlayback.cpp).
    void Update(UpdateType type, float scaledDt, float unscaledDt);
    void Complete(std::uint32_t index);
    void Kill(std::uint32_t index, bool complete);
    void Goto(std::uint32_t index, float time, bool andPlay);
    void Restart(std::uint32_t index, bool includeDelay);
    void Rewind(std::uint32_t index, bool includeDelay);
    void Play(std::uint32_t index);

    // Root tweens matching an id or target (or all when key is unset and all is true), in creation order.
    [[nodiscard]] std::vector<TweenHandle> Roots(const TweenId* key);

    [[nodiscard]] int ActiveCount() const;
    // A root was nested into a sequence: it leaves the update list.
    void NoteNested() { ++deadRoots; }

    // While a Busy lives, killed cores are not recycled.
    class Busy {
    public:
        explicit Busy(TweenPool& pool) : pool(pool) { ++pool.busy; }
        ~Busy();
        Busy(const Busy&) = delete;
        Busy& operator=(const Busy&) = delete;

    private:
        TweenPool& pool;
    };

    // Runs a callback; a throw is logged and does not stop the tween.
    void Invoke(const TweenCallback& callback) {
        if (callback) {
            InvokeSet(callback);
        }
    }
    // Runs one of the core's callbacks when it was set.
    void Fire(const TweenCore& core, CallbackBit bit, TweenCallback TweenCallbacks::*field) {
        if (core.Has(bit)) {
            Invoke(core.cold->callbacks.*field);
        }
    }

private:
    struct LoopPosition {
        int loop = 0;         // completed loops before this position
        float position = 0.f; // time inside the loop, already mirrored for Yoyo
    };

    void InvokeSet(const TweenCallback& callback);
    void ReleaseWaiters(TweenCore& core);
    void UpdateRoot(std::uint32_t index, float dt);
    TweenCore& NewCore(CoreKind kind, float duration, std::uint32_t& index);
    bool MoveTo(std::uint32_t index, float elapsed, bool forceComplete);
    void StartCore(std::uint32_t index);
    void Render(std::uint32_t index, float previous, float elapsed, bool atEnd);
    void RenderSequence(std::uint32_t index, float previous, float elapsed, bool atEnd);
    bool MoveChildren(std::uint32_t index, float from, float to);
    void MoveChild(const SequenceItem& item, float to, bool forward);
    [[nodiscard]] LoopPosition Locate(const TweenCore& core, float elapsed, bool atEnd) const;
    [[nodiscard]] float EvaluateEase(const TweenCore& core, float position) const;
    [[nodiscard]] int LoopsDone(const TweenCore& core, float elapsed) const;
    void KillCore(std::uint32_t index, bool fireCallbacks);
    void Release(std::uint32_t index);
    void Flush();
    void Compact();

    ChunkedStore<TweenCore> cores;
    ChunkedStore<TweenColdState> colds; // colds[i] is cores[i].cold
    std::vector<std::uint32_t> freeSlots;
    std::vector<TweenHandle> roots;
    std::vector<std::uint32_t> pendingRelease;
    std::size_t deadRoots = 0; // killed or nested entries still listed in roots
    int busy = 0;
};

} // namespace Engine::detail

#include <algorithm>
#include <cmath>
#include <exception>

#include "engine/core/Debug.h"
#include "engine/core/Guarded.h"
#include "engine/tween/detail/EaseCurves.h"
#include "engine/tween/detail/TweenPool.h"

namespace Engine::detail {

namespace {

// Most frames of most tweens: a started single-pass tweener of a typed value, playing between its start
// and its end. Does what MoveTo would (no loop, step or end to handle) straight from the core; false
// without touching anything when the frame needs the full path. Flattened: the ease curve and the store's
// write are the body of the frame's loop, not calls.
[[gnu::flatten]] bool AdvanceMidway(TweenPool& pool, TweenCore& core, float dt) {
    const float elapsed = core.elapsed + dt;
    if (core.valueKind == ValueKind::None || !core.started || !core.playing || core.complete || core.loops != 1 ||
        core.delayElapsed < core.delay || !(elapsed < core.duration) || core.ease == Ease::INTERNAL_Custom ||
        core.TargetDied()) {
        return false;
    }
    const std::uint32_t generation = core.generation;
    core.elapsed = elapsed;
    const float eased =
        ease::EaseFraction(core.ease, elapsed * core.inverseDuration, core.duration, core.overshoot, core.period);
    if (core.valueKind == ValueKind::Float) {
        pool.values.Store<float>().Apply(core.valueIndex, eased, 0);
    } else {
        pool.values.Apply(core.valueKind, core.valueIndex, eased, 0);
    }
    if (core.inUse && core.generation == generation) { // the setter may have killed its own tween
        pool.Fire(core, OnUpdateBit, &TweenCallbacks::onUpdate);
    }
    return true;
}

// The flags that keep a tween on the common frame, tested side by side so they load together. A target
// that may die, a delay, loops, a custom ease and every other value kind take the full path.
[[gnu::always_inline]] inline bool PlainFloatFrame(const TweenCore& core) {
    // The bit-fields side by side, so that they fold into one masked test.
    return core.started && core.playing && !core.complete && !core.hasTargetLife &&
           core.valueKind == ValueKind::Float && core.loops == 1 && !(core.delayElapsed < core.delay) &&
           core.ease != Ease::INTERNAL_Custom;
}

// The eases most tweens use, evaluated in the frame's loop; the rest go through the full table of curves.
// Same expressions as the curves themselves, so both paths give the same values.
[[gnu::always_inline]] inline float CommonEase(const TweenCore& core, float t) {
    switch (core.ease) {
    case Ease::Linear:
        return t;
    case Ease::InQuad:
        return t * t;
    case Ease::OutQuad:
        return 1.f - (1.f - t) * (1.f - t);
    case Ease::InCubic:
        return t * t * t;
    case Ease::OutCubic:
        return 1.f - (1.f - t) * (1.f - t) * (1.f - t);
    default:
        return ease::EaseFraction(core.ease, t, core.duration, core.overshoot, core.period);
    }
}

} // namespace

void TweenPool::Update(UpdateType type, float scaledDt, float unscaledDt) {
    Busy guard(*this);
    ValueStore<float>& floats = values.Store<float>();
    const std::size_t count = roots.size(); // tweens created by callbacks wait for the next update
    for (std::size_t i = 0; i < count && i < roots.size(); ++i) { // a callback may Clear everything
        const TweenHandle handle = roots[i];
        if (handle.index >= cores.size()) {
            continue;
        }
        TweenCore& core = cores[handle.index];
        if (!static_cast<bool>(core.inUse & (core.generation == handle.generation) & (core.parent == NoCore) &
                               (core.updateType == type))) {
            continue;
        }
        const float dt =
            std::max(0.f, (core.independent ? unscaledDt : scaledDt) * core.timeScale * defaults.timeScale);
        const float elapsed = core.elapsed + dt;
        // The common frame: a started float tween between its start and its end, written straight through
        // its setter. Everything rarer takes the full path below.
        if (PlainFloatFrame(core) & (elapsed < core.duration)) {
            core.elapsed = elapsed;
            const float eased = CommonEase(core, elapsed * core.inverseDuration);
            const bool ran = GuardedCall(
                [&] {
                    floats.Apply(core.valueIndex, eased, 0);
                    if (core.Has(OnUpdateBit) && Alive(handle.index, handle.generation)) {
                        Fire(core, OnUpdateBit, &TweenCallbacks::onUpdate); // unless the setter killed it
                    }
                },
                nullptr, "A tween");
            if (!ran && Alive(handle.index, handle.generation)) {
                KillCore(handle.index, true);
            }
            continue;
        }
        // A getter or setter that throws would throw again every frame: drop the tween.
        const bool ran = GuardedCall(
            [&] {
                if (!AdvanceMidway(*this, core, dt)) {
                    UpdateRoot(handle.index, dt);
                }
            },
            nullptr, "A tween");
        if (!ran && Alive(handle.index, handle.generation)) {
            KillCore(handle.index, true);
        }
    }
}

void TweenPool::UpdateRoot(std::uint32_t index, float dt) {
    TweenCore& core = cores[index];
    if (!core.playing || core.complete) {
        return;
    }
    if (core.TargetDied()) {
        KillCore(index, true); // never touch a destroyed target
        return;
    }
    if (core.delayElapsed < core.delay) {
        core.delayElapsed += dt;
        if (core.delayElapsed < core.delay) {
            return;
        }
        dt = core.delayElapsed - core.delay;
        core.delayElapsed = core.delay;
    }
    MoveTo(index, core.elapsed + dt, false);
}

void TweenPool::StartCore(std::uint32_t index) {
    TweenCore& core = cores[index];
    const std::uint32_t generation = core.generation;
    core.started = true;
    if (!core.TargetDied()) {
        if (core.valueKind != ValueKind::None) {
            values.Start(core.valueKind, core.valueIndex, core.cold->relative);
        } else if (core.cold->plugin) {
            core.cold->plugin->Start(core.cold->relative);
        }
    }
    Fire(core, OnStartBit, &TweenCallbacks::onStart);
    if (Alive(index, generation) && core.parent == NoCore) {
        Fire(core, OnPlayBit, &TweenCallbacks::onPlay);
    }
}

// Moves a tween to `elapsed` (all loops, no delay), renders it and fires its callbacks. False once the
// tween is gone (completed with auto-kill, or killed by one of its callbacks).
bool TweenPool::MoveTo(std::uint32_t index, float elapsed, bool forceComplete) {
    TweenCore& core = cores[index];
    const std::uint32_t generation = core.generation;
    if (!core.started) {
        StartCore(index);
        if (!Alive(index, generation)) {
            return false;
        }
    }
    const float full = core.FullDuration();
    const float previous = core.elapsed;
    elapsed = std::clamp(elapsed, 0.f, full);
    const bool atEnd = forceComplete || elapsed >= full;
    core.elapsed = elapsed;
    if (!atEnd) {
        core.complete = false;
    }
    Render(index, previous, elapsed, atEnd);
    if (!Alive(index, generation)) {
        return false;
    }
    Fire(core, OnUpdateBit, &TweenCallbacks::onUpdate);
    const bool single = core.loops == 1 || core.duration <= 0.f; // one pass: only its end is a step
    const int steps = single ? (atEnd && !core.complete ? 1 : 0) : LoopsDone(core, elapsed) - LoopsDone(core, previous);
    for (int i = 0; i < steps && Alive(index, generation); ++i) {
        Fire(core, OnStepCompleteBit, &TweenCallbacks::onStepComplete);
    }
    if (!Alive(index, generation)) {
        return false;
    }
    if (atEnd && !core.complete) {
        core.complete = true;
        Fire(core, OnCompleteBit, &TweenCallbacks::onComplete);
        if (!Alive(index, generation)) {
            return false;
        }
        if (core.parent == NoCore) {
            ReleaseWaiters(core);
        }
        if (core.parent == NoCore && core.autoKill) {
            KillCore(index, true);
            return false;
        }
    }
    return true;
}

int TweenPool::LoopsDone(const TweenCore& core, float elapsed) const {
    const float done = std::min(std::floor(elapsed / core.duration), 1e9f);
    return core.Endless() ? static_cast<int>(done) : std::min(static_cast<int>(done), core.loops);
}

TweenPool::LoopPosition TweenPool::Locate(const TweenCore& core, float elapsed, bool atEnd) const {
    if (core.duration <= 0.f) {
        return {std::max(core.loops, 1) - 1, 0.f}; // eases of a zero-length tween sit at their end
    }
    if (core.loops == 1) {
        return {0, std::min(elapsed, core.duration)};
    }
    float loop = std::min(std::floor(elapsed / core.duration), 1e9f);
    float position = elapsed - loop * core.duration;
    if (atEnd && loop > 0.f && position <= 0.f) {
        loop -= 1.f; // the end of a loop, not the start of the next
        position = core.duration;
    }
    if (!core.Endless() && loop >= static_cast<float>(core.loops)) {
        loop = static_cast<float>(core.loops - 1);
        position = core.duration;
    }
    const int index = static_cast<int>(loop);
    if (core.loopType == LoopType::Yoyo && index % 2 == 1) {
        position = core.duration - position;
    }
    return {index, position};
}

float TweenPool::EvaluateEase(const TweenCore& core, float position) const {
    if (core.ease == Ease::INTERNAL_Custom && core.cold->customEase) {
        return core.cold->customEase(core.duration > 0.f ? position / core.duration : 1.f);
    }
    return Easing::Evaluate(core.ease, position, core.duration, core.overshoot, core.period);
}

void TweenPool::Render(std::uint32_t index, float previous, float elapsed, bool atEnd) {
    TweenCore& core = cores[index];
    if (core.kind == CoreKind::Sequence) {
        RenderSequence(index, previous, elapsed, atEnd);
        return;
    }
    if (core.TargetDied() || !core.HasValue()) {
        return;
    }
    const LoopPosition at = Locate(core, elapsed, atEnd);
    const float eased = EvaluateEase(core, at.position);
    const int incrementalLoops = core.loopType == LoopType::Incremental ? at.loop : 0;
    if (core.valueKind != ValueKind::None) {
        values.Apply(core.valueKind, core.valueIndex, eased, incrementalLoops);
    } else {
        core.cold->plugin->Apply(eased, incrementalLoops);
    }
}

// The sequence's ease maps its own time to the time its children see. Each loop boundary crossed ends the
// pass (children to the end, or to the start for a backward Yoyo loop); Restart rewinds them before the next.
void TweenPool::RenderSequence(std::uint32_t index, float previous, float elapsed, bool atEnd) {
    TweenCore& core = cores[index];
    const int fromLoop = Locate(core, previous, false).loop;
    const LoopPosition to = Locate(core, elapsed, atEnd);
    if (elapsed > previous && to.loop > fromLoop) {
        for (int loop = std::max(fromLoop, to.loop - 2); loop < to.loop; ++loop) {
            const bool backwards = core.loopType == LoopType::Yoyo && loop % 2 == 1;
            if (!MoveChildren(index, core.cold->childTime, backwards ? 0.f : core.duration)) {
                return;
            }
            if (core.loopType != LoopType::Yoyo && !MoveChildren(index, core.cold->childTime, 0.f)) {
                return;
            }
        }
    }
    const float local = core.duration > 0.f ? EvaluateEase(core, to.position) * core.duration : 0.f;
    MoveChildren(index, core.cold->childTime, local);
}

bool TweenPool::MoveChildren(std::uint32_t index, float from, float to) {
    TweenCore& sequence = cores[index];
    const std::uint32_t generation = sequence.generation;
    const bool forward = to >= from;
    const bool fresh = sequence.cold->passFresh;
    const std::size_t count = sequence.cold->items.size();
    for (std::size_t n = 0; n < count; ++n) {
        const SequenceItem& item = sequence.cold->items[forward ? n : count - 1 - n];
        if (item.child == NoCore) {
            if (forward && (fresh ? from <= item.start : from < item.start) && item.start <= to) {
                Invoke(item.callback);
            }
        } else {
            MoveChild(item, to, forward);
        }
        if (!Alive(index, generation)) {
            return false;
        }
    }
    sequence.cold->childTime = to;
    sequence.cold->passFresh = !forward && to <= 0.f;
    return true;
}

void TweenPool::MoveChild(const SequenceItem& item, float to, bool forward) {
    const TweenCore& child = cores[item.child];
    const float local = to - item.start;
    const float target = std::clamp(local, 0.f, item.length);
    if (forward ? local < 0.f : !child.started) {
        return; // not reached yet
    }
    if (child.started && target == child.elapsed) {
        return;
    }
    MoveTo(item.child, target, false);
}

void TweenPool::Complete(std::uint32_t index) {
    Busy guard(*this);
    TweenCore& core = cores[index];
    if (!core.inUse || core.complete || core.completing) {
        return;
    }
    const std::uint32_t generation = core.generation;
    core.completing = true;
    core.delayElapsed = core.delay;
    float target = core.FullDuration();
    if (core.Endless() && core.duration > 0.f) {
        target = (std::floor(core.elapsed / core.duration) + 1.f) * core.duration; // end of the current loop
    }
    try {
        MoveTo(index, target, true);
    } catch (...) {
        if (Alive(index, generation)) {
            core.completing = false; // a later Complete may try again
        }
        throw;
    }
    if (Alive(index, generation)) {
        core.completing = false;
    }
}

void TweenPool::Goto(std::uint32_t index, float time, bool andPlay) {
    Busy guard(*this);
    TweenCore& core = cores[index];
    if (!core.started) {
        core.delayElapsed = core.delay;
    }
    core.playing = andPlay;
    MoveTo(index, time, false);
}

void TweenPool::Restart(std::uint32_t index, bool includeDelay) {
    Busy guard(*this);
    TweenCore& core = cores[index];
    const std::uint32_t generation = core.generation;
    if (core.started && core.FullDuration() > 0.f && !MoveTo(index, 0.f, false)) {
        return;
    }
    if (Alive(index, generation)) {
        core.elapsed = 0.f;
        core.complete = false;
        core.delayElapsed = includeDelay ? 0.f : core.delay;
        core.playing = true;
    }
}

void TweenPool::Rewind(std::uint32_t index, bool includeDelay) {
    Busy guard(*this);
    TweenCore& core = cores[index];
    const std::uint32_t generation = core.generation;
    const bool wasStarted = core.started;
    if (wasStarted && core.FullDuration() > 0.f && !MoveTo(index, 0.f, false)) {
        return;
    }
    core.playing = false;
    core.complete = false;
    core.delayElapsed = includeDelay ? 0.f : core.delay;
    if (wasStarted && Alive(index, generation)) {
        Fire(core, OnRewindBit, &TweenCallbacks::onRewind);
    }
}

void TweenPool::Play(std::uint32_t index) {
    Busy guard(*this);
    TweenCore& core = cores[index];
    if (core.playing || core.complete) {
        return;
    }
    core.playing = true;
    if (core.started) {
        Fire(core, OnPlayBit, &TweenCallbacks::onPlay);
    }
}

} // namespace Engine::detail

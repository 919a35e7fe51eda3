/*
 * Implements the chainable controls behind tween handles. A call looks its handle up in the shared
 * pool and then writes to the core, to its cold part, or asks the pool to act by index. A handle
 * whose tween is gone does nothing, and the chaining methods still return self(), so a chain
 * carries on past a dead tween. Settings that a nested tween may change on its own use Find;
 * loops, delay and playback go through Controllable, which refuses a tween inside a sequence. The
 * awaiter and TweenCompletionWait treat a killed tween as finished.
 */
#include <cmath>
#include <coroutine>

#include "engine/core/Debug.h"
#include "engine/math/AnimationCurve.h"
#include "engine/tween/Sequence.h"
#include "engine/tween/Tween.h"
#include "engine/tween/detail/TweenPool.h"

namespace Engine {

namespace {

detail::TweenPool& Pool() {
    return detail::TweenPool::Instance();
}

detail::TweenCore* Find(TweenHandle handle) {
    return Pool().Find(handle);
}

// The core when the tween may be driven on its own; a nested tween belongs to its sequence.
detail::TweenCore* Controllable(TweenHandle handle, const char* operation) {
    detail::TweenCore* core = Find(handle);
    // A dead handle falls through and returns null without a warning; only a live nested tween is
    // reported, with the name the caller passed as `operation`.
    if (core != nullptr && core->parent != detail::NoCore) {
        Debug::LogWarning(std::string("Tween ") + operation +
                          " ignored: the tween sits in a sequence, control the sequence instead");
        return nullptr;
    }
    return core;
}

// Keeps the mask bit and the stored function in step: the bit is set exactly when the slot holds
// something callable. Passing an empty callback therefore removes the old one.
void StoreCallback(TweenHandle handle, detail::CallbackBit bit, TweenCallback detail::TweenCallbacks::*field,
                   TweenCallback callback) {
    if (auto* core = Find(handle)) {
        // Tested before the move below, which would leave the callback in an unspecified state.
        if (callback) {
            core->callbackMask |= bit;
        } else {
            // ~ promotes the bit to int, hence the cast back to the mask's width. With mask 0111
            // and bit 0010 the result is 0101, so the other callbacks stay registered.
            core->callbackMask &= static_cast<std::uint8_t>(~bit);
        }
        core->cold->callbacks.*field = std::move(callback);
    }
}

// The shared end of the SetEase overloads. Unset, or a custom ease with no function stored,
// becomes the default ease, so the core does not end up with a custom ease it cannot call.
// Overshoot and period are stored whatever the ease is.
void ApplyEase(detail::TweenCore& core, Ease ease, float overshoot, float period) {
    const auto& defaults = Pool().defaults;
    if (ease == Ease::Unset || (ease == Ease::INTERNAL_Custom && !core.cold->customEase)) {
        ease = defaults.ease;
    }
    core.ease = ease;
    core.overshoot = overshoot;
    core.period = period;
}

// Suspends until the tween completes or dies; resumed from the tween engine.
struct CompletionAwaiter {
    TweenHandle handle;

    [[nodiscard]] bool await_ready() const {
        const auto* core = Find(handle);
        // A dead or finished tween does not suspend at all, as nothing would be left to resume the
        // coroutine.
        return core == nullptr || core->complete;
    }
    void await_suspend(std::coroutine_handle<> awaiting) const {
        // No null test is needed: await_ready has just returned false for this handle, so the core
        // is live, and nothing runs between the two calls.
        Find(handle)->cold->waiters.push_back([awaiting] { awaiting.resume(); });
    }
    void await_resume() const {}
};

// The handle is taken by value and so lives in the coroutine frame; the controls object that
// started the wait may be gone before it ends.
Task<void> AwaitCompletion(TweenHandle handle) {
    co_await CompletionAwaiter{handle};
}

} // namespace

bool TweenCompletionWait::IsDone() const {
    const auto* core = Find(handle);
    // A killed tween counts as done, otherwise a wait on it would not end.
    return core == nullptr || core->complete;
}

template <class Self>
Task<void> TweenControls<Self>::AsyncWaitForCompletion() const {
    return AwaitCompletion(handle);
}

template <class Self>
Self TweenControls<Self>::SetEase(Ease ease) const {
    if (auto* core = Find(handle)) {
        // Overshoot and period are copied from the defaults now. Values from an earlier SetEase
        // are overwritten, and later changes to the defaults do not reach this tween.
        ApplyEase(*core, ease, Pool().defaults.overshoot, Pool().defaults.period);
    }
    return self();
}

template <class Self>
Self TweenControls<Self>::SetEase(Ease ease, float overshoot) const {
    if (auto* core = Find(handle)) {
        ApplyEase(*core, ease, overshoot, Pool().defaults.period);
    }
    return self();
}

template <class Self>
Self TweenControls<Self>::SetEase(Ease ease, float amplitude, float period) const {
    if (auto* core = Find(handle)) {
        // Amplitude shares the overshoot field; the ease family decides how the number is read.
        ApplyEase(*core, ease, amplitude, period);
    }
    return self();
}

template <class Self>
Self TweenControls<Self>::SetEase(EaseFunction ease) const {
    if (auto* core = Find(handle)) {
        // Stored before ApplyEase, which checks it. In the other order a first custom ease would
        // be replaced by the default one; an empty function does end up there.
        core->cold->customEase = std::move(ease);
        ApplyEase(*core, Ease::INTERNAL_Custom, core->overshoot, core->period);
    }
    return self();
}

template <class Self>
Self TweenControls<Self>::SetEase(const AnimationCurve& curve) const {
    // The lambda holds its own copy of the curve, so the caller's curve may go out of scope while
    // the tween runs.
    return SetEase(EaseFunction([curve](float t) { return curve.Evaluate(t); }));
}

template <class Self>
Self TweenControls<Self>::SetLoops(int loops, LoopType loopType) const {
    if (auto* core = Controllable(handle, "SetLoops")) {
        // Any negative count becomes -1 and zero becomes one pass: -5 gives -1, 0 gives 1, 3 stays
        // 3.
        core->loops = loops < 0 ? -1 : std::max(loops, 1);
        core->loopType = loopType;
    }
    return self();
}

template <class Self>
Self TweenControls<Self>::SetDelay(float seconds) const {
    if (auto* core = Controllable(handle, "SetDelay")) {
        // A negative delay becomes 0. With the arguments in this order a NaN also gives 0, since
        // std::max returns its first argument when the comparison fails.
        core->delay = std::max(0.f, seconds);
    }
    return self();
}

template <class Self>
Self TweenControls<Self>::SetUpdate(bool independentUpdate) const {
    if (auto* core = Find(handle)) {
        core->independent = independentUpdate;
    }
    return self();
}

template <class Self>
Self TweenControls<Self>::SetUpdate(UpdateType type, bool independentUpdate) const {
    if (auto* core = Find(handle)) {
        core->updateType = type;
        core->independent = independentUpdate;
    }
    return self();
}

template <class Self>
Self TweenControls<Self>::SetId(TweenId id) const {
    if (auto* core = Find(handle)) {
        core->cold->id = std::move(id);
    }
    return self();
}

template <class Self>
Self TweenControls<Self>::SetTargetIdentity(const void* identity, std::shared_ptr<const detail::Liveness> life) const {
    if (auto* core = Find(handle)) {
        core->cold->target = identity;
        // Read before the move on the next line, after which `life` is null and the flag would be
        // false every time.
        core->hasTargetLife = life != nullptr;
        core->cold->targetLife = std::move(life);
    }
    return self();
}

template <class Self>
Self TweenControls<Self>::SetAutoKill(bool autoKill) const {
    if (auto* core = Find(handle)) {
        core->autoKill = autoKill;
    }
    return self();
}

template <class Self>
Self TweenControls<Self>::SetRelative(bool relative) const {
    if (auto* core = Find(handle)) {
        core->cold->relative = relative;
    }
    return self();
}

template <class Self>
Self TweenControls<Self>::SetTimeScale(float scale) const {
    if (auto* core = Find(handle)) {
        core->timeScale = scale;
    }
    return self();
}

// This and the other On... setters hold one callback per event: a second call replaces the first,
// and an empty callback clears it.
template <class Self>
Self TweenControls<Self>::OnStart(TweenCallback callback) const {
    StoreCallback(handle, detail::OnStartBit, &detail::TweenCallbacks::onStart, std::move(callback));
    return self();
}

template <class Self>
Self TweenControls<Self>::OnPlay(TweenCallback callback) const {
    StoreCallback(handle, detail::OnPlayBit, &detail::TweenCallbacks::onPlay, std::move(callback));
    return self();
}

template <class Self>
Self TweenControls<Self>::OnUpdate(TweenCallback callback) const {
    StoreCallback(handle, detail::OnUpdateBit, &detail::TweenCallbacks::onUpdate, std::move(callback));
    return self();
}

template <class Self>
Self TweenControls<Self>::OnStepComplete(TweenCallback callback) const {
    StoreCallback(handle, detail::OnStepCompleteBit, &detail::TweenCallbacks::onStepComplete, std::move(callback));
    return self();
}

template <class Self>
Self TweenControls<Self>::OnComplete(TweenCallback callback) const {
    StoreCallback(handle, detail::OnCompleteBit, &detail::TweenCallbacks::onComplete, std::move(callback));
    return self();
}

template <class Self>
Self TweenControls<Self>::OnKill(TweenCallback callback) const {
    StoreCallback(handle, detail::OnKillBit, &detail::TweenCallbacks::onKill, std::move(callback));
    return self();
}

template <class Self>
Self TweenControls<Self>::OnRewind(TweenCallback callback) const {
    StoreCallback(handle, detail::OnRewindBit, &detail::TweenCallbacks::onRewind, std::move(callback));
    return self();
}

template <class Self>
void TweenControls<Self>::Kill(bool complete) const {
    if (Controllable(handle, "Kill") != nullptr) {
        // The pool takes a bare index without the generation, so the handle has to be checked
        // first; otherwise a stale handle could kill the tween that now uses the slot.
        Pool().Kill(handle.index, complete);
    }
}

template <class Self>
void TweenControls<Self>::Complete() const {
    if (Controllable(handle, "Complete") != nullptr) {
        Pool().Complete(handle.index);
    }
}

template <class Self>
Self TweenControls<Self>::Pause() const {
    if (auto* core = Controllable(handle, "Pause")) {
        // Pausing only clears the flag, while resuming goes through the pool's Play. TogglePause
        // keeps to the same split.
        core->playing = false;
    }
    return self();
}

template <class Self>
Self TweenControls<Self>::Play() const {
    if (Controllable(handle, "Play") != nullptr) {
        Pool().Play(handle.index);
    }
    return self();
}

template <class Self>
Self TweenControls<Self>::TogglePause() const {
    if (auto* core = Controllable(handle, "TogglePause")) {
        if (core->playing) {
            core->playing = false;
        } else {
            Pool().Play(handle.index);
        }
    }
    return self();
}

template <class Self>
Self TweenControls<Self>::Restart(bool includeDelay) const {
    if (Controllable(handle, "Restart") != nullptr) {
        Pool().Restart(handle.index, includeDelay);
    }
    return self();
}

template <class Self>
Self TweenControls<Self>::Rewind(bool includeDelay) const {
    if (Controllable(handle, "Rewind") != nullptr) {
        Pool().Rewind(handle.index, includeDelay);
    }
    return self();
}

template <class Self>
Self TweenControls<Self>::Goto(float time, bool andPlay) const {
    if (Controllable(handle, "Goto") != nullptr) {
        Pool().Goto(handle.index, time, andPlay);
    }
    return self();
}

template <class Self>
bool TweenControls<Self>::IsActive() const {
    return Find(handle) != nullptr;
}

template <class Self>
bool TweenControls<Self>::IsPlaying() const {
    const auto* core = Find(handle);
    // A completed tween reports false whatever its playing flag holds.
    return core != nullptr && core->playing && !core->complete;
}

template <class Self>
bool TweenControls<Self>::IsComplete() const {
    const auto* core = Find(handle);
    return core != nullptr && core->complete;
}

// Without loops, gives the position inside the current pass. With duration 2 and elapsed 5 it is 5
// - floor(2.5) * 2 = 1.
template <class Self>
float TweenControls<Self>::Elapsed(bool includeLoops) const {
    const auto* core = Find(handle);
    if (core == nullptr) {
        return 0.f;
    }
    // Also keeps a zero duration out of the division below.
    if (includeLoops || core->duration <= 0.f) {
        return core->elapsed;
    }
    // At the end, elapsed can be a whole multiple of the duration: 6 with duration 2 would fold to
    // 0 instead of 2.
    if (core->complete) {
        return core->duration;
    }
    return core->elapsed - std::floor(core->elapsed / core->duration) * core->duration;
}

template <class Self>
float TweenControls<Self>::Duration(bool includeLoops) const {
    const auto* core = Find(handle);
    if (core == nullptr) {
        return 0.f;
    }
    return includeLoops ? core->FullDuration() : core->duration;
}

template <class Self>
int TweenControls<Self>::CompletedLoops() const {
    const auto* core = Find(handle);
    if (core == nullptr || core->duration <= 0.f) {
        // A tween without length cannot be divided into passes, so it counts 1 once complete and 0
        // before, whatever its loop count.
        return core != nullptr && core->complete ? 1 : 0;
    }
    // Capped before the cast because converting a float beyond the int range is undefined; 1e9
    // still fits.
    const int done = static_cast<int>(std::min(std::floor(core->elapsed / core->duration), 1e9f));
    return core->Endless() ? done : std::min(done, core->loops);
}

template <class Self>
float TweenControls<Self>::timeScale() const {
    const auto* core = Find(handle);
    return core != nullptr ? core->timeScale : 1.f;
}

// The member templates are defined in this source file, so only the types instantiated here link.
// Another Self needs its own line.
template class TweenControls<Tween>;
template class TweenControls<Sequence>;

Tween Tween::From(bool relative) const {
    auto* core = Find(handle);
    // Applies only before the start: once the tween has started, or if it has no value, the call
    // changes nothing.
    if (core != nullptr && core->HasValue() && !core->started) {
        core->cold->relative = false; // the offset is applied here, not again at start
        // Float, Vector2, Vector3 and Color values sit in the typed stores and are found by kind
        // and index; other values belong to a plugin.
        if (core->valueKind != detail::ValueKind::None) {
            Pool().values.MakeFrom(core->valueKind, core->valueIndex, relative);
        } else {
            core->cold->plugin->MakeFrom(relative);
        }
    }
    return *this;
}

} // namespace Engine

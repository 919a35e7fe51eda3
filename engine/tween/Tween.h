#pragma once

#include <functional>
#include <memory>
#include <type_traits>

#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/runtime/Task.h"
#include "engine/tween/Ease.h"
#include "engine/tween/TweenHandle.h"
#include "engine/tween/TweenId.h"

namespace Engine {

class AnimationCurve;

using TweenCallback = std::function<void()>;

// co_await in a Coroutine: goes on once the tween completed or died (checked once per frame).
struct TweenCompletionWait {
    TweenHandle handle;
    [[nodiscard]] bool IsDone() const;
};

// Settings, controls and queries shared by tweens and sequences. A handle is weak: once its tween was
// killed (or completed with auto-kill) every call is a no-op and queries answer as for a dead tween.
// Setters return the handle for chaining. A tween nested in a sequence is driven by the sequence:
// controls on it are ignored with a warning.
template <class Self>
class TweenControls {
public:
    // Unset means the manager's default ease. Back takes an overshoot, Elastic an amplitude and period,
    // the Flash family a flash count and power (see Easing).
    Self SetEase(Ease ease) const;
    Self SetEase(Ease ease, float overshoot) const;
    Self SetEase(Ease ease, float amplitude, float period) const;
    // Custom ease over the normalised time 0..1.
    Self SetEase(EaseFunction ease) const;
    // The curve's value at the normalised time is the eased position (the curve is copied).
    Self SetEase(const AnimationCurve& curve) const;
    // loops = total cycles (1 plays once), -1 (any negative) loops forever.
    Self SetLoops(int loops, LoopType loopType = LoopType::Restart) const;
    Self SetDelay(float seconds) const;
    // independentUpdate = true runs on unscaled time (ignores Time's time scale).
    Self SetUpdate(bool independentUpdate) const;
    Self SetUpdate(UpdateType type, bool independentUpdate = false) const;
    Self SetId(TweenId id) const;
    // Any object; an engine object is also watched: once it is destroyed the tween is dropped untouched.
    template <class T>
    Self SetTarget(T* target) const;
    template <class T>
    Self SetTarget(const Ref<T>& target) const {
        return target ? SetTarget(target.get()) : self();
    }
    Self SetAutoKill(bool autoKill = true) const;
    // The end value is read as an offset from the start value.
    Self SetRelative(bool relative = true) const;
    Self SetTimeScale(float scale) const;

    // OnStart: once, when the tween first starts (after its delay). OnPlay: at that start and each
    // time it resumes from a pause. OnKill: whenever it dies, completion with auto-kill included.
    Self OnStart(TweenCallback callback) const;
    Self OnPlay(TweenCallback callback) const;
    Self OnUpdate(TweenCallback callback) const;
    Self OnStepComplete(TweenCallback callback) const;
    Self OnComplete(TweenCallback callback) const;
    Self OnKill(TweenCallback callback) const;
    Self OnRewind(TweenCallback callback) const;

    // complete = true first jumps to the end and fires OnComplete.
    void Kill(bool complete = false) const;
    // Jumps to the end (an endless tween to the end of its current loop) and completes.
    void Complete() const;
    Self Pause() const;
    Self Play() const;
    Self TogglePause() const;
    Self Restart(bool includeDelay = true) const;
    // Back to the start, paused; fires OnRewind.
    Self Rewind(bool includeDelay = true) const;
    // Jumps to `time` seconds over all loops (delay excluded); plays on only when andPlay.
    Self Goto(float time, bool andPlay = false) const;

    [[nodiscard]] bool IsActive() const;
    [[nodiscard]] bool IsPlaying() const;
    [[nodiscard]] bool IsComplete() const;
    [[nodiscard]] float Elapsed(bool includeLoops = true) const;
    // Infinite for an endless tween when includeLoops.
    [[nodiscard]] float Duration(bool includeLoops = true) const;
    [[nodiscard]] int CompletedLoops() const;
    [[nodiscard]] float timeScale() const;

    [[nodiscard]] TweenCompletionWait WaitForCompletion() const { return {handle}; }
    // Completes as soon as the tween completes or dies (also when it was already over).
    [[nodiscard]] Task<void> AsyncWaitForCompletion() const;

    [[nodiscard]] TweenHandle Handle() const { return handle; }
    bool operator==(const TweenControls& other) const { return handle == other.handle; }

protected:
    TweenControls() = default;
    explicit TweenControls(TweenHandle handle) : handle(handle) {}

    Self SetTargetIdentity(const void* identity, std::shared_ptr<const detail::Liveness> life) const;
    [[nodiscard]] Self self() const { return Self(handle); }

    TweenHandle handle;
};

// A handle to a tween of one value (or to any tween, a sequence included, once converted).
class Tween : public TweenControls<Tween> {
public:
    Tween() = default;
    explicit Tween(TweenHandle handle) : TweenControls(handle) {}

    // Runs from the given value to the current one instead: the value jumps to the given one at once
    // (relative: to current + given), and the tween ends on the value read now.
    Tween From(bool relative = false) const;
};

template <class Self>
template <class T>
Self TweenControls<Self>::SetTarget(T* target) const {
    std::shared_ptr<const detail::Liveness> life;
    if constexpr (std::is_base_of_v<Object, T>) {
        if (target != nullptr) {
            life = target->Liveness();
        }
    } else if constexpr (std::is_polymorphic_v<T>) {
        if (const auto* object = dynamic_cast<const Object*>(target)) {
            life = object->Liveness();
        }
    }
    return SetTargetIdentity(ObjectIdentity(target), std::move(life));
}

class Sequence;
extern template class TweenControls<Tween>;
extern template class TweenControls<Sequence>;

} // namespace Engine

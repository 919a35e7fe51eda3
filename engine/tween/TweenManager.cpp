/*
 * Creates, finds, kills and advances tweens through the single TweenPool, which also holds the
 * default ease settings and the global time scale. The creating functions first make sure the
 * frame hooks exist, then store the value or plugin and return a handle to the new core. From then
 * on the frame loop's hooks call Pool().Update for the normal, late and fixed types, while manual
 * tweens wait for an explicit call. The kill functions and IsTweening walk root handles and look
 * each one up again before using it.
 */
#include "engine/tween/TweenManager.h"

#include <algorithm>
#include <cmath>

#include "engine/loop/FrameLoop.h"
#include "engine/runtime/Time.h"
#include "engine/tween/detail/TweenPool.h"
#include "engine/tween/detail/VibrationPlugins.h"

namespace Engine {

namespace {

detail::TweenPool& Pool() {
    return detail::TweenPool::Instance();
}

// The frame loop drives normal tweens after the coroutines, late ones after LateUpdate and fixed ones in
// each fixed step. Re-added when the loop was reset (tests reset it between cases).
void EnsureFrameHooks() {
    static HookToken normal;
    static HookToken late;
    static HookToken fixed;
    // The tokens are static, so once the hooks are in, each later creation costs three checks. If
    // one is missing, all three are added anew.
    if (normal.IsRegistered() && late.IsRegistered() && fixed.IsRegistered()) {
        return;
    }
    // The deltas are read inside the lambda, so each frame passes its own values rather than those
    // from the time of registration.
    normal = FrameLoop::AddHook(FramePhase::PostUpdate, [] {
        Pool().Update(UpdateType::Normal, Time::deltaTime(), Time::unscaledDeltaTime());
    });
    late = FrameLoop::AddHook(FramePhase::PostLateUpdate,
                              [] { Pool().Update(UpdateType::Late, Time::deltaTime(), Time::unscaledDeltaTime()); });
    fixed = FrameLoop::AddHook(FramePhase::FixedUpdate, [] {
        // The fixed delta is passed as both the scaled and the unscaled one, so the independent
        // flag makes no difference to the step here.
        Pool().Update(UpdateType::Fixed, Time::fixedDeltaTime(), Time::fixedDeltaTime());
    });
}

// Turns a rate into a whole count for the tween: 10 a second over 0.5 s gives 5. Over 0.04 s it
// would round to 0, so the count is held at 1 or more.
int Vibrations(int perSecond, float duration) {
    return std::max(1, static_cast<int>(std::lround(static_cast<float>(perSecond) * duration)));
}

} // namespace

// The pool takes ownership of the plugin. Hooks are set up on demand, so a tween can be created
// without calling Init first.
Tween TweenManager::Create(std::unique_ptr<detail::TweenPlugin> plugin, float duration) {
    EnsureFrameHooks();
    return Tween(Pool().Create(detail::CoreKind::Tweener, std::move(plugin), duration));
}

template <class T>
Tween TweenManager::CreateValue(std::function<T()> getter, detail::DirectSetter<T> setter, const T& endValue,
                                float duration) {
    EnsureFrameHooks();
    // The value is stored first because the core is created with its slot. Kind and slot together
    // lead back to it, as Tween::From does.
    const std::uint32_t slot = Pool().values.Store<T>().Add(std::move(getter), std::move(setter), endValue);
    return Tween(Pool().Create(detail::TypedValueKind<T>, slot, duration));
}

// A std::function is not trivially copyable, so the DirectSetter keeps it on the heap and every
// write takes an extra indirect call. Passing a small lambda through To avoids that.
template <class T>
Tween TweenManager::CreateValue(std::function<T()> getter, std::function<void(T)> setter, const T& endValue,
                                float duration) {
    return CreateValue<T>(std::move(getter), detail::DirectSetter<T>(std::move(setter)), endValue, duration);
}

// To is a header template and calls CreateValue for these four value types, so both overloads need
// an instantiation here. A type newly added to TypedValueKind needs the same pair, or its callers
// fail to link.
template Tween TweenManager::CreateValue<float>(std::function<float()>, std::function<void(float)>, const float&,
                                                float);
template Tween TweenManager::CreateValue<float>(std::function<float()>, detail::DirectSetter<float>, const float&,
                                                float);
template Tween TweenManager::CreateValue<Vector2>(std::function<Vector2()>, std::function<void(Vector2)>,
                                                  const Vector2&, float);
template Tween TweenManager::CreateValue<Vector2>(std::function<Vector2()>, detail::DirectSetter<Vector2>,
                                                  const Vector2&, float);
template Tween TweenManager::CreateValue<Vector3>(std::function<Vector3()>, std::function<void(Vector3)>,
                                                  const Vector3&, float);
template Tween TweenManager::CreateValue<Vector3>(std::function<Vector3()>, detail::DirectSetter<Vector3>,
                                                  const Vector3&, float);
template Tween TweenManager::CreateValue<Color>(std::function<Color()>, std::function<void(Color)>, const Color&,
                                                float);
template Tween TweenManager::CreateValue<Color>(std::function<Color()>, detail::DirectSetter<Color>, const Color&,
                                                float);

Tween TweenManager::Punch(std::function<Vector3()> getter, std::function<void(Vector3)> setter, Vector3 punch,
                          float duration, int vibrato, float elasticity) {
    auto plugin = std::make_unique<detail::PunchPlugin>(std::move(getter), std::move(setter), punch,
                                                        Vibrations(vibrato, duration), elasticity);
    // Linear is set explicitly because a new tween otherwise takes the default ease, which would
    // bend the timing of the swings. The caller can still chain another SetEase after it.
    return Create(std::move(plugin), duration).SetEase(Ease::Linear);
}

Tween TweenManager::Shake(std::function<Vector3()> getter, std::function<void(Vector3)> setter, float duration,
                          Vector3 strength, int vibrato, float randomness, bool snapping, bool fadeOut) {
    auto plugin = std::make_unique<detail::ShakePlugin>(std::move(getter), std::move(setter), strength,
                                                        Vibrations(vibrato, duration), randomness, snapping, fadeOut);
    return Create(std::move(plugin), duration).SetEase(Ease::Linear);
}

Tween TweenManager::Shake(std::function<Vector3()> getter, std::function<void(Vector3)> setter, float duration,
                          float strength, int vibrato, float randomness, bool snapping, bool fadeOut) {
    // One strength serves all three axes: 1.5 becomes {1.5, 1.5, 1.5}.
    return Shake(std::move(getter), std::move(setter), duration, Vector3{strength, strength, strength}, vibrato,
                 randomness, snapping, fadeOut);
}

Sequence TweenManager::Sequence() {
    EnsureFrameHooks();
    // Qualified because inside this class the plain name Sequence means the member function, not
    // the type.
    return Engine::Sequence(Pool().Create(detail::CoreKind::Sequence, nullptr, 0.f));
}

void TweenManager::Init() {
    EnsureFrameHooks();
}

void TweenManager::Clear() {
    Pool().Clear();
}

void TweenManager::SetTweensCapacity(int tweeners, int sequences) {
    // Negative counts become 0 before the cast; as std::size_t, -1 would ask for an enormous
    // reserve. Both kinds share one pool, so 100 and 20 reserve 120.
    Pool().Reserve(static_cast<std::size_t>(std::max(0, tweeners)) + static_cast<std::size_t>(std::max(0, sequences)));
}

int TweenManager::Kill(const TweenId& idOrTarget, bool complete) {
    if (!idOrTarget.IsSet()) {
        return 0;
    }
    // Held over the whole loop, in which kill callbacks may create or kill further tweens.
    detail::TweenPool::Busy guard(Pool());
    int killed = 0;
    for (TweenHandle handle : Pool().Roots(&idOrTarget)) {
        // Looked up again for each handle, since a callback from an earlier kill may already have
        // killed this tween. It is then skipped and not counted.
        if (Pool().Find(handle) != nullptr) {
            Pool().Kill(handle.index, complete);
            ++killed;
        }
    }
    return killed;
}

int TweenManager::KillAll(bool complete) {
    detail::TweenPool::Busy guard(Pool());
    int killed = 0;
    // A null filter asks for the roots without matching an id or target.
    for (TweenHandle handle : Pool().Roots(nullptr)) {
        if (Pool().Find(handle) != nullptr) {
            Pool().Kill(handle.index, complete);
            ++killed;
        }
    }
    return killed;
}

bool TweenManager::IsTweening(const TweenId& idOrTarget, bool alsoCheckIfIsPlaying) {
    if (!idOrTarget.IsSet()) {
        return false;
    }
    for (TweenHandle handle : Pool().Roots(&idOrTarget)) {
        const auto* core = Pool().Find(handle);
        // A completed tween that is kept alive does not count as tweening. A paused one does,
        // unless alsoCheckIfIsPlaying is set.
        if (core != nullptr && !core->complete && (!alsoCheckIfIsPlaying || core->playing)) {
            return true;
        }
    }
    return false;
}

int TweenManager::TotalActiveTweens() {
    return Pool().ActiveCount();
}

// The frame hooks already make this call for the normal, late and fixed types, so calling it for
// one of those adds an extra step to that frame.
void TweenManager::Update(UpdateType type, float scaledDt, float unscaledDt) {
    Pool().Update(type, scaledDt, unscaledDt);
}

void TweenManager::ManualUpdate(float dt, float unscaledDt) {
    // No hook covers the manual type, so its tweens stand still until this or Update is called
    // with it.
    Pool().Update(UpdateType::Manual, dt, unscaledDt);
}

float TweenManager::timeScale() {
    return Pool().defaults.timeScale;
}

void TweenManager::SetTimeScale(float scale) {
    Pool().defaults.timeScale = scale;
}

Ease TweenManager::defaultEaseType() {
    return Pool().defaults.ease;
}

void TweenManager::SetDefaultEaseType(Ease ease) {
    // Unset and a custom ease without a function fall back to this default, so it has to name a
    // real curve itself.
    Pool().defaults.ease = ease == Ease::Unset || ease == Ease::INTERNAL_Custom ? Ease::OutQuad : ease;
}

void TweenManager::SetDefaultEaseOvershootOrAmplitude(float value) {
    // Copied into a tween by SetEase when the caller gives no overshoot; tweens eased earlier keep
    // their number. The default period works the same way.
    Pool().defaults.overshoot = value;
}

void TweenManager::SetDefaultEasePeriod(float value) {
    Pool().defaults.period = value;
}

} // namespace Engine

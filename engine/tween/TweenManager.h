#pragma once

#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

#include "engine/math/Vector3.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Sequence.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenId.h"
#include "engine/tween/detail/TweenValue.h"

namespace Engine {

// The tween engine: creates tweens and sequences, advances them and finds them by id or target.
// Everything runs on the main thread. Callbacks may create and kill tweens, this one included; a tween
// created during an update first advances on the next one.
class TweenManager {
public:
    // Tweens the value that getter reads and setter writes to endValue over `duration` seconds. The
    // start value is read when the tween starts (after its delay). The value type follows the getter.
    template <class Getter, class Setter>
    static Tween To(Getter&& getter, Setter&& setter, const std::decay_t<std::invoke_result_t<Getter&>>& endValue,
                    float duration) {
        using T = std::decay_t<std::invoke_result_t<Getter&>>;
        if constexpr (detail::TypedValueKind<T> != detail::ValueKind::None) {
            return CreateValue<T>(std::function<T()>(std::forward<Getter>(getter)),
                                  detail::DirectSetter<T>(std::forward<Setter>(setter)), endValue, duration);
        } else {
            auto plugin = std::make_unique<detail::ValuePlugin<T>>(std::function<T()>(std::forward<Getter>(getter)),
                                                                   std::function<void(T)>(std::forward<Setter>(setter)),
                                                                   endValue);
            return Create(std::move(plugin), duration);
        }
    }

    // Swings the value towards `punch` and back, `vibrato` times a second, fading out and ending where it
    // started. elasticity 0..1 scales the swings past the start. Linear unless given another ease.
    static Tween Punch(std::function<Vector3()> getter, std::function<void(Vector3)> setter, Vector3 punch,
                       float duration, int vibrato = 10, float elasticity = 1.f);
    // Shakes the value by random offsets within `strength` (per axis), `vibrato` times a second, each
    // roughly opposite the last (turned by up to `randomness` degrees, 0..180), ending where it started.
    // snapping rounds to whole numbers; fadeOut shrinks the offsets over time. Linear unless changed.
    static Tween Shake(std::function<Vector3()> getter, std::function<void(Vector3)> setter, float duration,
                       Vector3 strength, int vibrato = 10, float randomness = 90.f, bool snapping = false,
                       bool fadeOut = true);
    static Tween Shake(std::function<Vector3()> getter, std::function<void(Vector3)> setter, float duration,
                       float strength = 1.f, int vibrato = 10, float randomness = 90.f, bool snapping = false,
                       bool fadeOut = true);

    static Engine::Sequence Sequence();

    // Readies the engine with its defaults; harmless when called again.
    static void Init();
    // Drops every tween without any callback and restores the defaults.
    static void Clear();
    // Pre-allocates room; the pool still grows past it when needed.
    static void SetTweensCapacity(int tweeners, int sequences);

    // Kills the root tweens whose id equals idOrTarget or, for an object, whose target is it. Returns how
    // many were killed. An unset id (a null object) matches nothing.
    static int Kill(const TweenId& idOrTarget, bool complete = false);
    static int KillAll(bool complete = false);
    [[nodiscard]] static bool IsTweening(const TweenId& idOrTarget, bool alsoCheckIfIsPlaying = false);
    [[nodiscard]] static int TotalActiveTweens();

    // Advances the tweens of one update type by the scaled or unscaled delta (their independent flag
    // picks), times each tween's and the global time scale.
    static void Update(UpdateType type, float scaledDt, float unscaledDt);
    static void ManualUpdate(float dt, float unscaledDt);

    [[nodiscard]] static float timeScale();
    static void SetTimeScale(float scale);
    // The ease of new tweens and of Ease::Unset (OutQuad unless changed).
    [[nodiscard]] static Ease defaultEaseType();
    static void SetDefaultEaseType(Ease ease);
    static void SetDefaultEaseOvershootOrAmplitude(float value);
    static void SetDefaultEasePeriod(float value);

    // A tween over an engine-made plugin (shortcuts with their own interpolation).
    static Tween Create(std::unique_ptr<detail::TweenPlugin> plugin, float duration);
    // A tween of a float, Vector2, Vector3 or Color through the typed value stores (what To uses for them).
    template <class T>
    static Tween CreateValue(std::function<T()> getter, std::function<void(T)> setter, const T& endValue,
                             float duration);
    // As above, with the setter already in the form a frame calls (what To makes of a caller's lambda).
    template <class T>
    static Tween CreateValue(std::function<T()> getter, detail::DirectSetter<T> setter, const T& endValue,
                             float duration);
};

} // namespace Engine

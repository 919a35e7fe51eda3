#pragma once

#include <cstdint>
#include <functional>

namespace Engine {

// Ease codes, numbered as stored in content records (0 = the manager's default ease).
enum class Ease : std::int32_t {
    Unset = 0,
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InQuint,
    OutQuint,
    InOutQuint,
    InExpo,
    OutExpo,
    InOutExpo,
    InCirc,
    OutCirc,
    InOutCirc,
    InElastic,
    OutElastic,
    InOutElastic,
    InBack,
    OutBack,
    InOutBack,
    InBounce,
    OutBounce,
    InOutBounce,
    Flash,
    InFlash,
    OutFlash,
    InOutFlash,
    INTERNAL_Zero,
    INTERNAL_Custom,
};

// Loop kinds, numbered as stored in content records.
enum class LoopType : std::int32_t { Restart = 0, Yoyo = 1, Incremental = 2 };

// Which clock advances a tween: the frame after Update, after LateUpdate, the fixed step, or only
// TweenManager::ManualUpdate.
enum class UpdateType : std::int32_t { Normal = 0, Late = 1, Fixed = 2, Manual = 3 };

// A custom ease maps the normalised time 0..1 to the eased position (0 = start value, 1 = end value).
using EaseFunction = std::function<float(float)>;

// Default overshoot of Back eases and amplitude of Elastic eases.
inline constexpr float DefaultEaseOvershoot = 1.70158f;

// Evaluates ease curves. Time and duration are in seconds; the result is the eased position, 0 at the
// start and 1 at the end (Back and Elastic leave 0..1 on the way).
//  - Back: overshootOrAmplitude is the overshoot.
//  - Elastic: overshootOrAmplitude is the amplitude (values below 1 act as 1) and period the
//    oscillation period in seconds (0 = 0.3 of the duration, 0.45 for InOut).
//  - Flash family: overshootOrAmplitude is the number of flashes, rounded to the nearest whole number
//    (at least 1); an odd count ends on the end value, an even one back on the start value. period in
//    -1..1 is the flashes' power over time: 0 spaces them evenly, towards 1 they come fast first and
//    slow down (weaken) towards the end, towards -1 the other way round.
//  - INTERNAL_Zero is always 1 (a tween with no duration sits at its end).
//  - Unset and INTERNAL_Custom have no curve of their own and evaluate as Linear here; the tween
//    resolves Unset to the default ease and Custom to its function before calling this.
class Easing {
public:
    [[nodiscard]] static float Evaluate(Ease ease, float time, float duration,
                                        float overshootOrAmplitude = DefaultEaseOvershoot, float period = 0.f);
    // The same at fraction = time / duration, for callers that keep 1 / duration (duration above 0).
    [[nodiscard]] static float EvaluateFraction(Ease ease, float fraction, float duration,
                                                float overshootOrAmplitude = DefaultEaseOvershoot, float period = 0.f);
};

} // namespace Engine

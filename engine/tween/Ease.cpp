/*
 * Turns elapsed time into a fraction of the duration and leaves the curve itself to EaseFraction.
 */
#include "engine/tween/Ease.h"

#include "engine/tween/detail/EaseCurves.h"

namespace Engine {

float Easing::Evaluate(Ease ease, float time, float duration, float overshootOrAmplitude, float period) {
    // A duration of zero or less counts as finished, which also keeps zero out of the division
    // below.
    if (ease == Ease::INTERNAL_Zero || duration <= 0.f) {
        return 1.f;
    }
    return EvaluateFraction(ease, time / duration, duration, overshootOrAmplitude, period);
}

float Easing::EvaluateFraction(Ease ease, float t, float duration, float overshootOrAmplitude, float period) {
    return detail::ease::EaseFraction(ease, t, duration, overshootOrAmplitude, period);
}

} // namespace Engine

#pragma once

#include "Sonquil/Modulator.h"
#include "engine/math/AnimationCurve.h"

namespace Sonquil::Tests {

// A volume modulator that falls off linearly from 1 at the listener to 0 ten units away, so a voice's
// level tells where it plays.
inline void FallOffWithDistance(Modulator& modulator) {
    modulator = Modulator(ModulatorKind::ParameterCurve, ModulatorTarget::Volume);
    static_cast<ParameterCurveSource*>(modulator.source())
        ->SetCurve(ParameterId::ListenerDistance, ModulatorTarget::Volume,
                   Engine::AnimationCurve::Linear(0.0f, 1.0f, 10.0f, 0.0f));
}

} // namespace Sonquil::Tests

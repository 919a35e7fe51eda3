#pragma once

#include <memory>
#include <vector>

#include "Sonquil/GainSlot.h"
#include "Sonquil/ParameterSourceRef.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector3.h"

namespace Engine {
class AudioClip;
class Object;
class Transform;
} // namespace Engine

namespace Sonquil {

// How one play of a sound starts. Unset values fall back to the sound's own.
struct PlayOptions {
    Engine::Vector3 position; // where the voice plays when it follows nothing
    // The voice stops when its owner dies; the hub owns voices played without one.
    Engine::Ref<Engine::Object> owner;
    Engine::Ref<Engine::Transform> follow;
    double delay = 0.0;   // DSP seconds; 0 or less: the sound's default delay
    float fadeIn = -1.0f; // seconds; negative: the sound's default
    std::shared_ptr<Engine::AudioClip> clipOverride;
    std::vector<GainSlot> gains; // extra factors of the voice's volume
    // Asked first for the parameters the sound's modulators read; none: the sound's default parameters.
    ParameterSourceRef parameters;
    // Asked next, when the parameters do not know an id.
    ParameterCallback parameterCallback;
};

} // namespace Sonquil

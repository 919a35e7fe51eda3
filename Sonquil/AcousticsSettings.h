#pragma once

#include <memory>
#include <string>

#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/math/AnimationCurve.h"

namespace Engine {
class AudioMixer;
}

namespace Sonquil {

class PhysicMaterialTable;

// How the hub drives reverb, an authored asset the hub settings refer to: from reverb zones, or from an
// estimate of the room made with rays around the listener.
class AcousticsSettings : public Engine::Object {
public:
    explicit AcousticsSettings(std::string name = "AcousticsSettings") : Engine::Object(std::move(name)) {}

    std::shared_ptr<Engine::AudioMixer> mixer; // receives the reverb values, from either driver
    bool useReverbZones = false;
    int rayMask = 0;
    int raysPerUpdate = 4;
    int windowSize = 50; // at least 2
    float rayRange = 80.0f;
    float minElevation = -6.0f; // degrees
    float maxElevation = 90.0f;
    float damping = 50.0f; // percent, when no zone overrides it
    Engine::Ref<PhysicMaterialTable> materialTable;
    Engine::AnimationCurve sizeCurve = Engine::AnimationCurve::Linear(0.0f, 0.0f, 100.0f, 100.0f);
    Engine::AnimationCurve opennessCurve = Engine::AnimationCurve::Linear(0.0f, 0.0f, 100.0f, 100.0f);
    bool driveAux = false; // zones also drive the five auxiliary values
};

} // namespace Sonquil

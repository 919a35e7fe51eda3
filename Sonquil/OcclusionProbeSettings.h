#pragma once

#include <string>

#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/physics/Physics.h"

namespace Sonquil {

class PhysicMaterialTable;

// How a sound's voices measure what stands between them and the listener, an authored asset a Sound
// refers to.
class OcclusionProbeSettings : public Engine::Object {
public:
    explicit OcclusionProbeSettings(std::string name = "OcclusionProbeSettings") : Engine::Object(std::move(name)) {}

    bool useLineOfSight = false; // one ray instead of the jittered, windowed probe
    int rayMask = 0;             // layers that occlude
    float jitterRadius = 1.0f;   // world units around the emitter
    float maxDistance = 50.0f;   // farther from the listener, the value holds and no rays are cast
    int windowSize = 50;         // probe samples kept (at least 2)
    int raysPerUpdate = 1;       // probe rays per update (at least 1)
    Engine::QueryTriggerInteraction triggerInteraction = Engine::QueryTriggerInteraction::Ignore;
    // Without a table every surface counts as unlisted, which blocks fully.
    Engine::Ref<PhysicMaterialTable> materialTable;
    bool startOccluded = false;
    // A high shelf on the voice whose gain follows the occlusion: filterGainDb at full occlusion.
    bool useFilter = false;
    float filterGainDb = -20.0f;
    float filterQ = 0.6f;
    float filterFrequency = 250.0f;
};

} // namespace Sonquil

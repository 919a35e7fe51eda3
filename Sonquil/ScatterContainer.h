#pragma once

#include <string>
#include <utility>

#include "Sonquil/SoundListContainer.h"
#include "engine/math/Vector3.h"

namespace Engine {
class Transform;
}

namespace Sonquil {

// A sound list whose voices spawn on a ring around a centre and travel ahead of it, for timed
// background scatter (birds around the camera, say). Main thread.
class ScatterContainer : public SoundListContainer {
public:
    explicit ScatterContainer(std::string name = "ScatterList") : SoundListContainer(std::move(name)) {}

    float minRadius = 0.0f;
    float maxRadius = 1.0f;
    float endRadius = 1.0f;      // targets lie on the spawn direction at this radius
    float travelDistance = 2.0f; // how far ahead along the centre's forward axis a target lies
    float minInterval = 1.0f;    // seconds between two spawns
    float maxInterval = 2.0f;
    float travelTime = 2.0f; // seconds to cover the travel distance
    float followRate = 5.0f; // per second
    bool stopOnArrival = false;
    bool faceCamera = false;
    float updateDistance = 0.0f; // parked while the listener is farther from the centre; 0: always active

    // A spawn point on the ring in the centre's local x-y plane and the target it travels to. A ring
    // of no outer radius keeps its targets at the spawn radius (there is no ratio to scale by).
    [[nodiscard]] std::pair<Engine::Vector3, Engine::Vector3> ComputePoints(const Engine::Transform& centre) const;
    // Seconds to the next spawn, drawn from the interval bounds.
    [[nodiscard]] float NextInterval() const;
    // Within `d` on x and y, and strictly within it on z.
    [[nodiscard]] static bool IsWithin(Engine::Vector3 a, Engine::Vector3 b, float d);
};

} // namespace Sonquil

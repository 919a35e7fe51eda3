#pragma once

#include <memory>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/math/Vector3.h"
#include "engine/scene/Behaviour.h"

namespace Engine {
class Transform;
}

namespace Sonquil {

// One segment's point nearest the listener, with its squared distance to it, from the last pass.
struct PathPoint {
    Engine::Vector3 position; // world space
    float squaredDistance = 0.0f;
};

// A polyline in its object's space along which long sources (a river, a road) are heard from their
// nearest parts: each pass finds every segment's point nearest the listener and sorts them by distance.
class EmitterPath final : public Engine::Behaviour {
public:
    std::vector<Engine::Vector3> points;                 // in the path object's space
    std::vector<Engine::Ref<Engine::Transform>> handles; // optional authoring handles, one per point

    // One path point per segment (the object's position for fewer than two points); returns the segments.
    int Rebuild();
    void Awake() override { Rebuild(); }
    // Points follow their live handles when there is one handle per point.
    void SyncFromHandles();
    // The nearest point of segment a..b to p; a segment of no length gives a.
    [[nodiscard]] static Engine::Vector3 ClosestPointOnSegment(Engine::Vector3 p, Engine::Vector3 a, Engine::Vector3 b);
    // Every segment's nearest point to `listener`, nearest first (ties keep segment order). Valid until
    // the next pass or Rebuild.
    const std::vector<PathPoint*>& ClosestPoints(Engine::Vector3 listener);
    [[nodiscard]] int segmentCount() const { return static_cast<int>(segments.size()); }

private:
    std::vector<std::unique_ptr<PathPoint>> segments;
    std::vector<PathPoint*> sorted;
};

} // namespace Sonquil

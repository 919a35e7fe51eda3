/*
 * Computes spawn points, travel targets and intervals for a scatter of moving voices, plus a test
 * of closeness between two points.
 */
#include "Sonquil/ScatterContainer.h"

#include <cmath>

#include "engine/math/Random.h"
#include "engine/scene/Transform.h"

namespace Sonquil {

std::pair<Engine::Vector3, Engine::Vector3> ScatterContainer::ComputePoints(const Engine::Transform& centre) const {
    Engine::Vector2 d = Engine::Random::insideUnitCircle();
    const float length = std::sqrt(d.x * d.x + d.y * d.y);
    d = length > 1e-5f ? Engine::Vector2(d.x / length, d.y / length) : Engine::Vector2(0.0f, 0.0f);
    const Engine::Vector3 u = centre.rotation() * Engine::Vector3(d.x, d.y, 0.0f);
    const float r = Engine::Random::Range(minRadius, maxRadius);
    const Engine::Vector3 origin = centre.position();
    // The target scales the drawn radius instead of using endRadius directly: bounds of 2 and 4
    // with an endRadius of 8 turn a draw of 3 into 6.
    const float ratio = maxRadius != 0.0f ? endRadius / maxRadius : 1.0f;
    const Engine::Vector3 start = origin + u * r;
    const Engine::Vector3 target = origin + u * (r * ratio) + centre.forward() * travelDistance;
    return {start, target};
}

float ScatterContainer::NextInterval() const {
    return Engine::Random::Range(minInterval, maxInterval);
}

bool ScatterContainer::IsWithin(Engine::Vector3 a, Engine::Vector3 b, float d) {
    // A box test per axis, not a true distance; with d at 0 it is false even for equal points.
    return std::abs(a.x - b.x) <= d && std::abs(a.y - b.y) <= d && std::abs(a.z - b.z) < d;
}

} // namespace Sonquil

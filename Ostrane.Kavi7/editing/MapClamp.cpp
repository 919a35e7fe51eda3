/*
 * Keeps ground points inside the map and shifts pointer hits: a point is clamped on x and z and
 * dropped to height zero, then written into the hit.
 */
#include "Ostrane.Kavi7/editing/MapClamp.h"

#include "Ostran.Core/math/VectorExtensions.h"

namespace Ostrane::Kavi7::Editing::MapClamp {
namespace {

// std::clamp needs ordered bounds; here low 0.5 and high -0.5 still turn 0 into 0.5 and 2 into
// -0.5.
float ClampLowerFirst(float value, float low, float high) {
    if (value < low) {
        return low;
    }
    return value > high ? high : value;
}

} // namespace

Engine::Vector3 OntoGroundInside(const Engine::Bounds& map, Engine::Vector3 point) {
    const Engine::Vector3 c = map.center;
    const Engine::Vector3 e = map.extents;
    return {ClampLowerFirst(point.x, c.x - e.x + EdgeMargin, c.x + e.x - EdgeMargin), 0.0f,
            ClampLowerFirst(point.z, c.z - e.z + EdgeMargin, c.z + e.z - EdgeMargin)};
}

void MoveHit(PointerHit& hit, Engine::Vector3 point) {
    hit.point = point;
    hit.roundedPoint = Ostran::Core::VectorExtensions::Round(point);
}

} // namespace Ostrane::Kavi7::Editing::MapClamp
